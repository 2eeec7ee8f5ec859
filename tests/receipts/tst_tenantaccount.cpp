/*
 * Tests the tenant account: views of the journal, totals, payment dates, lines typed by hand, and
 * the matching of dues with payments. An AccountSelection becomes a query through
 * AccountViewSource(), which the grid and the totals share. Matching touches two stores, the
 * pointage column of the journal, where 0 means unmatched, and the counter NumLettr in PV.INI, so
 * its tests look at both. Database tests mostly load kLines, find keys by label with keysOf(), and
 * compare the journal before and after to show that no other line moved.
 */
#include "RentCycleData.h"

#include "base/Settings.h"
#include "receipts/LedgerRecords.h"
#include "receipts/RentHistory.h"
#include "receipts/RentLookups.h"
#include "receipts/TenantAccount.h"
#include "store/ManagementDatabase.h"
#include "store/TextFile.h"

using namespace pv;
using rctest::RentCycleData;

namespace {

// Builds a line of the tenant list: the two months, a blank, then the name padded to 30
// characters. The name has to be padded like this for the line to have the form the tenant list
// gives it.
QString choice(const QString& name, const QString& entry = "1997/01 9999/99")
{
    return entry + u' ' + Pad(name, 30);
}

// Lines of several lots and tenants; the libellé names each one.
const QStringList kLines = {
    "A101|1997|6|DURAND Paul|P|L|durand paid June|0|3000|0",
    "A101|1997|6|DURAND Paul|A|L|durand due June|3000|0|0",
    "A101|1997|5|DURAND Paul|A|C|durand due May provisions|200|0|0",
    "A101|1997|5|DURAND Paul|A|L|durand due May|3000|0|0",
    "A101|1997|4|DURAND Paul|A|L|durand matched April|3000|0|3",
    "A101|1997|5|DURAND Paul|D| |durand typed|0||0",
    "A102|1997|5|MARTIN Anne|A|L|martin due May|2000|0|0",
    "A102|1997|5|LEROY Marc|A|L|leroy due May|2100|0|0",
    "A1  |1997|5|NOEL Eve|A|L|short code|100|0|0",
    "A199|1997|5|ROUX Jo|A|L|last lot of the residence|100|0|0",
    "A1Z9|1997|5|ROUX Jo|A|L|letter after the digits|100|0|0",
    "B201|1997|5|BLANC Luc|A|L|other residence|800|0|0",
};

// Runs the condition and the order of a view directly, so that both are tested apart from the
// grid. A query that fails gives an empty list, which differs from the lines a caller expects.
QStringList labels(Database& db, const GridSource& source)
{
    auto rs = db.openQuery("SELECT libelle FROM journal WHERE " + source.where + " ORDER BY " +
                               source.orderBy,
                           source.params, nullptr);
    QStringList out;
    for (; rs && !rs->eof(); rs->moveNext())
        out.append(rs->value(0).toString());
    return out;
}

// The year comes before the month here, the reverse of typed() in the rent history tests. Due and
// received default to "0", so an empty amount has to be passed as "".
ManualLineTexts typedLine(const QString& year, const QString& month, const QString& libelle = "x",
                          const QString& due = "0", const QString& received = "0")
{
    return {year, month, libelle, due, received};
}

// Reads the bytes of the file itself, which shows what was written without going through
// ReadSetting().
QString ini(const RentCycleData& data)
{
    return QString::fromUtf8(pvtest::readBytes(data.file("PV.INI")));
}

// Keys of the journal lines whose libellé is one of `wanted`.
QList<qint64> keysOf(const RentCycleData& data, const QStringList& wanted)
{
    // The keys come in the order of the journal rows, not in that of `wanted`, and a label without
    // a line adds nothing. Callers that look for one line use value(0), which gives 0 when there
    // is none.
    QList<qint64> keys;
    for (const QVariantMap& r : data.rows("journal"))
        if (wanted.contains(r["libelle"].toString()))
            keys.append(r["cleunik"].toLongLong());
    return keys;
}

// The label is the key of the map, so labels must be unique within a test: a second line with the
// same label would replace the first and hide a change.
QMap<QString, int> pointages(const RentCycleData& data)
{
    QMap<QString, int> out;
    for (const QVariantMap& r : data.rows("journal"))
        out.insert(r["libelle"].toString(), r["pointage"].toInt());
    return out;
}

} // namespace

class TestTenantAccount : public QObject
{
    Q_OBJECT

private slots:
    void tenantChoices()
    {
        RentCycleData data;
        // The choices run from the later tenancy to the earlier, with the line for all tenants at
        // the end. That line is there even without records, so the list is not empty for an
        // unknown lot.
        QCOMPARE(AccountTenantChoices(ReadLines(RefFile::Tenancies), "A102"),
                 QStringList({choice("LEROY Marc", "1997/07 9999/99"),
                              choice("MARTIN Anne", "1996/01 1997/06"), kAllTenantsLine}));
        QCOMPARE(AccountTenantChoices({}, "A102"), QStringList{kAllTenantsLine});
    }

