/*
 * Checks, with Qt Test, how fixed-column reference files are encoded, read, written, searched and
 * sorted. A test that writes data files first makes a TempDataDir, into which bare file names then
 * resolve, fills it with raw bytes or with lines from the records' toLine, and compares what the
 * readers and lookups return. One data-driven test puts the same questions to the direct lookups
 * and to a ReferenceSnapshot and demands equal answers. A slot ending in _data supplies the rows
 * for the slot it is named after. The class holds no data, so no test needs another to run before
 * it.
 */
#include "TestSupport.h"

#include "store/Cp1252.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QFile>

using namespace pv;

namespace {

// Reference files with the cases the lookup rules turn on, written as bytes:
// blank names and addresses before the real record, repeated codes, short
// lines, codes and names with bytes above 0x7F, tenancies that overlap.
void writeLookupFixture(const pvtest::TempDataDir& dir)
{
    const QByteArray blank(30, ' ');
    // Pads to 30 characters but does not cut: a longer text would push the columns after it out of
    // place.
    auto f = [](const QByteArray& text) { return text.leftJustified(30, ' '); };
    // The last line gets its CR LF too, so no fixture written through this helper ends in an
    // unfinished line.
    auto file = [](const QList<QByteArray>& lines) { return lines.join("\r\n") + "\r\n"; };
    // An owner line is the code on 2 columns, then name, address, complement and town on 30 each,
    // with one space between fields: the town starts at column 97 of 126. The accented code is
    // built from two literals because a hex escape takes all the hex digits that follow, and the 1
    // would be read as part of it.
    pvtest::writeBytes(
        dir.file(RefFile::Owners),
        file({
            "AA " + blank + " " + f("1 rue") + " " + blank + " " + f("Paris"),
            "AA " + f("Second Jean") + " " + f("2 rue") + " " + blank + " " + f("Lyon"),
            "7  " + f("Dupont"),   // short: the town is the end of the line
            "CC " + f("\xA0\xA0"), // no-break spaces only: blank
            "CC " + f("\x85Points"), QByteArray("\xC9") + "1 " + f("\xC9mile"), "D",
            "DD " + f("Premier") + "\n" + "DD " + f("Dernier"), // a bare LF between them
        }));
    // A lot line has the code on 4 columns, the address from column 6, the complement from 37, the
    // town from 68 and the owner code at 99 and 100. The trailing space after the 7 belongs to
    // that two-column code. The first A1 has a blank address and the second B1 repeats a code, so
    // a lookup must pass over the one and never reach the other.
    pvtest::writeBytes(dir.file(RefFile::Lots),
                       file({
                           "A1   " + blank + " x",
                           "A1   " + f("3 place d'Italie"), // no owner code
                           "B1   " + f("rue") + " " + blank + " " + f("Lyon") + " 7 ",
                           "\x80X01 " + f("euro") + " " + blank + " " + blank + " 01",
                           "B1   " + f("autre"),
                       }));
    // C3 has a nameless record, then two whose periods overlap, the later entry standing first in
    // the file. D4 is cut to 43 characters, which leaves it without its exit.
    QStringList tenancies = {
        TenancyRecord{"A1", "Martin", "1997/01", "9999/99"}.toLine(),
        TenancyRecord{"B2", "Durand", "1997/01", "1997/06"}.toLine(),
        TenancyRecord{"B2", "VACANT", "1997/07", "9999/99"}.toLine(),
        TenancyRecord{"C3", "", "1999/01", "9999/99"}.toLine(),
        TenancyRecord{"C3", "Premier", "1999/01", "9999/99"}.toLine(),
        TenancyRecord{"C3", "Second", "1998/01", "9999/99"}.toLine(),
        TenancyRecord{"D4", "Court", "2000/01", ""}.toLine().left(43),
        TenancyRecord{QString::fromUtf8("É4"), "Accent", "2000/01", "9999/99"}.toLine()};
    // QVERIFY returns from the enclosing function without a value when it fails, so this helper
    // has to stay void.
    QVERIFY(WriteLines(RefFile::Tenancies, tenancies));
    // A rate line is 12 characters: code on 2, rate on 5, then five O or N flags. Code 7 comes
    // twice with different rates to show which line is taken, and Z is too short to hold even a
    // code. The high bytes are in a literal of their own so that the escape does not swallow the 0
    // of the rate.
    pvtest::writeBytes(dir.file(RefFile::SpecialRates),
                       file({"AB05,00OOOOO", "7 08,50ONONO", "7 09,00NNNNN", "Z",
                             QByteArray("\x80\x81") + "08,00NNNNN"}));
}

} // namespace

