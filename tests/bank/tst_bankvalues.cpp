/*
 * Checks the values read from bank files, namely amounts, dates, labels, line identities and
 * statement periods, and which files are read at all. Most tests run from tables, with separate
 * ones for what must be refused, where the French reason is compared word for word. ParseCents,
 * ParseBankDate and ParseQifDate share one form: true with the value written, or false with a
 * reason. The file tests use a named pipe, device paths and large sparse files, so they need a
 * Unix system.
 */
#include "TestSupport.h"

#include "bank/BankFile.h"
#include "bank/BankReader.h"
#include "bank/BankStatement.h"
#include "bank/BankValues.h"
#include "bank/QifReader.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace pv;

// The enum is a column type in the amount tables, and QTest handles column values through their
// metatype. The macro must stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(pv::DecimalMark)

namespace {

BankTransaction line(QDate date, qint64 cents, const QString& name, const QString& fitid = {})
{
    BankTransaction t;
    t.date = date;
    t.cents = cents;
    t.name = name;
    t.fitid = fitid;
    return t;
}

QStringList identitiesOf(const BankStatement& s)
{
    QStringList out;
    for (const BankTransaction& t : s.transactions)
        out << t.identity;
    return out;
}

} // namespace

class TestBankValues : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void cents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DecimalMark>("mark");
        QTest::addColumn<qint64>("cents");
        const DecimalMark comma = DecimalMark::Comma, dot = DecimalMark::Dot,
                          either = DecimalMark::Either;
        QTest::newRow("grouped by spaces") << QStringLiteral("1 234,56") << comma << qint64(123456);
        // U+00A0 and U+202F, the no-break space and its narrow form, must group digits just as a
        // plain space does.
        QTest::newRow("no-break spaces")
            << QString::fromUtf8("1\u00a0234\u202f567,89") << comma << qint64(123456789);
        QTest::newRow("grouped by dots") << QStringLiteral("1.234,56") << comma << qint64(123456);
        QTest::newRow("grouped by commas") << QStringLiteral("1,234.56") << dot << qint64(123456);
        QTest::newRow("one decimal, negative") << QStringLiteral("-12.5") << dot << qint64(-1250);
        QTest::newRow("plus, no decimals") << QStringLiteral("+3") << comma << qint64(300);
        QTest::newRow("spaces around") << QStringLiteral("  -0,07 ") << comma << qint64(-7);
        // Zeros after the second decimal lose nothing, so they are accepted; "12,345" in the
        // refused table is not.
        QTest::newRow("trailing zeros") << QStringLiteral("12,3400") << comma << qint64(1234);
        QTest::newRow("euro sign") << QString::fromUtf8("850,00 €") << comma << qint64(85000);
        QTest::newRow("sign then space") << QStringLiteral("- 12,00") << comma << qint64(-1200);
        QTest::newRow("leading decimal mark") << QStringLiteral(".5") << dot << qint64(50);
        // 99999999999 cents is the limit itself and is still accepted; one cent more is the "too
        // large" row of the refused table. Such values do not fit in 32 bits.
        QTest::newRow("largest") << QStringLiteral("999 999 999,99") << comma
                                 << qint64(kMaxBankCents);
        // The limit is on the value, not on the number of digits: thirteen digits here, but only
        // 12,00.
        QTest::newRow("leading zeros do not count")
            << QStringLiteral("0000000000012,00") << comma << qint64(1200);
        // Amounts a float would not hold to the cent.
        QTest::newRow("beyond float precision")
            << QStringLiteral("987654321,99") << comma << qint64(98765432199);
        QTest::newRow("either: comma") << QStringLiteral("-75,5") << either << qint64(-7550);
        QTest::newRow("either: dot") << QStringLiteral("75.50") << either << qint64(7550);
        // When both marks appear, the last one is the decimal mark and the other groups the
        // thousands, so this row and the next give the same 123456 cents.
        QTest::newRow("either: both, comma last")
            << QStringLiteral("1.234,56") << either << qint64(123456);
        QTest::newRow("either: both, dot last")
            << QStringLiteral("1,234.56") << either << qint64(123456);
        // A mark that comes twice cannot be the decimal one, so both dots are group marks: 1234567
        // units, 123456700 cents.
        QTest::newRow("either: repeated groups")
            << QStringLiteral("1.234.567") << either << qint64(123456700);
    }
    void cents()
    {
        QFETCH(QString, text);
        QFETCH(DecimalMark, mark);
        QFETCH(qint64, cents);
        // No row expects -1, so a call that returned true without writing the amount would fail
        // the comparison.
        qint64 got = -1;
        QString reason;
        QVERIFY2(ParseCents(text, mark, &got, &reason), qPrintable(reason));
        QCOMPARE(got, cents);
    }

    void centsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DecimalMark>("mark");
        QTest::addColumn<QString>("reason");
        const DecimalMark comma = DecimalMark::Comma, dot = DecimalMark::Dot,
                          either = DecimalMark::Either;
        const auto illegible = [](const char* t) {
            return QString::fromUtf8("montant illisible « %1 »").arg(QLatin1String(t));
        };
        QTest::newRow("two decimal commas")
            << QStringLiteral("12,3,4") << comma << illegible("12,3,4");
        // With a decimal dot the commas are group marks, and a group after the first needs three
        // digits.
        QTest::newRow("commas as groups of one")
            << QStringLiteral("12,3,4") << dot << illegible("12,3,4");
        // The dot counts as a group mark here and "34" is no group of three. Refusing it avoids
        // reading 12.34 as 1234.
        QTest::newRow("decimal dot under a comma mapping")
            << QStringLiteral("12.34") << comma << illegible("12.34");
        QTest::newRow("group of two") << QStringLiteral("1 23,45") << comma << illegible("1 23,45");
        QTest::newRow("first group of four")
            << QStringLiteral("1234 567,00") << comma << illegible("1234 567,00");
        QTest::newRow("letters") << QStringLiteral("12a") << comma << illegible("12a");
        QTest::newRow("sign alone") << QStringLiteral("-") << comma << illegible("-");
        QTest::newRow("two signs") << QStringLiteral("--5") << comma << illegible("--5");
        QTest::newRow("mark without decimals")
            << QStringLiteral("12,") << comma << illegible("12,");
        QTest::newRow("exponent") << QStringLiteral("1e3") << dot << illegible("1e3");
        QTest::newRow("empty") << QStringLiteral("  ") << comma << QStringLiteral("montant vide");
        // The text can be read but does not fit in whole cents, so it has a reason of its own and
        // is not rounded.
        QTest::newRow("three decimals")
            << QStringLiteral("12,345") << comma
            << QString::fromUtf8("montant à plus de deux décimales « 12,345 »");
        // A single comma is taken as the decimal mark, even before three digits. The text could
        // also mean 1234, and it is refused, not guessed.
        QTest::newRow("either: three decimals")
            << QStringLiteral("1,234") << either
            << QString::fromUtf8("montant à plus de deux décimales « 1,234 »");
        QTest::newRow("too large") << QStringLiteral("1 000 000 000,00") << comma
                                   << QString::fromUtf8("montant trop grand « 1 000 000 000,00 »");
    }
    void centsRefused()
    {
        QFETCH(QString, text);
        QFETCH(DecimalMark, mark);
        QFETCH(QString, reason);
        // 42 must still be there at the end: a refused amount leaves the caller's variable
        // untouched.
        qint64 got = 42;
        QString why;
        QVERIFY(!ParseCents(text, mark, &got, &why));
        QCOMPARE(why, reason);
        QCOMPARE(got, qint64(42));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDate>("date");
        const QString dmy = QStringLiteral("dd/MM/yyyy");
        QTest::newRow("default pattern")
            << QStringLiteral("05/01/2024") << dmy << QDate(2024, 1, 5);
        QTest::newRow("one-digit day and month")
            << QStringLiteral("5/1/2024") << dmy << QDate(2024, 1, 5);
        QTest::newRow("leap day") << QStringLiteral("29/02/2024") << dmy << QDate(2024, 2, 29);
        // Together with the next row this fixes the hundred years that yy covers: 80 to 99 are
        // 1980 to 1999, and 00 to 79 are 2000 to 2079.
        QTest::newRow("two-digit year")
            << QStringLiteral("31/12/79") << QStringLiteral("dd/MM/yy") << QDate(2079, 12, 31);
        QTest::newRow("two-digit year, last century")
            << QStringLiteral("01/01/80") << QStringLiteral("dd/MM/yy") << QDate(1980, 1, 1);
        QTest::newRow("ISO") << QStringLiteral("2024-03-09") << QStringLiteral("yyyy-MM-dd")
                             << QDate(2024, 3, 9);
        QTest::newRow("packed") << QStringLiteral("20240309") << QStringLiteral("yyyyMMdd")
                                << QDate(2024, 3, 9);
        QTest::newRow("last year")
            << QStringLiteral("31.12.2100") << QStringLiteral("dd.MM.yyyy") << QDate(2100, 12, 31);
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QDate, date);
        QDate got;
        QString reason;
        QVERIFY2(ParseBankDate(text, pattern, &got, &reason), qPrintable(reason));
        QCOMPARE(got, date);
    }

    void datesRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("reason");
        const QString dmy = QStringLiteral("dd/MM/yyyy");
        const auto illegible = [](const char* t) {
            return QString::fromUtf8("date illisible « %1 »").arg(QLatin1String(t));
        };
        // For a date that exists but lies outside the accepted years; the user is told so instead
        // of being told that it cannot be read.
        const auto outside = [](const char* t) {
            return QString::fromUtf8("date hors des années 1980 à 2100 « %1 »")
                .arg(QLatin1String(t));
        };
        QTest::newRow("no such day")
            << QStringLiteral("31/02/2024") << dmy << illegible("31/02/2024");
        QTest::newRow("not a leap year")
            << QStringLiteral("29/02/2023") << dmy << illegible("29/02/2023");
        QTest::newRow("month 13") << QStringLiteral("01/13/2024") << dmy << illegible("01/13/2024");
        QTest::newRow("day 0") << QStringLiteral("00/01/2024") << dmy << illegible("00/01/2024");
        QTest::newRow("other separator")
            << QStringLiteral("05-01-2024") << dmy << illegible("05-01-2024");
        QTest::newRow("two-digit year for four")
            << QStringLiteral("05/01/24") << dmy << illegible("05/01/24");
        QTest::newRow("time after")
            << QStringLiteral("05/01/2024 10:00") << dmy << illegible("05/01/2024 10:00");
        QTest::newRow("empty") << QString() << dmy << illegible("");
        QTest::newRow("before 1980")
            << QStringLiteral("31/12/1979") << dmy << outside("31/12/1979");
        QTest::newRow("after 2100") << QStringLiteral("01/01/2101") << dmy << outside("01/01/2101");
        // The text fits the pattern, yet without a year there is no full date to give, so it is
        // refused and no year is assumed.
        QTest::newRow("pattern without a year")
            << QStringLiteral("05/01") << QStringLiteral("dd/MM") << illegible("05/01");
    }
    void datesRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, reason);
        QDate got;
        QString why;
        QVERIFY(!ParseBankDate(text, pattern, &got, &why));
        QCOMPARE(why, reason);
    }

    void qifDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("four-digit year") << QStringLiteral("05/01/2024") << QDate(2024, 1, 5);
        QTest::newRow("two-digit year") << QStringLiteral("5/1/24") << QDate(2024, 1, 5);
        QTest::newRow("apostrophe") << QStringLiteral("15/01'24") << QDate(2024, 1, 15);
        // Spaces stand where a zero could: day 5, month 1 and, after the apostrophe, year 4, which
        // is 2004.
        QTest::newRow("padded with spaces") << QStringLiteral(" 5/ 1' 4") << QDate(2004, 1, 5);
        // The mark before the year decides the century: after an apostrophe 99 is 2099, after a
        // slash it follows the 1980 to 2079 rule and is 1999. The mark must therefore not be
        // normalised away before the year is read.
        QTest::newRow("apostrophe, 99 is 2099") << QStringLiteral("1/2'99") << QDate(2099, 2, 1);
        QTest::newRow("slash, 99 is 1999") << QStringLiteral("1/2/99") << QDate(1999, 2, 1);
        QTest::newRow("dots") << QStringLiteral("05.01.2024") << QDate(2024, 1, 5);
    }
    void qifDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QDate got;
        QString reason;
        QVERIFY2(ParseQifDate(text, &got, &reason), qPrintable(reason));
        QCOMPARE(got, date);
    }

    void qifDatesRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        // Month first, as an American program writes: refused, never read as another day.
        QTest::newRow("month first")
            << QStringLiteral("01/15/2024") << QString::fromUtf8("date illisible « 01/15/2024 »");
        QTest::newRow("day and month only")
            << QStringLiteral("05/01") << QString::fromUtf8("date illisible « 05/01 »");
        QTest::newRow("three-digit year")
            << QStringLiteral("05/01/202") << QString::fromUtf8("date illisible « 05/01/202 »");
        QTest::newRow("out of range")
            << QStringLiteral("05/01/1975")
            << QString::fromUtf8("date hors des années 1980 à 2100 « 05/01/1975 »");
    }
    void qifDatesRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QDate got;
        QString why;
        QVERIFY(!ParseQifDate(text, &got, &why));
        QCOMPARE(why, reason);
    }

    void label_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("label");
        QTest::newRow("both") << QStringLiteral("VIR SEPA DUPRE") << QStringLiteral("LOYER JANVIER")
                              << QStringLiteral("VIR SEPA DUPRE LOYER JANVIER");
        QTest::newRow("name only")
            << QStringLiteral("CHEQUE") << QString() << QStringLiteral("CHEQUE");
        QTest::newRow("memo only")
            << QString() << QStringLiteral("FRAIS") << QStringLiteral("FRAIS");
        QTest::newRow("memo repeats the name")
            << QStringLiteral("PRLV EDF") << QStringLiteral("PRLV EDF FACTURE 12")
            << QStringLiteral("PRLV EDF FACTURE 12");
        // The comparison ignores case, and the longer text is kept as it was written. Without this
        // check the label would say "FACTURE 12" twice.
        QTest::newRow("name holds the memo")
            << QStringLiteral("PRLV EDF FACTURE 12") << QStringLiteral("facture 12")
            << QStringLiteral("PRLV EDF FACTURE 12");
    }
    void label()
    {
        QFETCH(QString, name);
        QFETCH(QString, memo);
        QFETCH(QString, label);
        BankTransaction t;
        t.name = name;
        t.memo = memo;
        QCOMPARE(t.label(), label);
    }

    void identities()
    {
        const QDate day(2024, 1, 12);
        BankStatement s;
        s.accountId = QStringLiteral("COMPTE");
        // The first three lines are alike once case and blanks are evened out. The fourth differs
        // by a cent and the fifth by a day. The last two share the FITID A1 but have nothing else
        // in common except the date. Later steps refer to these positions, so new lines belong at
        // the end.
        s.transactions = {line(day, -250, QStringLiteral("FRAIS BANCAIRES")),
                          line(day, -250, QStringLiteral("FRAIS BANCAIRES")),
                          line(day, -250, QStringLiteral("  frais   bancaires ")),
                          line(day, -251, QStringLiteral("FRAIS BANCAIRES")),
                          line(day.addDays(1), -250, QStringLiteral("FRAIS BANCAIRES")),
                          line(day, -250, QStringLiteral("FRAIS BANCAIRES"), QStringLiteral("A1")),
                          line(day, 999, QStringLiteral("AUTRE"), QStringLiteral("A1"))};
        // AssignIdentities writes into the list it is given, so each trial starts from a new copy
        // and s itself keeps its lines without identities.
        QList<BankStatement> file = {s};
        AssignIdentities(file);
        const QStringList ids = identitiesOf(file.first());
        // The set drops duplicates, so equal sizes mean seven different identities, even for the
        // three lines alike and the two that share a FITID.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        for (const QString& id : ids)
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch());

        // Read again: the same identities, in the same order.
        QList<BankStatement> again = {s};
        // Identities have to be repeatable, since matching recognises lines already imported by
        // them; a random part or a time would make them new at each reading.
        AssignIdentities(again);
        QCOMPARE(identitiesOf(again.first()), ids);

        // Case and blanks do not make another line: the third is the third of a kind.
        QList<BankStatement> two = {s};
        // Removing five lines from position 2 leaves the first two, and the line added becomes the
        // third of its kind again. Its identity must be the one the differently spaced line had,
        // though the lines after it are gone.
        two.first().transactions.remove(2, 5);
        two.first().transactions.append(line(day, -250, QStringLiteral("Frais Bancaires")));
        AssignIdentities(two);
        QCOMPARE(two.first().transactions.at(2).identity, ids.at(2));

        // A FITID stands for the line whatever the rest says.
        QList<BankStatement> renamed = {s};
        renamed.first().transactions[5].name = QStringLiteral("FRAIS (libellé corrigé)");
        AssignIdentities(renamed);
        QCOMPARE(renamed.first().transactions.at(5).identity, ids.at(5));

        // Another account, other identities.
        QList<BankStatement> other = {s};
        // Two accounts can hold the same line on the same day, so the account must be part of the
        // identity, for lines with a FITID too.
        other.first().accountId = QStringLiteral("AUTRE COMPTE");
        AssignIdentities(other);
        for (int i = 0; i < ids.size(); ++i)
            QVERIFY(other.first().transactions.at(i).identity != ids.at(i));
    }

    void period()
    {
        BankStatement s;
        // The dates are out of order on purpose: the bounds are the earliest and the latest, not
        // those of the first and last lines.
        s.transactions = {line(QDate(2024, 1, 20), 1, QStringLiteral("B")),
                          line(QDate(2024, 1, 3), 1, QStringLiteral("A")),
                          line(QDate(2024, 1, 9), 1, QStringLiteral("C"))};
        FillPeriodFromTransactions(s);
        QCOMPARE(s.from, QDate(2024, 1, 3));
        QCOMPARE(s.to, QDate(2024, 1, 20));
        // A bound the file gave stays.
        BankStatement given = s;
        // 1 January is before the first line, on the 3rd, and must not be narrowed to it. The null
        // end date counts as not given and is filled from the lines.
        given.from = QDate(2024, 1, 1);
        given.to = QDate();
        FillPeriodFromTransactions(given);
        QCOMPARE(given.from, QDate(2024, 1, 1));
        QCOMPARE(given.to, QDate(2024, 1, 20));
    }

    void fileOnlyRegular_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        // This device has no end, so it must be refused before any attempt to read it whole.
        QTest::newRow("device") << QStringLiteral("/dev/zero")
                                << QStringLiteral("ce n'est pas un fichier ordinaire");
        QTest::newRow("folder") << QStringLiteral("/tmp")
                                << QStringLiteral("c'est un dossier, pas un fichier");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/releve.ofx")
                                 << QStringLiteral("fichier introuvable");
    }
    void fileOnlyRegular()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        // Filled beforehand so that the check below proves that a refusal empties the buffer and
        // leaves no old bytes for the caller.
        QByteArray bytes = "old";
        QString why;
        QVERIFY(!ReadBankFile(path, &bytes, &why));
        QCOMPARE(why, reason);
        QVERIFY(bytes.isEmpty());
        // Reading only the head must apply the same refusals, with the same reasons, as reading
        // the whole file.
        QVERIFY(!ReadBankFileHead(path, 100, &bytes, &why));
        QCOMPARE(why, reason);
    }

    // A named pipe with no writer would block an ordinary open for ever: the
    // test would not end.
    void namedPipeDoesNotHang()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("releve.ofx"));
        // mkfifo returns 0 on success. This is checked first, because without the pipe the reads
        // below would meet a missing file and prove nothing about blocking.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (BankFormat f : {BankFormat::Ofx, BankFormat::Qif, BankFormat::Csv}) {
            const BankReadResult r = ReadBankStatement(fifo, f, QStringLiteral("C"));
            // The same reason as in fileOnlyRegular_data, but with a capital, as message() gives
            // it as a sentence.
            QCOMPARE(r.message(), QStringLiteral("Ce n'est pas un fichier ordinaire"));
        }
    }

    // Told by its size: the file is not read (a sparse file costs no disk).
    void tooLarge()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("releve.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(kMaxBankFileBytes + 1));
        // The resize calls further down work on the closed file through its name, so it need not
        // be opened again.
        f.close();
        for (BankFormat format : {BankFormat::Ofx, BankFormat::Qif, BankFormat::Csv}) {
            const BankReadResult r = ReadBankStatement(path, format, QStringLiteral("C"));
            QCOMPARE(r.message(), QStringLiteral("Fichier trop volumineux (plus de 50 Mo)"));
        }
        // Exactly the limit is read.
        QVERIFY(f.resize(kMaxBankFileBytes));
        QByteArray bytes;
        QString why;
        QVERIFY2(ReadBankFile(path, &bytes, &why), qPrintable(why));
        QCOMPARE(bytes.size(), kMaxBankFileBytes);
        // A look at the first lines reads only those.
        QVERIFY(f.resize(kMaxBankFileBytes + 1));
        // The file is again one byte over the limit, yet its head can be read: the size limit
        // applies to reading it whole.
        QVERIFY(ReadBankFileHead(path, 4096, &bytes, &why));
        QCOMPARE(bytes.size(), 4096);
    }

    void utf8Lines_data()
    {
        // The number expected is that of the first line with a faulty sequence, counted from 1; 0
        // means that there is none.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::newRow("valid") << QString::fromUtf8("é\n€\n\xF0\x9F\x98\x80").toUtf8() << 0;
        // In UTF-8 the byte E9 opens a sequence of three, but a line feed follows it instead of a
        // continuation byte.
        QTest::newRow("Windows-1252 on line 2") << QByteArray("a\nDupr\xE9\n") << 2;
        QTest::newRow("cut at the end") << QByteArray("a\nb\n\xC3") << 3;
        // C0 AF would spell "/" in two bytes where one is enough; UTF-8 forbids such longer forms.
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << 1;
        // ED A0 80 has the shape of a three-byte character but stands for U+D800, a surrogate,
        // which UTF-8 does not allow.
        QTest::newRow("surrogate") << QByteArray("x\n\xED\xA0\x80") << 2;
    }
    void utf8Lines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QCOMPARE(FirstNonUtf8Line(bytes), line);
    }
};

PV_TEST_MAIN(TestBankValues)
#include "tst_bankvalues.moc"