    void views_data()
    {
        QTest::addColumn<bool>("residence");
        QTest::addColumn<QString>("tenant");
        QTest::addColumn<bool>("matched");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QStringList>("lines");
        // Lines are expected by month, then by kind: the June forecast comes before the June
        // payment although kLines stores the payment first. This is the one view of the table that
        // can be edited: one tenant, unmatched lines.
        QTest::newRow("one tenant, unmatched")
            << false << choice("DURAND Paul") << false << true
            << QStringList{"durand due May provisions", "durand due May", "durand typed",
                           "durand due June", "durand paid June"};
        QTest::newRow("one tenant, all lines")
            << false << choice("DURAND Paul") << true << false
            << QStringList{"durand matched April", "durand due May provisions", "durand due May",
                           "durand typed",         "durand due June",           "durand paid June"};
        // Within a month the tenants follow by name, so LEROY comes before MARTIN although he was
        // stored after him.
        QTest::newRow("all tenants of the lot") << false << kAllTenantsLine << false << false
                                                << QStringList{"leroy due May", "martin due May"};
        // The residence of A102 takes the lots made of A1 and digits, and also the bare code A1.
        // A1Z9 stays out for its letter and B201 for its beginning. The tenant of the selection
        // does not narrow this view, and April is missing because it is matched.
        QTest::newRow("residence of A102") << true << choice("MARTIN Anne") << false << false
                                           << QStringList{"durand due May provisions",
                                                          "durand due May",
                                                          "durand typed",
                                                          "leroy due May",
                                                          "martin due May",
                                                          "short code",
                                                          "last lot of the residence",
                                                          "durand due June",
                                                          "durand paid June"};
    }
    void views()
    {
        QFETCH(bool, residence);
        QFETCH(QString, tenant);
        QFETCH(bool, matched);
        QFETCH(bool, editable);
        QFETCH(QStringList, lines);
        RentCycleData data;
        // Fields in kLines are lot, year, month, tenant, the two types, label, due, received and
        // matching number. The set mixes lots, tenants and one matched line so that each filter
        // has something to leave out.
        data.addJournalLines(kLines);
        AccountSelection s;
        // The lot follows from the tenant line: A101 for DURAND, A102 for the other rows. It is
        // padded with 96 blanks, as a code from a wide field would be, and must still find its
        // lines.
        const bool durand = tenant.contains("DURAND");
        s.lotCode = (durand ? "A101" : "A102") + QString(96, u' ');
        s.wholeResidence = residence;
        s.tenantLine = tenant;
        s.includeMatched = matched;
        QCOMPARE(s.isEditable(), editable);
        auto db = data.open();
        QCOMPARE(labels(*db, AccountViewSource(s)), lines);

        // The grid of the view: same lines, and its totals those of the view.
        GridModel model(AccountGridColumns(), AccountGridTotals());
        DbError error;
        QVERIFY2(model.load(*db, AccountViewSource(s), &error), qPrintable(error.text));
        QCOMPARE(model.queryRowCount(), lines.size());
        // Column 3 holds the label, so this ties the first grid row to the first line of the query
        // above.
        QCOMPARE(model.cellText(0, 3), lines[0]);
        AccountTotals totals;
        QVERIFY(ComputeAccountTotals(*db, AccountViewSource(s), &totals, &error));
        // The grid's totals and those of ComputeAccountTotals() come by separate calls and must
        // agree exactly. Exact comparison of doubles works here because the amounts of kLines are
        // whole numbers.
        QCOMPARE(model.totals(), QList<double>({totals.due, totals.received}));
    }

    // A payment line shows the payment date noted for its receipt, in the
    // tenant's view as in the residence's; nothing else shows one.
    void paymentDateColumn_data()
    {
        QTest::addColumn<bool>("residence");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        for (const bool residence : {false, true}) {
            const char* scope = residence ? "residence: " : "tenant: ";
            // newRow() returns a reference to an object that cannot be copied. A lambda with a
            // deduced return type would drop the reference, so it returns the address and the
            // callers dereference it.
            const auto row = [&](const char* what) {
                return &QTest::newRow((QByteArray(scope) + what).constData());
            };
            *row("payment noted") << residence << "paid feb"
                                  << "10/02/1997";
            *row("its forecast") << residence << "due feb"
                                 << "";
            *row("a month said, no date") << residence << "paid march"
                                          << "";
            *row("a receipt with no note") << residence << "paid april"
                                           << "";
            *row("a line of no receipt") << residence << "typed"
                                         << "";
        }
    }
    void paymentDateColumn()
    {
        QFETCH(bool, residence);
        QFETCH(QString, line);
        QFETCH(QString, shown);
        RentCycleData data;
        // The last field, where present, is the receipt key. The February forecast and payment
        // share receipt 11, so the key alone cannot decide which of them shows the date; the kind
        // of line counts too.
        data.addJournalLines({"A101|1997|2|DURAND Paul|A|L|due feb|3000||0|11",
                              "A101|1997|2|DURAND Paul|P|L|paid feb||3000|0|11",
                              "A101|1997|3|DURAND Paul|P|L|paid march||3000|0|12",
                              "A101|1997|4|DURAND Paul|P|L|paid april||3000|0|13",
                              "A101|1997|4|DURAND Paul|D| |typed||10|0"});
        // Receipt notes are kept in the management database, apart from the journal, so this test
        // fills and reads both.
        auto management = OpenManagementDatabase(nullptr);
        QVERIFY(management);
        ReceiptNote n;
        // The tenancy key is made from the plain name, whereas the selection below carries it
        // padded to 30. The noted date shows up only if the two are recognised as the same tenant.
        n.tenancy = TenancyKey::of(u"A101", u"DURAND Paul");
        n.receiptKey = 11;
        n.note.paidOn = QDate(1997, 2, 10);
        QCOMPARE(SaveReceiptNote(*management, n, rctest::kNow).status, RowOutcome::Status::Saved);
        n.receiptKey = 12;
        // Clearing the note first is needed: the object is used again, and the payment date of
        // receipt 11 would otherwise be saved for receipt 12, whose line must show no date.
        n.note = {};
        n.note.paysMonth = *Period::of(1997, 2);
        QCOMPARE(SaveReceiptNote(*management, n, rctest::kNow).status, RowOutcome::Status::Saved);

        AccountSelection s;
        s.lotCode = "A101";
        s.wholeResidence = residence;
        s.tenantLine = choice("DURAND Paul");
        // The grid columns share this object. It is filled from the management database before the
        // model loads, because the rows themselves come from the other database.
        auto dates = std::make_shared<PaymentDates>();
        DbError error;
        QVERIFY2(ReadAccountPaymentDates(*management, s, dates.get(), &error),
                 qPrintable(error.text));
        GridModel model(AccountGridColumns(dates), AccountGridTotals());
        auto db = data.open();
        QVERIFY2(model.load(*db, AccountViewSource(s), &error), qPrintable(error.text));
        // The row is looked up by its label, so the test does not depend on its position in the
        // view. Starting from -1 makes a missing line fail the check after the loop.
        int row = -1;
        for (int r = 0; r < model.queryRowCount(); ++r)
            if (model.cellText(r, kAccountLabelColumn) == line)
                row = r;
        QVERIFY(row >= 0);
        QCOMPARE(model.cellText(row, kAccountPaidOnColumn), shown);
        QCOMPARE(model.headerData(kAccountPaidOnColumn, Qt::Horizontal).toString(),
                 QString("Date de paiement"));
    }

