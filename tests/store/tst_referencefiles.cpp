#include "TestSupport.h"

#include "store/Cp1252.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QFile>

using namespace pv;

class TestReferenceFiles : public QObject
{
    Q_OBJECT

private slots:
    void codecRoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        QByteArray back;
        QVERIFY(Cp1252::encode(Cp1252::decode(all), &back));
        QCOMPARE(back, all);
        QCOMPARE(Cp1252::decode("\x80\x9c\xe9"), QString::fromUtf8("€œé"));
        QChar bad;
        QByteArray out;
        QVERIFY(!Cp1252::encode(QString::fromUtf8("Ł"), &out, &bad));
        QCOMPARE(bad, QChar(0x0141));
        QVERIFY(Cp1252::unencodableMessage(bad).contains(QString::fromUtf8("Ł")));
    }

    void readTolerance()
    {
        pvtest::TempDataDir dir;
        pvtest::writeBytes(dir.file("X.TXT"), "a\r\nb\nc");
        QCOMPARE(ReadLines("X.TXT"), QStringList({"a", "b", "c"}));
        pvtest::writeBytes(dir.file("Y.TXT"), "\r\n");
        QCOMPARE(ReadLines("Y.TXT"), QStringList({""}));
        bool exists = true;
        QVERIFY(ReadLines("NONE.TXT", &exists).isEmpty());
        QVERIFY(!exists);
    }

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
        QTest::newRow("NUL") << QString("Dupont") + QChar(0) + "Jean"
                             << "caractère nul";
        QTest::newRow("escape") << QString("Dupont\x1b") << "U+001b";
    }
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
        QVERIFY(WriteLinesAt(path, {"[Pravelle]", "Nom=\tDupont"}));
        QCOMPARE(ReadLinesAt(path), QStringList({"[Pravelle]", "Nom=\tDupont"}));
        QString error;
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
        QVERIFY(!bytes.isEmpty());
        QStringList rebuilt;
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
        QCOMPARE(rebuilt.size(), 2 - (file == RefFile::Providers ? 1 : 0));
        QVERIFY(WriteLines(file, rebuilt));
        QCOMPARE(pvtest::readBytes(dir.file(file)), bytes);
    }

    void recordFields()
    {
        const LotRecord lot = LotRecord::fromLine("A1   3 place");
        QCOMPARE(lot.code, QString("A1  "));
        QCOMPARE(lot.residenceKey(), QString("A1"));
        QCOMPARE(lot.ownerCode, QString("  "));
        QCOMPARE(SpecialRateRecord::formatRate(8.5), QString("08,50"));
        QCOMPARE(SpecialRateRecord::formatRate(99.99), QString("99,99"));
        QVERIFY(!SpecialRateRecord::rateFits(100));
        QVERIFY(!SpecialRateRecord::rateFits(-1));
        const SpecialRateRecord r = SpecialRateRecord::fromLine("AB12,25NONOO");
        QCOMPARE(r.rate, 12.25);
        QVERIFY(!r.rents && r.provisions && !r.positiveMisc && r.negativeMisc && r.leaseDuty);
    }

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
        QCOMPARE(LastOwnerLookup().code, QString("AA"));
        QVERIFY(!LastOwnerLookup().found);
    }

    void lotLookup()
    {
        pvtest::TempDataDir dir;
        WriteLines(RefFile::Lots, {"A1   3 place d'Italie", LotRecord{"B1", "rue", "", "Lyon", "7"}.toLine()});
        LotLookup l = LookupLot("A1");
        QVERIFY(l.found);
        QCOMPARE(l.ownerCode, QString("  "));
        l = LookupLot("B1  ");
        QCOMPARE(l.ownerCode, QString("7 "));
        QCOMPARE(l.town, Pad("Lyon", 30));
        QCOMPARE(LastLotLookup().ownerCode, QString("7 "));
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
        QTest::newRow("open exit") << "A1" << "2030" << "12" << "Martin";
        QTest::newRow("before entry") << "A1" << "1996" << "12" << "";
        QTest::newRow("exit month included") << "B2" << "1997" << "6" << "Durand";
        QTest::newRow("after exit") << "B2" << "1997" << "7" << "VACANT";
        QTest::newRow("month padded") << "B2" << "1997" << "3" << "Durand";
        QTest::newRow("two-digit year") << "B2" << "97" << "03" << "";
        QTest::newRow("first in file wins") << "C3" << "2000" << "05" << "Premier";
        QTest::newRow("unknown lot") << "ZZ" << "2000" << "05" << "";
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
        QCOMPARE(LookupOccupant(lot, year, month), Pad(expected, 30));
    }

    void specialRate()
    {
        pvtest::TempDataDir dir;
        QCOMPARE(LookupSpecialRate("7"), QString());
        WriteLines(RefFile::SpecialRates, {"AB05,00OOOOO", "7 08,50ONONO", "7 09,00NNNNN"});
        QCOMPARE(LookupSpecialRate("7"), QString("7 08,50ONONO"));
        QCOMPARE(LookupSpecialRate("ZZ"), QString());
    }

    void sortedLines()
    {
        QStringList lines = {"AB99 x", "ABCD y", "A1   z", "A100 w", QString::fromUtf8("Étienne"),
                             "Eric", "emile"};
        SortLines(lines);
        QCOMPARE(lines, QStringList({"A1   z", "A100 w", "AB99 x", "ABCD y", "emile", "Eric",
                                     QString::fromUtf8("Étienne")}));
    }
};

PV_TEST_MAIN(TestReferenceFiles)
#include "tst_referencefiles.moc"