// Qt Test runs the private slots that take no argument as tests, which is why the fixture helper
// is kept out of the class.
class TestReferenceFiles : public QObject
{
    Q_OBJECT

private slots:
    // Takes all 256 byte values through decode and back. Those that Windows-1252 leaves undefined,
    // such as 0x81, must survive too, or rewriting a file would alter bytes nobody had edited.
    void codecRoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        QByteArray back;
        QVERIFY(Cp1252::encode(Cp1252::decode(all), &back));
        QCOMPARE(back, all);
        QCOMPARE(Cp1252::decode("\x80\x9c\xe9"), QString::fromUtf8("€œé"));
        char32_t bad = 0;
        QByteArray out;
        // The third argument receives the character that could not be stored, here U+0141, and the
        // message is then built from it.
        QVERIFY(!Cp1252::encode(QString::fromUtf8("Ł"), &out, &bad));
        QCOMPARE(bad, char32_t(0x0141));
        QVERIFY(Cp1252::unencodableMessage(bad).contains(QString::fromUtf8("Ł")));
    }

    // A character beyond the 16-bit range is named whole, as it was typed,
    // not as the first of its two halves.
    void unstorableNamedAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");
        // The é before the emoji can be stored, so the emoji is the first character refused. In
        // UTF-16 it is the pair D83D DE00, and the message must give the single code point 1F600.
        QTest::newRow("emoji") << QString::fromUtf8("Payé 😀 merci")
                               << QString::fromUtf8("« 😀 » (U+1F600)");
        // The ź cannot be stored either, but only the first offender, Ł, is reported; the ó
        // between them is a Windows-1252 character.
        QTest::newRow("letter") << QString::fromUtf8("Łódź") << QString::fromUtf8("« Ł » (U+0141)");
        QTest::newRow("arrow") << QString::fromUtf8("a → b") << QString::fromUtf8("« → » (U+2192)");
    }
    void unstorableNamedAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, named);
        char32_t bad = 0;
        // canEncode and encode must stop at the same character, otherwise a check made before
        // saving would name a different one from the save itself.
        QVERIFY(!Cp1252::canEncode(typed, &bad));
        QVERIFY2(Cp1252::unencodableMessage(bad).contains(named),
                 qPrintable(Cp1252::unencodableMessage(bad)));
        QByteArray out;
        char32_t first = 0;
        QVERIFY(!Cp1252::encode(typed, &out, &first));
        QCOMPARE(first, bad);
        // Half of a pair reported alone would show up as U+D83D, which this catches.
        QVERIFY(!Cp1252::unencodableMessage(bad).contains(u"U+D8"));
    }

    // Every byte decodes alike wherever it stands in a line of any length.
    void decodeAnyPlace()
    {
        // Lengths 1 to 40 with the tested byte at each position make 820 placements, and 256 bytes
        // in each. The neighbours are plain ASCII, so a decoder that handles ASCII runs apart from
        // the rest is caught wherever it changes over.
        for (int length = 1; length <= 40; ++length) {
            for (int at = 0; at < length; ++at) {
                for (int b = 0; b < 256; ++b) {
                    QByteArray line(length, 'a');
                    line[at] = char(b);
                    QString expected(length, QLatin1Char('a'));
                    expected[at] = QChar(Cp1252::decodeByte(uchar(b)));
                    // A plain comparison with QFAIL builds the message only on failure, and the
                    // message gives byte, position and length, which a comparison of two strings
                    // would not.
                    if (Cp1252::decode(line) != expected)
                        QFAIL(qPrintable(
                            QStringLiteral("byte %1 at %2 of %3").arg(b).arg(at).arg(length)));
                }
            }
        }
        // Qt tells a null string from an empty one; decoding nothing must give the empty one.
        QVERIFY(!Cp1252::decode(QByteArrayView()).isNull());
    }

    // Lines may end in CR LF, in a bare LF or, for the last one, in nothing, and may be mixed
    // within one file.
    void readTolerance()
    {
        pvtest::TempDataDir dir;
        pvtest::writeBytes(dir.file("X.TXT"), "a\r\nb\nc");
        QCOMPARE(ReadLines("X.TXT"), QStringList({"a", "b", "c"}));
        // The line end closes a line and does not open another: a lone CR LF is one empty line,
        // not two.
        pvtest::writeBytes(dir.file("Y.TXT"), "\r\n");
        QCOMPARE(ReadLines("Y.TXT"), QStringList({""}));
        // Starts as true so that the check below proves the reader has set it to false. The empty
        // list alone could not tell a missing file from an empty one.
        bool exists = true;
        QVERIFY(ReadLines("NONE.TXT", &exists).isEmpty());
        QVERIFY(!exists);
    }

    // The refused call has a good line ahead of the bad one. The file must still hold exactly the
    // bytes of the first call, so not even "ok" may have been written by the time the error is
    // found.
    void writeRefusesUnencodable()
    {
        pvtest::TempDataDir dir;
        QVERIFY(WriteLines("CHARGES.TXT", {QString::fromUtf8("Électricité")}));
        QString error;
        QVERIFY(!WriteLines("CHARGES.TXT", {"ok", QString::fromUtf8("Łódź")}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(pvtest::readBytes(dir.file("CHARGES.TXT")), QByteArray("\xc9lectricit\xe9\r\n"));
    }

    // A pasted line break would split a record in two; tabs and other control
    // characters have no place in a record either. The file stays as it was.
    void writeRefusesControlCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("line feed") << QString("Dupont\nJean") << "saut de ligne";
        QTest::newRow("carriage return") << QString("Dupont\rJean") << "saut de ligne";
        QTest::newRow("CR LF") << QString("Dupont\r\nJean") << "saut de ligne";
        QTest::newRow("tab") << QString("Dupont\tJean") << "tabulation";
        // The NUL is added as a QChar because a C string literal converted to QString would end at
        // it.
        QTest::newRow("NUL") << QString("Dupont") + QChar(0) + "Jean"
                             << "caractère nul";
        QTest::newRow("escape") << QString("Dupont\x1b") << "U+001b";
    }
    // The bad text goes in as the name of a second, otherwise valid record. The error has to give
    // the kind of character, the file and the text around it, so that the user can find the entry,
    // and the bytes on disk must equal those read before the attempt.
    void writeRefusesControlCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, named);
        pvtest::TempDataDir dir;
        const QString good = OwnerRecord{"01", "Martin", "", "", ""}.toLine();
        QVERIFY(WriteLines(RefFile::Owners, {good}));
        const QByteArray before = pvtest::readBytes(dir.file(RefFile::Owners));
        QString error;
        QVERIFY(!WriteLines(RefFile::Owners, {good, OwnerRecord{"02", text, "", "", ""}.toLine()},
                            &error));
        QVERIFY2(error.contains(named) && error.contains(RefFile::Owners) &&
                     error.contains("Dupont"),
                 qPrintable(error));
        QCOMPARE(pvtest::readBytes(dir.file(RefFile::Owners)), before);
    }

    // The settings file keeps what it holds (a tab typed in by hand), but a
    // line break inside a line would still make two lines of it.
    void settingsWriterRefusesOnlyLineFeeds()
    {
        pvtest::TempDataDir dir;
        const QString path = dir.file("PV.INI");
        // WriteLinesAt takes a full path, where WriteLines takes a bare file name, and it accepts
        // the tab that WriteLines refuses.
        QVERIFY(WriteLinesAt(path, {"[Pravelle]", "Nom=\tDupont"}));
        QCOMPARE(ReadLinesAt(path), QStringList({"[Pravelle]", "Nom=\tDupont"}));
        QString error;
        // Written out, this one entry would read back as two, the second being a Version setting
        // of its own. It is refused, and the earlier contents are still there afterwards.
        QVERIFY(!WriteLinesAt(path, {"[Pravelle]", "Nom=Dupont\nVersion=9"}, &error));
        QVERIFY2(error.contains("saut de ligne"), qPrintable(error));
        QCOMPARE(ReadLinesAt(path), QStringList({"[Pravelle]", "Nom=\tDupont"}));
    }

    // Each layout read and rewritten byte for byte (accents, CR LF, widths).
    void layouts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("owners") << RefFile::Owners;
        QTest::newRow("lots") << RefFile::Lots;
        QTest::newRow("tenancies") << RefFile::Tenancies;
        QTest::newRow("providers") << RefFile::Providers;
        QTest::newRow("rates") << RefFile::SpecialRates;
    }
    void layouts()
    {
        QFETCH(QString, file);
        pvtest::TempDataDir dir;
        const QByteArray bytes = pvtest::readBytes(pvtest::fixturePath("layouts/" + file));
        // Without this check, an empty fixture would be compared with an empty result further
        // down.
        QVERIFY(!bytes.isEmpty());
        QStringList rebuilt;
        // The final else takes whatever is not named above it, so a new row in layouts_data needs
        // its own branch here or its lines go through the special rate layout.
        for (const QString& line : ReadLinesAt(pvtest::fixturePath("layouts/" + file))) {
            if (file == RefFile::Owners)
                rebuilt << OwnerRecord::fromLine(line).toLine();
            else if (file == RefFile::Lots)
                rebuilt << LotRecord::fromLine(line).toLine();
            else if (file == RefFile::Tenancies)
                rebuilt << TenancyRecord::fromLine(line).toLine();
            else if (file == RefFile::Providers)
                rebuilt << ProviderRecord::fromLine(line).toLine();
            else
                rebuilt << SpecialRateRecord::fromLine(line).toLine();
        }
        // The fixtures hold two lines each, except the providers one, which holds a single line.
        QCOMPARE(rebuilt.size(), 2 - (file == RefFile::Providers ? 1 : 0));
        QVERIFY(WriteLines(file, rebuilt));
        QCOMPARE(pvtest::readBytes(dir.file(file)), bytes);
    }

    void recordFields()
    {
        // The line stops inside the address. The code keeps its four columns, padding included,
        // and the owner code that is not there reads as two spaces rather than as an empty string.
        const LotRecord lot = LotRecord::fromLine("A1   3 place");
        QCOMPARE(lot.code, QString("A1  "));
        QCOMPARE(lot.residenceKey(), QString("A1"));
        QCOMPARE(lot.ownerCode, QString("  "));
        // A rate is written as two digits, a comma and two decimals, so 8.5 becomes 08,50. Neither
        // 100 nor a negative rate fits that width, which is what rateFits reports.
        QCOMPARE(SpecialRateRecord::formatRate(8.5), QString("08,50"));
        QCOMPARE(SpecialRateRecord::formatRate(99.99), QString("99,99"));
        QVERIFY(!SpecialRateRecord::rateFits(100));
        QVERIFY(!SpecialRateRecord::rateFits(-1));
        // The flags follow the rate in the order of the fields tested below: N rents, O
        // provisions, N positiveMisc, O negativeMisc, O leaseDuty, where O means yes.
        const SpecialRateRecord r = SpecialRateRecord::fromLine("AB12,25NONOO");
        QCOMPARE(r.rate, 12.25);
        QVERIFY(!r.rents && r.provisions && !r.positiveMisc && r.negativeMisc && r.leaseDuty);
    }

    // A code of one character matches with or without its padding, and found fields come back
    // padded to 30. LookupOwner also keeps its result for LastOwnerLookup.
    void ownerLookup()
    {
        pvtest::TempDataDir dir;
        OwnerRecord blankName{"AA", "", "x", "", ""};
        OwnerRecord seven{"7", "Dupont", "1 rue", "", "75001 Paris"};
        WriteLines(RefFile::Owners, {blankName.toLine(), seven.toLine()});
        OwnerLookup o = LookupOwner("7 ");
        QVERIFY(o.found);
        QCOMPARE(o.name, Pad("Dupont", 30));
        QCOMPARE(o.town, Pad("75001 Paris", 30));
        QVERIFY(LookupOwner("7").found);
        QCOMPARE(LastOwnerLookup().name, Pad("Dupont", 30));
        o = LookupOwner("AA"); // blank name never matches
        QVERIFY(!o.found);
        QCOMPARE(o.code, QString("AA"));
        QCOMPARE(o.name, QString(30, ' '));
        QCOMPARE(o.town, QString(30, ' '));
        // A miss replaces the remembered result as well. If it did not, a caller reading
        // LastOwnerLookup after the failed AA would still get Dupont.
        QCOMPARE(LastOwnerLookup().code, QString("AA"));
        QVERIFY(!LastOwnerLookup().found);
    }

    void lotLookup()
    {
        pvtest::TempDataDir dir;
        // The first line is typed by hand to stop after the address, the second comes from toLine
        // with all its fields.
        WriteLines(RefFile::Lots,
                   {"A1   3 place d'Italie", LotRecord{"B1", "rue", "", "Lyon", "7"}.toLine()});
        LotLookup l = LookupLot("A1");
        QVERIFY(l.found);
        QCOMPARE(l.ownerCode, QString("  "));
        l = LookupLot("B1  ");
        QCOMPARE(l.ownerCode, QString("7 "));
        QCOMPARE(l.town, Pad("Lyon", 30));
        QCOMPARE(LastLotLookup().ownerCode, QString("7 "));
        // On a miss the fields are blank at their full width, 30 for the address and 2 for the
        // owner code, so they can go straight into a fixed-column line.
        l = LookupLot("ZZ99");
        QVERIFY(!l.found);
        QCOMPARE(l.address, QString(30, ' '));
        QCOMPARE(l.ownerCode, QString("  "));
    }

    void occupant_data()
    {
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("expected");
        QTest::newRow("open exit") << "A1"
                                   << "2030"
                                   << "12"
                                   << "Martin";
        QTest::newRow("before entry") << "A1"
                                      << "1996"
                                      << "12"
                                      << "";
        QTest::newRow("exit month included") << "B2"
                                             << "1997"
                                             << "6"
                                             << "Durand";
        QTest::newRow("after exit") << "B2"
                                    << "1997"
                                    << "7"
                                    << "VACANT";
        // As plain text 1997/3 would sort after the exit 1997/06; as a month it falls inside
        // Durand's stay.
        QTest::newRow("month padded") << "B2"
                                      << "1997"
                                      << "3"
                                      << "Durand";
        // The year 97 is taken as it stands, not as 1997, so it comes before all the entries.
        QTest::newRow("two-digit year") << "B2"
                                        << "97"
                                        << "03"
                                        << "";
        // Premier and Second both cover 2000/05. The place in the file decides, not the entry
        // date, and the nameless C3 record ahead of them is passed over.
        QTest::newRow("first in file wins") << "C3"
                                            << "2000"
                                            << "05"
                                            << "Premier";
        QTest::newRow("unknown lot") << "ZZ"
                                     << "2000"
                                     << "05"
                                     << "";
    }
    void occupant()
    {
        QFETCH(QString, lot);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, expected);
        pvtest::TempDataDir dir;
        WriteLines(RefFile::Tenancies,
                   {TenancyRecord{"A1", "Martin", "1997/01", "9999/99"}.toLine(),
                    TenancyRecord{"B2", "Durand", "1997/01", "1997/06"}.toLine(),
                    TenancyRecord{"B2", "VACANT", "1997/07", "9999/99"}.toLine(),
                    TenancyRecord{"C3", "", "1999/01", "9999/99"}.toLine(),
                    TenancyRecord{"C3", "Premier", "1999/01", "9999/99"}.toLine(),
                    TenancyRecord{"C3", "Second", "1998/01", "9999/99"}.toLine()});
        // The period is dereferenced without a test, so a row must hold a year and month that
        // Period::of accepts. With no occupant the result is 30 spaces, hence the padding of an
        // empty expected value.
        QCOMPARE(LookupOccupant(lot, *Period::of(year.toInt(), month.toInt())), Pad(expected, 30));
    }

    void specialRate()
    {
        pvtest::TempDataDir dir;
        // Asked before the file is written: a missing rates file gives an empty string, just like
        // an unknown code.
        QCOMPARE(LookupSpecialRate("7"), QString());
        WriteLines(RefFile::SpecialRates, {"AB05,00OOOOO", "7 08,50ONONO", "7 09,00NNNNN"});
        QCOMPARE(LookupSpecialRate("7"), QString("7 08,50ONONO"));
        QCOMPARE(LookupSpecialRate("ZZ"), QString());
    }

    // The lookups and a snapshot of the files give the same answers: the
    // first match in file order, blank names and addresses skipped, the
    // period rule of occupants.
    void lookupsAndSnapshotAgree_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("period");   // year/month for occupants
        QTest::addColumn<QString>("expected"); // trimmed name, address or record; "" when none
        QTest::newRow("owner after a blank name") << "owner"
                                                  << "AA"
                                                  << ""
                                                  << "Second Jean";
        QTest::newRow("owner of a one-character code") << "owner"
                                                       << "7"
                                                       << ""
                                                       << "Dupont";
        QTest::newRow("owner code given padded") << "owner"
                                                 << "7 "
                                                 << ""
                                                 << "Dupont";
        // Byte 0x85 is the ellipsis in Windows-1252, but in Latin-1 it is a control character that
        // trimmed() drops. The expected value keeps it at the head of the name.
        QTest::newRow("no-break spaces are blank") << "owner"
                                                   << "CC"
                                                   << "" << QString::fromUtf8("…Points");
        QTest::newRow("accented code")
            << "owner" << QString::fromUtf8("É1") << "" << QString::fromUtf8("Émile");
        QTest::newRow("first of two") << "owner"
                                      << "DD"
                                      << ""
                                      << "Premier";
        // A line with a single character is not padded out to make the code "D ", so it is no
        // match.
        QTest::newRow("short line never matches") << "owner"
                                                  << "D"
                                                  << ""
                                                  << "";
        QTest::newRow("code case counts") << "owner"
                                          << "dd"
                                          << ""
                                          << "";
        // Ł has no Windows-1252 byte, so no line can carry this code. The lookup must report a
        // plain miss and still hand back the code as asked.
        QTest::newRow("code no byte can hold") << "owner" << QString::fromUtf8("Ł1") << ""
                                               << "";
        QTest::newRow("lot after a blank address") << "lot"
                                                   << "A1"
                                                   << ""
                                                   << "3 place d'Italie";
        QTest::newRow("lot first of two") << "lot"
                                          << "B1  "
                                          << ""
                                          << "rue";
        // The euro sign is one byte in the file, so this code fills its four columns exactly.
        QTest::newRow("lot code with the euro sign") << "lot" << QString::fromUtf8("€X01") << ""
                                                     << "euro";
        QTest::newRow("unknown lot") << "lot"
                                     << "ZZ99"
                                     << ""
                                     << "";
        QTest::newRow("open exit") << "occupant"
                                   << "A1"
                                   << "2030/12"
                                   << "Martin";
        QTest::newRow("before entry") << "occupant"
                                      << "A1"
                                      << "1996/12"
                                      << "";
        QTest::newRow("exit month included") << "occupant"
                                             << "B2"
                                             << "1997/6"
                                             << "Durand";
        QTest::newRow("after exit") << "occupant"
                                    << "B2"
                                    << "1997/7"
                                    << "VACANT";
        QTest::newRow("two-digit year") << "occupant"
                                        << "B2"
                                        << "97/03"
                                        << "";
        QTest::newRow("blank name skipped, first in file wins") << "occupant"
                                                                << "C3"
                                                                << "2000/05"
                                                                << "Premier";
        // In June 1998 Premier has not yet entered, so the search has to go on past that record to
        // Second.
        QTest::newRow("only the later entry covers") << "occupant"
                                                     << "C3"
                                                     << "1998/06"
                                                     << "Second";
        // A missing exit is not an open one: 9999/99 has to be written for a stay to run on.
        QTest::newRow("line cut before its exit") << "occupant"
                                                  << "D4"
                                                  << "2000/05"
                                                  << "";
        QTest::newRow("accented lot") << "occupant" << QString::fromUtf8("É4") << "2001/01"
                                      << "Accent";
        QTest::newRow("rate first of two") << "rate"
                                           << "7"
                                           << ""
                                           << "7 08,50ONONO";
        QTest::newRow("rate of a short line") << "rate"
                                              << "Z"
                                              << ""
                                              << "";
        QTest::newRow("rate with high bytes")
            << "rate" << QString::fromUtf8("€") + QChar(0x81) << ""
            << QString::fromUtf8("€") + QChar(0x81) + "08,00NNNNN";
        QTest::newRow("no rate") << "rate"
                                 << "ZZ"
                                 << ""
                                 << "";
    }
    void lookupsAndSnapshotAgree()
    {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QFETCH(QString, period);
        QFETCH(QString, expected);
        pvtest::TempDataDir dir;
        writeLookupFixture(dir);
        // Built after the fixture, since it must hold the files as the direct lookups will read
        // them.
        const ReferenceSnapshot refs;
        const QString year = period.section(u'/', 0, 0), month = period.section(u'/', 1);
        QString single, fromSnapshot;
        if (kind == "owner") {
            const OwnerLookup a = LookupOwner(code), b = refs.owner(code);
            QCOMPARE(a.found, !expected.isEmpty());
            QCOMPARE(b.found, a.found);
            // The fields are compared on misses too, so both ways must blank them alike.
            QCOMPARE(QStringList({b.code, b.name, b.address, b.complement, b.town}),
                     QStringList({a.code, a.name, a.address, a.complement, a.town}));
            // The code comes back as the caller gave it: "7" stays "7" and "7 " keeps its space.
            QCOMPARE(a.code, code);
            QCOMPARE(a.name.size(), 30);
            QCOMPARE(a.town.size(), 30);
            single = a.name;
            fromSnapshot = b.name;
        } else if (kind == "lot") {
            const LotLookup a = LookupLot(code), b = refs.lot(code);
            QCOMPARE(a.found, !expected.isEmpty());
            QCOMPARE(b.found, a.found);
            QCOMPARE(QStringList({b.code, b.address, b.complement, b.town, b.ownerCode}),
                     QStringList({a.code, a.address, a.complement, a.town, a.ownerCode}));
            QCOMPARE(a.ownerCode.size(), 2);
            single = a.address;
            fromSnapshot = b.address;
        } else if (kind == "occupant") {
            const Period p = *Period::of(year.toInt(), month.toInt());
            single = LookupOccupant(code, p);
            fromSnapshot = refs.occupant(code, p);
            QCOMPARE(single.size(), 30);
        } else {
            single = LookupSpecialRate(code);
            fromSnapshot = refs.specialRate(code);
        }
        // Compared at full width first, so that a difference in padding is seen; only then is the
        // value trimmed to match the bare expected text.
        QCOMPARE(fromSnapshot, single);
        QCOMPARE(single.trimmed(), expected);
    }

    // The owner lot's town comes from the end of the line, the owner code of
    // a lot line written without one reads as two spaces, in both ways.
    void lookupFieldsFromShortLines()
    {
        pvtest::TempDataDir dir;
        writeLookupFixture(dir);
        const ReferenceSnapshot refs;
        // That line is 33 characters long, so its last 30 are the name column, and the town reads
        // as Dupont.
        QCOMPARE(LookupOwner("7").town, Pad("Dupont", 30));
        QCOMPARE(refs.owner("7").town, Pad("Dupont", 30));
        QCOMPARE(LookupLot("A1").ownerCode, QString("  "));
        QCOMPARE(refs.lot("A1").ownerCode, QString("  "));
        QCOMPARE(LookupLot("B1").ownerCode, QString("7 "));
        QCOMPARE(LookupLot("B1").town, Pad("Lyon", 30));
    }

    // Blank is what the decoded text would be to trimmed(), for every byte.
    void blankIsDecidedOnBytes()
    {
        pvtest::TempDataDir dir;
        for (int b = 0; b < 256; ++b) {
            // A line feed would end the line and leave no name to test.
            if (b == '\n')
                continue;
            const QByteArray name(30, char(b));
            // The file is 35 bytes long each time round and only its contents change, so a lookup
            // that kept old data because the size was the same would fail here.
            pvtest::writeBytes(dir.file(RefFile::Owners), "01 " + name + "\r\n");
            // The expected answer comes from the slow way, decoding and then trimming: 0xA0 is
            // blank, 0x85 is not.
            const bool named = !Cp1252::decode(name).trimmed().isEmpty();
            const ReferenceSnapshot refs;
            if (LookupOwner("01").found != named || refs.owner("01").found != named)
                QFAIL(qPrintable(QStringLiteral("byte 0x%1").arg(b, 2, 16, QLatin1Char('0'))));
        }
    }

    // A file read a block at a time gives every line whole, those across a
    // block boundary included, and the lookups find them.
    void longFileReadInBlocks()
    {
        pvtest::TempDataDir dir;
        QByteArray bytes;
        QStringList expected;
        // 300 KB crosses four boundaries between 64 KB blocks. Lines are cut at 40 to 100
        // characters, with a bare LF after one in three and an empty line after one in seventeen,
        // so that the boundaries are not met in a regular pattern. Even the shortest cut keeps the
        // whole address, which ends at column 35.
        for (int i = 0; bytes.size() < 300 * 1024; ++i) {
            const QByteArray line = LotRecord{QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
                                              QStringLiteral("%1 rue").arg(i), QString(),
                                              QString(i % 7, u'x'), QStringLiteral("01")}
                                        .toLine()
                                        .toLatin1()
                                        .left(40 + i % 61);
            bytes += line + (i % 3 ? "\r\n" : "\n");
            expected << QString::fromLatin1(line);
            if (i % 17 == 0) {
                bytes += "\r\n";
                expected << QString();
            }
        }
        // The numbering stays well below 9999, so this code is unique, and finding it proves that
        // a last line without a line end is searched too.
        bytes += "9999 fin sans saut de ligne";
        expected << "9999 fin sans saut de ligne";
        pvtest::writeBytes(dir.file(RefFile::Lots), bytes);
        QCOMPARE(ReadLines(RefFile::Lots), expected);
        const ReferenceSnapshot refs;
        for (const QString& line : expected) {
            if (line.size() < 6)
                continue;
            const QString code = line.left(4);
            // Columns counts from 1: column 6 is where the address starts, after four of code and
            // a space.
            const LotLookup l = LookupLot(code);
            if (!l.found || l.address != refs.lot(code).address ||
                l.address != Pad(Columns(line, 6, 30), 30))
                QFAIL(qPrintable(code));
        }
    }

    // A CR LF across the boundary of the 64 KB blocks, then a line longer
    // than two blocks.
    void linesLongerThanABlock()
    {
        pvtest::TempDataDir dir;
        // The 65,535 letters put the CR in the last byte of the first block and the LF in the
        // first byte of the second. The next line then fills the rest of that block, all of the
        // third and part of a fourth, so it has to be put together from more than two pieces.
        const QByteArray first(64 * 1024 - 1, 'a'), second(150000, 'b');
        pvtest::writeBytes(dir.file("LONG.TXT"), first + "\r\n" + second + "\r\nfin");
        QCOMPARE(ReadLines("LONG.TXT"),
                 QStringList({QString::fromLatin1(first), QString::fromLatin1(second), "fin"}));
    }

    void sortedLines()
    {
        QStringList lines = {"AB99 x", "ABCD y", "A1   z", "A100 w", QString::fromUtf8("Étienne"),
                             "Eric",   "emile"};
        // Sorts in place. Case does not count: emile comes before Eric, although by character code
        // a capital E would be first. Spaces do count: were they ignored, A100 would come before
        // A1 followed by z.
        SortLines(lines);
        QCOMPARE(lines, QStringList({"A1   z", "A100 w", "AB99 x", "ABCD y", "emile", "Eric",
                                     QString::fromUtf8("Étienne")}));
    }
};

// The class is declared in a .cpp file, so the code moc generates for Q_OBJECT has to be included
// here, after the class it refers to.
PV_TEST_MAIN(TestReferenceFiles)
#include "tst_referencefiles.moc"