    void totals_data()
    {
        QTest::addColumn<double>("due");
        QTest::addColumn<double>("received");
        QTest::addColumn<QString>("dueText");
        QTest::addColumn<QString>("receivedText");
        QTest::addColumn<QString>("balanceText");
        QTest::addColumn<bool>("negative");
        // Texts are right-aligned in 11 characters, so the blanks in front are part of what is
        // expected.
        QTest::newRow("nothing") << 0.0 << 0.0 << "       0,00"
                                 << "       0,00"
                                 << "       0,00" << false;
        QTest::newRow("balanced") << 3200.0 << 3200.0 << "   3 200,00"
                                  << "   3 200,00"
                                  << "       0,00" << false;
        // The balance is received minus due: 499.99 - 500 = -0.01. A negative balance means that
        // the tenant still owes something, and one cent is enough to set the flag.
        QTest::newRow("one cent short") << 500.0 << 499.99 << "     500,00"
                                        << "     499,99"
                                        << "      -0,01" << true;
        // Money received beyond what is due gives a positive balance, here 1 234,50, and does not
        // set the flag.
        QTest::newRow("paid ahead") << 0.0 << 1234.5 << "       0,00"
                                    << "   1 234,50"
                                    << "   1 234,50" << false;
        // In binary 0.1 + 0.2 is slightly more than 0.3. The balance must still read 0,00, without
        // a minus sign and without the negative flag.
        QTest::newRow("cents summed in binary") << 0.1 + 0.2 << 0.3 << "       0,30"
                                                << "       0,30"
                                                << "       0,00" << false;
        // The balance is held as a float, and near 1.2 million floats lie 0.125 apart. 1234567.89
        // becomes 1234567.875 and prints as 567,88, while the due text keeps 567,89. The minus
        // sign makes this text 12 characters long, one more than the usual width.
        QTest::newRow("wider than the box") << 1234567.89 << 0.0 << "1234 567,89"
                                            << "       0,00"
                                            << "-1234 567,88" << true;
    }
    void totals()
    {
        QFETCH(double, due);
        QFETCH(double, received);
        QFETCH(QString, dueText);
        QFETCH(QString, receivedText);
        QFETCH(QString, balanceText);
        QFETCH(bool, negative);
        const AccountTotals t = MakeAccountTotals(due, received);
        QCOMPARE(t.dueText, dueText);
        QCOMPARE(t.receivedText, receivedText);
        QCOMPARE(t.balanceText, balanceText);
        QCOMPARE(t.negative, negative);
    }

    void totalsOfTheDatabase()
    {
        RentCycleData data;
        data.addJournalLines(kLines);
        AccountSelection s;
        s.lotCode = "A101";
        s.tenantLine = choice("DURAND Paul");
        AccountTotals t;
        // Due is 3000 + 200 + 3000 = 6200 for June and May. April's 3000 is matched and stays out,
        // since includeMatched was left at its initial value. With 3000 received the balance is
        // -3200.
        QVERIFY(ComputeAccountTotals(*data.open(), AccountViewSource(s), &t, nullptr));
        QCOMPARE(t.due, 6200.0); // the typed line's missing amount adds nothing
        QCOMPARE(t.received, 3000.0);
        QCOMPARE(t.balance, -3200.0f);
        QCOMPARE(t.balanceText, QString("  -3 200,00"));
        QVERIFY(t.negative);
    }

    void manualLineCheck_data()
    {
        QTest::addColumn<QString>("type1");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("refusal");
        // An empty type stands for a line not stored yet. Among stored lines, kind D may be
        // changed, while A and P are refused.
        QTest::newRow("new line") << ""
                                  << "1997"
                                  << "5"
                                  << "Remise"
                                  << "";
        QTest::newRow("typed line changed") << "D"
                                            << "1997"
                                            << "12"
                                            << "Remise"
                                            << "";
        QTest::newRow("forecast") << "A"
                                  << "1997"
                                  << "5"
                                  << "x" << kNotManualLineMessage;
        // Kind, year and month are all wrong here, and the refusal for the kind comes first.
        QTest::newRow("payment, before the year") << "P"
                                                  << "1979"
                                                  << "13"
                                                  << "x" << kNotManualLineMessage;
        // With a good kind the year is checked before the month, the reverse of RentRowPeriod().
        QTest::newRow("year before month") << "D"
                                           << "1979"
                                           << "13"
                                           << "x" << kRentYearRefused;
        QTest::newRow("year not a number") << ""
                                           << "abcd"
                                           << "5"
                                           << "x" << kRentYearRefused;
        QTest::newRow("month 13") << ""
                                  << "1997"
                                  << "13"
                                  << "x" << kRentMonthRefused;
        QTest::newRow("month 0") << ""
                                 << "1997"
                                 << "0"
                                 << "x" << kRentMonthRefused;
    }
    void manualLineCheck()
    {
        QFETCH(QString, type1);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, libelle);
        QFETCH(QString, refusal);
        QCOMPARE(CheckManualLine(type1, typedLine(year, month, libelle)).refusal, refusal);
    }

    void manualLineWithTab()
    {
        // The label alone can cause this refusal, as the period and the default amounts are good.
        // The wording is left open; the test asks just that there be one.
        QVERIFY(!CheckManualLine("", typedLine("1997", "5", "a\tb")).refusal.isEmpty());
    }

    // Each amount read once: as typed to the cent, or the line refused, after
    // the checks of its kind and period.
    void manualLineAmounts_data()
    {
        // The result column holds both amounts in cents, separated by a blank, or the refusal.
        QTest::addColumn<QString>("type1");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("result");
        const QString notNumeric = QString::fromUtf8("Une des valeurs n'est pas numérique");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << ""
                                    << "0 0";
        // A blank may group the thousands, and both comma and point serve as decimal sign. 1 234,5
        // is 123450 cents, and 0.125 is a true half cent that rounds up to 13.
        QTest::newRow("grouped, point") << ""
                                        << "1 234,5"
                                        << "0.125"
                                        << "123450 13";
        QTest::newRow("due not a number") << ""
                                          << "abc"
                                          << "10" << notNumeric;
        // An amount is the number the text begins with, so 12abc counts as 12.00. A text that
        // begins with no number, such as F below, refuses the line even when the other amount is
        // good.
        QTest::newRow("received then text") << ""
                                            << "10"
                                            << "12abc"
                                            << "1000 1200";
        QTest::newRow("received not a number") << ""
                                               << "10"
                                               << "F" << notNumeric;
        // The kind is checked before the amounts are judged, so the bad amount goes unmentioned.
        QTest::newRow("a forecast line first") << "A"
                                               << "abc"
                                               << "10" << kNotManualLineMessage;
    }
    void manualLineAmounts()
    {
        QFETCH(QString, type1);
        QFETCH(QString, due);
        QFETCH(QString, received);
        // Period and label are valid in each row, which leaves the kind and the amounts as the
        // possible causes of a refusal.
        const ManualLineCheck c =
            CheckManualLine(type1, typedLine("1997", "5", "x", due, received));
        QTEST(c.refusal.isEmpty()
                  ? QStringLiteral("%1 %2").arg(c.due.cents()).arg(c.received.cents())
                  : c.refusal,
              "result");
    }

    void manualLines()
    {
        RentCycleData data;
        data.addJournalLines(kLines);
        const ReferenceFileLookups lookups = ReferenceFileLookups::read();
        // The lot brings the address and the owner from the reference files. SaveManualLine()
        // writes them into the journal line, as the checks on prop_nom and adr2 below show.
        const JournalLot lot = lookups.journalLot("A102");
        const QString martin = choice("MARTIN Anne", "1996/01 1997/06");
        auto db = data.open();
        // The label is longer than the 60 characters that are stored, so the line read back must
        // hold just the first 60.
        const QString longLabel = QString(70, u'x');
        const RowOutcome added =
            SaveManualLine(*db, std::nullopt, "A102", martin, lot,
                           typedLine(" 1997", "5 ", longLabel, "12,5", ""), rctest::kNow);
        QCOMPARE(added.status, RowOutcome::Status::Saved);
        // The connection is closed before the fixture reads the table back, and opened again for
        // the next change.
        db.reset();
        QVariantMap row = data.rows("journal").last();
        // The check of the key makes sure that the last row is indeed the one just added, on which
        // the comparisons below rely.
        QCOMPARE(row["cleunik"].toLongLong(), added.key);
        QCOMPARE(row["type1"].toString(), QString("D"));
        // A typed line has a single blank as second type and no receipt key, null rather than 0.
        // This sets it apart from forecast and payment lines, whose second type tells what they
        // cover.
        QCOMPARE(row["type2"].toString(), QString(" "));
        QCOMPARE(row["code"].toString(), QString("A102"));
        QCOMPARE(row["nomlocat"].toString(), Pad("MARTIN Anne", 30));
        QCOMPARE(row["annee"].toInt(), 1997);
        QCOMPARE(row["mois"].toInt(), 5);
        QCOMPARE(row["libelle"].toString(), QString(60, u'x'));
        QCOMPARE(row["appel"].toDouble(), 12.5);
        QCOMPARE(row["encaissement"].toDouble(), 0.0);
        QCOMPARE(row["pointage"].toInt(), 0);
        QVERIFY(row["clerecette"].isNull());
        QCOMPARE(row["date"].toString(), QString("15/05/1997 10:30:00"));
        QCOMPARE(row["prop_nom"].toString(), Pad(QString::fromUtf8("Bernard, Léa"), 30));
        QCOMPARE(row["adr2"].toString(), Pad(QString::fromUtf8("3ème étage"), 30));

        db = data.open();
        // The change replaces the typed fields as a whole: the due amount of 12.5 falls to 0
        // because its cell is now empty. An empty label is stored as one blank.
        const RowOutcome changed =
            SaveManualLine(*db, added.key, "A102", martin, lot,
                           typedLine("1997", "6", "", "", "40"), rctest::kNow);
        QCOMPARE(changed.status, RowOutcome::Status::Saved);
        db.reset();
        row = data.rows("journal").last();
        QCOMPARE(row["mois"].toInt(), 6);
        QCOMPARE(row["libelle"].toString(), QString(" "));
        QCOMPARE(row["appel"].toDouble(), 0.0);
        QCOMPARE(row["encaissement"].toDouble(), 40.0);
        // One line more than kLines: the change reused the row and did not add another.
        QCOMPARE(data.count("journal"), kLines.size() + 1);

        db = data.open();
        QCOMPARE(DeleteAccountLine(*db, added.key).status, RowOutcome::Status::Saved);
        // Once the line is gone, a second deletion and a change under its key both report
        // NotFound. The final count proves that the failed change did not insert the line again.
        QCOMPARE(DeleteAccountLine(*db, added.key).status, RowOutcome::Status::NotFound);
        QCOMPARE(SaveManualLine(*db, added.key, "A102", martin, lot, typedLine("1997", "6"),
                                rctest::kNow)
                     .status,
                 RowOutcome::Status::NotFound);
        db.reset();
        QCOMPARE(data.count("journal"), kLines.size());
    }

    // Forecast and payment lines are neither changed nor deleted; a refused
    // line leaves the stored one as it was.
    void refusedEdits_data()
    {
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        // "change" sends valid texts, so the kind of the line is the one thing that can refuse it.
        // "year" and "month" spoil one field of a line that may otherwise be changed.
        QTest::newRow("change a forecast") << "durand due May"
                                           << "change" << kNotManualLineMessage;
        QTest::newRow("change a payment") << "durand paid June"
                                          << "change" << kNotManualLineMessage;
        QTest::newRow("delete a forecast") << "durand due May"
                                           << "delete" << kNotManualLineMessage;
        QTest::newRow("delete a payment") << "durand paid June"
                                          << "delete" << kNotManualLineMessage;
        QTest::newRow("typed line, bad year") << "durand typed"
                                              << "year" << kRentYearRefused;
        QTest::newRow("typed line, bad month") << "durand typed"
                                               << "month" << kRentMonthRefused;
    }
    void refusedEdits()
    {
        QFETCH(QString, libelle);
        QFETCH(QString, action);
        QFETCH(QString, message);
        RentCycleData data;
        data.addJournalLines(kLines);
        const qint64 key = keysOf(data, {libelle}).value(0);
        // Whole rows are kept, not just labels, so that an altered amount, date or matching number
        // would show in the comparison at the end.
        const QList<QVariantMap> before = data.rows("journal");
        auto db = data.open();
        const JournalLot lot = ReferenceFileLookups::read().journalLot("A101");
        RowOutcome o;
        // A deletion needs no texts. The other actions share one call in which "year" puts 1979
        // and "month" puts 13 in place of the good value.
        if (action == "delete")
            o = DeleteAccountLine(*db, key);
        else
            o = SaveManualLine(
                *db, key, "A101", choice("DURAND Paul"), lot,
                typedLine(action == "year" ? QStringLiteral("1979") : QStringLiteral("1997"),
                          action == "month" ? QStringLiteral("13") : QStringLiteral("5")),
                rctest::kNow);
        QCOMPARE(o.status, RowOutcome::Status::Refused);
        QCOMPARE(o.message, message);
        db.reset();
        QCOMPARE(data.rows("journal"), before);
    }

    void selectionSums_data()
    {
        QTest::addColumn<QList<double>>("due");
        QTest::addColumn<QList<double>>("received");
        QTest::addColumn<bool>("proposed");
        QTest::addColumn<QString>("dueText");
        // Matching is proposed when the two sides are equal to the cent: 300 + 200 makes the 500
        // due.
        QTest::newRow("500 against 300 + 200")
            << QList<double>{500} << QList<double>{300, 200} << true << "     500,00";
        QTest::newRow("500 against 499,99")
            << QList<double>{500} << QList<double>{499.99} << false << "     500,00";
        // The binary sums differ in their last digits, so the comparison has to work on rounded
        // amounts and not on the raw doubles.
        QTest::newRow("0,10 + 0,20 against 0,30")
            << QList<double>{0.1, 0.2} << QList<double>{0.3} << true << "       0,30";
        QTest::newRow("payments only")
            << QList<double>{} << QList<double>{300} << false << "       0,00";
        // Zero equals zero here, yet nothing may be proposed for an empty selection.
        QTest::newRow("nothing selected")
            << QList<double>{} << QList<double>{} << false << "       0,00";
        // Rounded to floats, both amounts would be 1234567.875 and look equal. The missing cent is
        // seen only if the sums keep more digits than that.
        QTest::newRow("large sums one cent apart")
            << QList<double>{1234567.88} << QList<double>{1234567.89} << false << "1234 567,88";
        // Ten times 0.1 added up as doubles gives 0.9999999999999999, which must still match 1,00.
        QTest::newRow("ten lines of 0,10 against 1,00")
            << QList<double>(10, 0.1) << QList<double>{1} << true << "       1,00";
        QTest::newRow("a cancellation in the due column")
            << QList<double>{3000, 3000} << QList<double>{6000} << true << "   6 000,00";
    }
    void selectionSums()
    {
        QFETCH(QList<double>, due);
        QFETCH(QList<double>, received);
        QFETCH(bool, proposed);
        QFETCH(QString, dueText);
        QList<LineAmounts> lines;
        // A line carries its amount on one side and 0 on the other, as a forecast or a payment
        // does.
        for (double d : due)
            lines.append({d, 0});
        for (double r : received)
            lines.append({0, r});
        const SelectionSums s = SumSelection(lines);
        QCOMPARE(s.proposesMatching, proposed);
        QCOMPARE(s.dueText, dueText);
        // The text must fill exactly 11 characters, also for 1234 567,88, which leaves no blank in
        // front.
        QCOMPARE(s.dueText.size(), 11);
    }

    // The next number is above both the counter and every number the journal
    // holds: a PV.INI older than RECETTES.MDB (lost, put back, copied) must
    // not give a number again.
    void matching_data()
    {
        QTest::addColumn<QString>("counter"); // PV.INI's NumLettr; empty: no file
        QTest::addColumn<int>("stored");      // another tenant's lines matched with this number
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        // The counter 6 is above the highest number in the journal, April's 3, so the next is 7.
        // The message pads numbers to three digits, and longer ones are written in full.
        QTest::newRow("6 gives 7")
            << "6" << 0 << 7 << "Le lettrage 007 s'est effectué correctement";
        // Without PV.INI the journal alone decides: 3 is its highest number, so 4 follows.
        QTest::newRow("no PV.INI, April matched with 3")
            << "" << 0 << 4 << "Le lettrage 004 s'est effectué correctement";
        QTest::newRow("beyond three digits")
            << "1233" << 0 << 1234 << "Le lettrage 1234 s'est effectué correctement";
        // The counter would give 7, but 41 is in use in the journal, so the number must be 42.
        QTest::newRow("PV.INI older than the journal")
            << "6" << 41 << 42 << "Le lettrage 042 s'est effectué correctement";
        QTest::newRow("no PV.INI, another tenant matched")
            << "" << 41 << 42 << "Le lettrage 042 s'est effectué correctement";
        QTest::newRow("counter above the journal")
            << "41" << 12 << 42 << "Le lettrage 042 s'est effectué correctement";
        // The matching number holds 32 bits: 32,767 is not the last one.
        QTest::newRow("999 gives 1000")
            << "999" << 0 << 1000 << "Le lettrage 1000 s'est effectué correctement";
        QTest::newRow("past 16 bits")
            << "32767" << 0 << 32768 << "Le lettrage 32768 s'est effectué correctement";
        QTest::newRow("journal past 16 bits")
            << "" << 40000 << 40001 << "Le lettrage 40001 s'est effectué correctement";
    }
    void matching()
    {
        QFETCH(QString, counter);
        QFETCH(int, stored);
        QFETCH(int, number);
        QFETCH(QString, message);
        RentCycleData data;
        data.addJournalLines(kLines);
        // These payments of 3000 and 200 balance the May rent and provisions, 3000 + 200, so two
        // dues and two payments are matched at once.
        data.addJournalLines({"A101|1997|5|DURAND Paul|P|L|durand paid May 1|0|3000|0",
                              "A101|1997|5|DURAND Paul|P|C|durand paid May 2|0|200|0"});
        // The higher number sits on another lot and tenant, which proves that the search for the
        // highest covers the whole journal and not just the account shown.
        if (stored > 0)
            data.addJournalLines(
                {"B201|1997|4|BLANC Luc|A|L|blanc matched|800|0|" + QString::number(stored),
                 "B201|1997|4|BLANC Luc|P|L|blanc paid|0|800|" + QString::number(stored)});
        // An empty counter means that the file is not created, which is not the same case as a
        // counter of 0.
        if (!counter.isEmpty())
            pvtest::writeBytes(data.file("PV.INI"),
                               "[Pravelle]\r\nNumLettr=" + counter.toUtf8() + "\r\n");
        const QStringList matched = {"durand due May", "durand due May provisions",
                                     "durand paid May 1", "durand paid May 2"};
        const QMap<QString, int> before = pointages(data);
        auto db = data.open();
        DbError error;
        // The highest number of the journal is read first and handed to RunMatching(), which sets
        // it against the counter in PV.INI and takes the number after the greater one.
        const int highest = HighestMatchingNumber(*db, &error);
        QVERIFY2(!error.isSet(), qPrintable(error.text));
        const MatchingResult r = RunMatching(*db, keysOf(data, matched), highest);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.number, number);
        QCOMPARE(r.message, message);
        // The counter holds the number just given, not the next one to give.
        QCOMPARE(ReadSetting("Pravelle", "NumLettr", "0"), QString::number(number));
        // The map starts from the state before and changes the four matched lines alone, so a
        // number written to some other line makes the comparison fail.
        QMap<QString, int> expected = before;
        for (const QString& l : matched)
            expected[l] = number;
        QCOMPARE(pointages(data), expected);

        // The matched lines leave the unmatched view and show in the full one.
        AccountSelection s;
        s.lotCode = "A101";
        s.tenantLine = choice("DURAND Paul");
        QCOMPARE(labels(*db, AccountViewSource(s)),
                 QStringList({"durand typed", "durand due June", "durand paid June"}));
        s.includeMatched = true;
        // Eight lines: the three still unmatched, the four just matched and April's.
        QCOMPARE(labels(*db, AccountViewSource(s)).size(), 8);
    }

    // A matching the stored lines do not allow writes nothing, not even the counter.
    void matchingRefused_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("why");
        // 200 due against 3000 received.
        QTest::newRow("not balanced")
            << QStringList{"durand due May provisions", "durand paid June"}
            << "ne s'équilibrent pas";
        // The two lines balance, 3000 on each side, so the existing number on April's line is the
        // sole reason to refuse.
        QTest::newRow("already matched")
            << QStringList{"durand matched April", "durand paid June"} << "déjà lettrée";
        QTest::newRow("payments only") << QStringList{"durand paid June"} << "ne s'équilibrent pas";
        QTest::newRow("nothing") << QStringList{} << "Aucune écriture";
    }
    void matchingRefused()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, why);
        RentCycleData data;
        data.addJournalLines(kLines);
        // The counter is set to 6 so that the last check can tell an untouched counter from one
        // moved to 7.
        pvtest::writeBytes(data.file("PV.INI"), "[Pravelle]\r\nNumLettr=6\r\n");
        const QMap<QString, int> before = pointages(data);
        // The 3 is the highest matching number in kLines, passed by hand in place of a call to
        // HighestMatchingNumber().
        const MatchingResult r = RunMatching(*data.open(), keysOf(data, selected), 3);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(why), qPrintable(r.message));
        QVERIFY(r.message.endsWith(QString::fromUtf8("rien n'a été lettré.")));
        QCOMPARE(pointages(data), before);
        QCOMPARE(ReadSetting("Pravelle", "NumLettr", "0"), QString("6"));
    }

    void matchingOfAVanishedLine()
    {
        RentCycleData data;
        data.addJournalLines(kLines);
        QList<qint64> keys = keysOf(data, {"durand due June", "durand paid June"});
        // Forecast and payment lines cannot be deleted, so a vanished line has to be imitated by a
        // key that no row has, 9999. The two real keys balance, which leaves the missing line as
        // the reason for the refusal.
        QVERIFY(DeleteAccountLine(*data.open(), keys[0]).status == RowOutcome::Status::Refused);
        keys.append(9999);
        const MatchingResult r = RunMatching(*data.open(), keys, 3);
        QVERIFY(!r.ok);
        QVERIFY(r.message.contains("n'existe plus"));
        // The lines are checked before a number is taken, so a refusal at this stage does not even
        // create the file.
        QVERIFY(!QFile::exists(data.file("PV.INI")));
    }

    // The number is taken before the lines are written: a failure leaves a
    // gap in the numbers, never a line matched.
    void matchingNumberBeyondTheField()
    {
        RentCycleData data;
        data.addJournalLines(kLines);
        // 2147483647 is the largest value of a signed 32-bit integer, so the next number no longer
        // fits the matching number. The two June lines balance, and the failure can come from the
        // number alone.
        pvtest::writeBytes(data.file("PV.INI"), "[Pravelle]\r\nNumLettr=2147483647\r\n");
        const QMap<QString, int> before = pointages(data);
        const MatchingResult r =
            RunMatching(*data.open(), keysOf(data, {"durand due June", "durand paid June"}), 3);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.startsWith(QString::fromUtf8("Le lettrage n'a pas pu être enregistré")),
                 qPrintable(r.message));
        QCOMPARE(pointages(data), before);
        // The counter has moved on although no line was written, because the number is saved
        // first. The file's own text is checked as well, to make sure that the value was not cut
        // to 32 bits on the way.
        QCOMPARE(ReadSetting("Pravelle", "NumLettr", "0"), QString("2147483648"));
        QVERIFY(ini(data).contains("NumLettr=2147483648"));
    }

    // A matching undone from any of its lines: the lines of that lot and
    // tenant with its number, and no other, become unmatched again.
    void undoMatching_data()
    {
        QTest::addColumn<QString>("chosen"); // the libellé of the line chosen
        QTest::addColumn<QStringList>("undone");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("message");
        const QStringList april = {"durand matched April", "durand paid April"};
        // Either line of the pair, the forecast or the payment, must lead to the same group,
        // question and message.
        for (const char* chosen : {"durand matched April", "durand paid April"})
            QTest::newRow(chosen) << chosen << april
                                  << QString::fromUtf8(
                                         "Confirmez-vous l'annulation du lettrage 003 ? Ses 2 "
                                         "écritures redeviendront non lettrées.")
                                  << QString::fromUtf8(
                                         "Le lettrage 003 a été annulé : ses 2 écritures ne sont "
                                         "plus lettrées");
        // A group of one line takes the singular in both texts. Its number has five digits and
        // appears without padding, unlike 003.
        QTest::newRow("one line alone")
            << "martin matched alone" << QStringList{"martin matched alone"}
            << QString::fromUtf8("Confirmez-vous l'annulation du lettrage 40000 ? Son écriture "
                                 "redeviendra non lettrée.")
            << QString::fromUtf8("Le lettrage 40000 a été annulé : son écriture n'est plus "
                                 "lettrée");
    }
    void undoMatching()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, undone);
        QFETCH(QString, question);
        QFETCH(QString, message);
        RentCycleData data;
        data.addJournalLines(kLines);
        // The payment completes April's matching 3. The next three lines carry the same number
        // under another lot, another tenant or both, so a search by number alone would undo them
        // too.
        data.addJournalLines({"A101|1997|4|DURAND Paul|P|L|durand paid April|0|3000|3",
                              // the same number elsewhere (an old journal): not this matching
                              "B201|1997|4|BLANC Luc|A|L|blanc matched 3|800|0|3",
                              "A102|1997|4|MARTIN Anne|A|L|martin matched 3|800|0|3",
                              "A101|1997|4|ANCIEN Jean|A|L|former tenant matched 3|800|0|3",
                              "A102|1997|3|MARTIN Anne|D| |martin matched alone|0|0|40000"});
        pvtest::writeBytes(data.file("PV.INI"), "[Pravelle]\r\nNumLettr=40000\r\n");
        const QMap<QString, int> before = pointages(data);
        auto db = data.open();
        DbError error;
        // The group is found from the key of one line and then handed to the question and to the
        // undoing, so the user confirms the very lines that will change.
        const MatchingGroup group = MatchingOfLine(*db, keysOf(data, {chosen}).value(0), &error);
        QVERIFY2(!error.isSet(), qPrintable(error.text));
        QCOMPARE(group.keys.size(), undone.size());
        QCOMPARE(UndoMatchingQuestion(group), question);
        const MatchingResult r = UndoMatching(*db, group);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.message, message);
        // The lines of the group go back to 0, and the strangers with number 3 must keep theirs.
        QMap<QString, int> expected = before;
        for (const QString& l : undone)
            expected[l] = 0;
        QCOMPARE(pointages(data), expected);
        // The counter stays: the number is never given again.
        QCOMPARE(ReadSetting("Pravelle", "NumLettr", "0"), QString("40000"));
        // Undone lines show in the unmatched view again.
        AccountSelection s;
        s.lotCode = "A101";
        s.tenantLine = choice("DURAND Paul");
        // The selection is DURAND's account, so the check makes sense for his lines and is passed
        // over for MARTIN's.
        if (chosen.startsWith("durand"))
            QVERIFY(labels(*db, AccountViewSource(s)).contains("durand paid April"));
    }

    // Nothing to undo, or lines changed since they were read: nothing written.
    void undoMatchingRefused_data()
    {
        QTest::addColumn<QStringList>("lines"); // the group's lines, by libellé
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("why");
        // Number 0 means unmatched, so there is no matching to undo even though the group has a
        // line. The next row is the opposite case, a number without lines.
        QTest::newRow("an unmatched line") << QStringList{"durand due June"} << 0 << "Aucune";
        QTest::newRow("no line") << QStringList{} << 3 << "Aucune";
        // The first line is unmatched in the transaction before the second is read.
        QTest::newRow("a line matched otherwise since")
            << QStringList{"durand matched April", "durand due June"} << 3 << "ne porte plus";
        // The first line is good and the second no longer exists, so the failure comes after part
        // of the group has been handled.
        QTest::newRow("a line gone")
            << QStringList{"durand matched April", "vanished"} << 3 << "n'existe plus";
    }
    void undoMatchingRefused()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, number);
        QFETCH(QString, why);
        RentCycleData data;
        data.addJournalLines(kLines);
        const QMap<QString, int> before = pointages(data);
        // The group is filled by hand instead of by MatchingOfLine(), which would not return such
        // a mixture. It stands for a group read earlier whose lines have changed since.
        MatchingGroup group;
        group.number = number;
        // The keys keep the order of the list, which matters: the good line has to come before the
        // bad one for the rollback to be tested.
        for (const QString& l : lines)
            group.keys.append(l == "vanished" ? 9999 : keysOf(data, {l}).value(0));
        const MatchingResult r = UndoMatching(*data.open(), group);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(why), qPrintable(r.message));
        QVERIFY(r.message.endsWith(QString::fromUtf8("le lettrage n'a pas été annulé.")));
        // April's line must carry 3 again. Had the transaction kept its first update, that line
        // would now read 0.
        QCOMPARE(pointages(data), before);
    }

    void matchingOfAnUnmatchedOrVanishedLine()
    {
        RentCycleData data;
        data.addJournalLines(kLines);
        auto db = data.open();
        // A line with number 0 and a key without a row give the same empty group, which
        // UndoMatching() answers with a refusal, so a caller need not tell the two apart.
        for (qint64 key : {keysOf(data, {"durand due June"}).value(0), qint64(9999)}) {
            const MatchingGroup group = MatchingOfLine(*db, key);
            QCOMPARE(group.number, 0);
            QVERIFY(group.keys.isEmpty());
        }
    }
};

PV_TEST_MAIN(TestTenantAccount)
#include "tst_tenantaccount.moc"
