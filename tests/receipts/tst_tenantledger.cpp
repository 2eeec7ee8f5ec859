/*
 * Checks the tenant account computation against a table of small tenancies, each holding ledger
 * lines, optional payment notes and a date to look from. The helpers build the facts from amounts
 * in euros, and ComputeTenantLedger turns them into a ledger. The text functions then flatten that
 * ledger into short strings, so a row states its expected result in readable form and a failure
 * shows which figure moved. Amounts are whole cents throughout and become euros only in those
 * strings. One further test covers cancellations whose payment is absent, which the table's
 * strings do not show.
 */
#include "TestSupport.h"

#include "receipts/TenantLedger.h"

using namespace pv;

// Qt Test stores table values through Qt's meta-type system, so a type used as a column is
// declared to it. The macro specialises a Qt template, which is why it stands at global scope,
// ahead of the namespaces and of the first use in a column.
Q_DECLARE_METATYPE(pv::TenantLedgerFacts)

namespace {

// Lets rows be written in euros while the ledger is compared in cents.
qint64 euros(double amount)
{
    // Rounding matters because a decimal amount is rarely exact in binary: 19.99 * 100 comes out
    // just under 1999, and plain truncation would lose a cent.
    return qRound64(amount * 100);
}

// Common builder behind the four shorthands below; they differ only in the kind and in which of
// due and received carries the amount. A receipt of 0 means the line belongs to no receipt. The
// month must be a real one, since the period is dereferenced without a check.
LedgerLine line(LedgerLineKind kind, int year, int month, double due, double received,
                qint64 receipt = 0)
{
    // Shared by all rows, so keys keep growing over the whole run and only their relative order
    // carries meaning. Rows list their lines in braces, which C++ evaluates left to right; the
    // same calls passed as ordinary function arguments would have no guaranteed order.
    static qint64 written = 0; // the order lines are written in
    LedgerLine l{.month = *Period::of(year, month)};
    l.kind = kind;
    l.due = euros(due);
    l.received = euros(received);
    l.receiptKey = receipt;
    l.key = ++written;
    return l;
}

// The rent asked for a month: an amount due, nothing received and no receipt.
LedgerLine called(int year, int month, double amount)
{
    return line(LedgerLineKind::Forecast, year, month, amount, 0);
}

// A receipt's payment line (its period is the line's month).
LedgerLine paid(qint64 receipt, int year, int month, double amount)
{
    // A negative amount takes back an earlier payment of the same receipt: 500 then -500 nets to
    // 0, and the receipt is expected to vanish from the results.
    return line(LedgerLineKind::Payment, year, month, 0, amount, receipt);
}

// A cancellation with AppelAnnulNeg off: the amount in `appel`.
LedgerLine cancelled(qint64 receipt, int year, int month, double amount)
{
    // The amount sits in due, yet it must not raise what the month calls. In "a receipt changed",
    // 500 received, 500 cancelled and 300 received leave 300 paid, while January still calls 500.
    return line(LedgerLineKind::Payment, year, month, amount, 0, receipt);
}

// Either side may be negative, and the sign moves the amount across. In the "typed lines" row, 30
// due and -40 received make February call 70; March's -25 due then acts as money in and brings
// February's 70 down to 45.
LedgerLine typed(int year, int month, double due, double received)
{
    return line(LedgerLineKind::Typed, year, month, due, received);
}

// Periods are given as year/month text. Rows where the tenant is still there use "9999/99" as the
// exit, and their months run up to the date asked for.
TenantLedgerFacts tenancy(const QString& entry, const QString& exit, const QList<LedgerLine>& lines)
{
    TenantLedgerFacts f;
    f.tenancy = TenancyKey::of(u"A101", u"DURAND Paul");
    f.entry = Period::fromRecordText(entry);
    f.exit = Period::fromRecordText(exit);
    f.lines = lines;
    return f;
}

// Takes the facts by value and returns them, so calls can be nested to note several receipts, as
// the first row does for receipts 1 and 2.
TenantLedgerFacts withNote(TenantLedgerFacts f, qint64 receipt, const QDate& paidOn,
                           const QString& paysMonth = QString())
{
    PaymentNote n;
    // An invalid date leaves paidOn as PaymentNote sets it up, instead of storing a date that
    // cannot be compared.
    if (paidOn.isValid())
        n.paidOn = paidOn;
    n.paysMonth = Period::fromRecordText(paysMonth);
    f.notes.insert(receipt, n);
    return f;
}

// Writes cents as euros: 50000 gives "500", 2050 gives "20.50", -50 gives "-0.50".
QString amount(qint64 cents)
{
    // The sign is taken before the division, because -50 / 100 is 0 in integer arithmetic and the
    // minus would be lost.
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    cents = std::abs(cents);
    // Cents are padded to two digits, so 5 reads "0.05" and not "0.5".
    return cents % 100 == 0 ? sign + QString::number(cents / 100)
                            : sign + QStringLiteral("%1.%2")
                                         .arg(cents / 100)
                                         .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// "02/2024 500 paid 200 left 300 balance -300": a month row.
QStringList monthTexts(const TenantLedger& l)
{
    QStringList out;
    for (const LedgerMonthRow& r : l.months)
        out << QStringLiteral("%1 %2 paid %3 left %4 balance %5")
                   .arg(r.month.text(), amount(r.called), amount(r.paid), amount(r.remaining),
                        amount(r.balance));
    return out;
}

// "R7 01/2024:200>300 credit 0": a receipt, the months it paid with what each
// still owed once it was set, and what it left as credit.
QStringList receiptTexts(const TenantLedger& l)
{
    QStringList out;
    for (const LedgerPayment& p : l.payments) {
        // Money from typed lines is skipped here but still shows in the months' paid figures. That
        // is why some rows expect an empty receipt list beside a month that was paid.
        if (p.source != LedgerPayment::Source::Receipt)
            continue;
        QString t = QStringLiteral("R%1").arg(p.key);
        for (const LedgerAllocation& a : p.allocations)
            t += QStringLiteral(" %1:%2>%3")
                     .arg(a.month.text(), amount(a.amount), amount(a.remainingAfter));
        // The credit is written even when no month was paid, giving "R4 credit 500".
        out << t + QStringLiteral(" credit ") + amount(p.credited);
    }
    return out;
}

// Sums up the account on one line, with "-" when no month is unpaid. The four ages add up to the
// amount owed in each row, and the expected values fit an age counted from the first of the month:
// 1 January to 29 February 2024 is 59 days, so that debt falls in the second figure.
QString totalsText(const TenantLedger& l)
{
    return QStringLiteral("owed %1 credit %2 oldest %3 ages %4/%5/%6/%7")
        .arg(amount(l.owed), amount(l.credit),
             l.oldestUnpaid ? l.oldestUnpaid->text() : QStringLiteral("-"), amount(l.ageing.upTo30),
             amount(l.ageing.upTo60), amount(l.ageing.upTo90), amount(l.ageing.over90));
}

} // namespace

// Qt Test runs the private slots as tests and pairs ledger with ledger_data by name. Q_OBJECT
// inside a .cpp is also why the generated .moc is included at the end.
class TestTenantLedger : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // Each row streams its values in the order of the columns below. Paid and left follow where
    // the money was allocated, whereas the balance follows the month of the lines, so a month can
    // be fully paid and still show a negative balance.
    void ledger_data()
    {
        // The names must match those used by QFETCH and QTEST in ledger, which look columns up by
        // text at run time.
        QTest::addColumn<TenantLedgerFacts>("facts");
        QTest::addColumn<QDate>("asOf");
        QTest::addColumn<QStringList>("months");
        QTest::addColumn<QStringList>("receipts");
        QTest::addColumn<QString>("totals");

        QTest::newRow("one month paid in two parts")
            << withNote(withNote(tenancy("2024/01", "9999/99",
                                         {called(2024, 1, 500), paid(1, 2024, 1, 200),
                                          paid(2, 2024, 1, 300)}),
                                 1, QDate(2024, 1, 5)),
                        2, QDate(2024, 1, 20))
            << QDate(2024, 1, 31) << QStringList{"01/2024 500 paid 500 left 0 balance 0"}
            << QStringList{"R1 01/2024:200>300 credit 0", "R2 01/2024:300>0 credit 0"}
            << "owed 0 credit 0 oldest - ages 0/0/0/0";

        // Art. 1342-10: without a word from the tenant, the oldest debt first.
        QTest::newRow("two months behind then one payment")
            << withNote(tenancy("2024/01", "9999/99",
                                {called(2024, 1, 500), called(2024, 2, 500), called(2024, 3, 500),
                                 paid(9, 2024, 3, 500)}),
                        9, QDate(2024, 3, 10))
            << QDate(2024, 3, 31)
            << QStringList{"01/2024 500 paid 500 left 0 balance -500",
                           "02/2024 500 paid 0 left 500 balance -1000",
                           "03/2024 500 paid 0 left 500 balance -1000"}
            << QStringList{"R9 01/2024:500>0 credit 0"}
            << "owed 1000 credit 0 oldest 02/2024 ages 500/500/0/0";

        // Of the 600, 500 goes to February as told and the other 100 to January, leaving 400
        // there. January's balance stays at -500 because the money came in on a February line:
        // -500 - 500 + 600 = -400.
        QTest::newRow("the tenant says which month it pays")
            << withNote(
                   tenancy("2024/01", "9999/99",
                           {called(2024, 1, 500), called(2024, 2, 500), paid(4, 2024, 2, 600)}),
                   4, QDate(2024, 2, 3), "2024/02")
            << QDate(2024, 2, 29)
            << QStringList{"01/2024 500 paid 100 left 400 balance -500",
                           "02/2024 500 paid 500 left 0 balance -400"}
            << QStringList{"R4 02/2024:500>0 01/2024:100>400 credit 0"}
            << "owed 400 credit 0 oldest 01/2024 ages 0/400/0/0";

        // January takes 500 of the 700 and the remaining 200 goes to February, leaving 300. The
        // balance shows the same 200 as a surplus at the end of January.
        QTest::newRow("an overpayment carried to the next month")
            << tenancy("2024/01", "9999/99",
                       {called(2024, 1, 500), paid(3, 2024, 1, 700), called(2024, 2, 500)})
            << QDate(2024, 2, 15)
            << QStringList{"01/2024 500 paid 500 left 0 balance 200",
                           "02/2024 500 paid 200 left 300 balance -300"}
            << QStringList{"R3 01/2024:500>0 02/2024:200>300 credit 0"}
            << "owed 300 credit 0 oldest 02/2024 ages 300/0/0/0";

        // Same facts as the row above, seen from 31 January: February is neither listed nor
        // called, so the 200 stays as credit.
        QTest::newRow("an overpayment before the next month is called")
            << tenancy("2024/01", "9999/99",
                       {called(2024, 1, 500), paid(3, 2024, 1, 700), called(2024, 2, 500)})
            << QDate(2024, 1, 31) << QStringList{"01/2024 500 paid 500 left 0 balance 200"}
            << QStringList{"R3 01/2024:500>0 credit 200"}
            << "owed 0 credit 200 oldest - ages 0/0/0/0";

        // February was never generated: the rent history calls it.
        TenantLedgerFacts neverGenerated =
            tenancy("2024/01", "9999/99",
                    {called(2024, 1, 500), paid(5, 2024, 1, 500), paid(6, 2024, 2, 500)});
        // Keyed by the period's index and given in cents. It has to be filled in before the row
        // below streams its copy of the facts. February then owes 520.50 - 500 = 20.50.
        neverGenerated.rentHistoryCalls.insert(Period::of(2024, 2)->index(), euros(520.50));
        QTest::newRow("a month never generated")
            << neverGenerated << QDate(2024, 2, 20)
            << QStringList{"01/2024 500 paid 500 left 0 balance 0",
                           "02/2024 520.50 paid 500 left 20.50 balance -20.50"}
            << QStringList{"R5 01/2024:500>0 credit 0", "R6 02/2024:500>20.50 credit 0"}
            << "owed 20.50 credit 0 oldest 02/2024 ages 20.50/0/0/0";

        // Left at the end of February: nothing called after, the debt stays and ages.
        QTest::newRow("a tenant who left owing")
            << tenancy("2024/01", "2024/02",
                       {called(2024, 1, 500), called(2024, 2, 500), paid(7, 2024, 1, 500)})
            << QDate(2024, 6, 30)
            << QStringList{"01/2024 500 paid 500 left 0 balance 0",
                           "02/2024 500 paid 0 left 500 balance -500"}
            << QStringList{"R7 01/2024:500>0 credit 0"}
            << "owed 500 credit 0 oldest 02/2024 ages 0/0/0/500";

        // Changed from 500 to 300: the first lines, their cancellation, the new ones.
        QTest::newRow("a receipt changed")
            << tenancy("2024/01", "9999/99",
                       {called(2024, 1, 500), paid(8, 2024, 1, 500), cancelled(8, 2024, 1, 500),
                        paid(8, 2024, 1, 300)})
            << QDate(2024, 1, 31) << QStringList{"01/2024 500 paid 300 left 200 balance -200"}
            << QStringList{"R8 01/2024:300>200 credit 0"}
            << "owed 200 credit 0 oldest 01/2024 ages 200/0/0/0";

        // A receipt deleted (negative-payment form): it paid nothing, it owes nothing.
        QTest::newRow("a receipt deleted")
            << tenancy("2024/01", "9999/99",
                       {called(2024, 1, 500), paid(8, 2024, 1, 500), paid(8, 2024, 1, -500),
                        paid(9, 2024, 1, 500)})
            << QDate(2024, 1, 31) << QStringList{"01/2024 500 paid 500 left 0 balance 0"}
            << QStringList{"R9 01/2024:500>0 credit 0"} << "owed 0 credit 0 oldest - ages 0/0/0/0";

        // Only the cancellation is there (a receipt older than the journal):
        // no debt out of nothing.
        QTest::newRow("a cancellation without its payment")
            << tenancy("2024/01", "9999/99", {called(2024, 1, 500), cancelled(8, 2024, 1, 450)})
            << QDate(2024, 1, 31) << QStringList{"01/2024 500 paid 0 left 500 balance -500"}
            << QStringList{} << "owed 500 credit 0 oldest 01/2024 ages 500/0/0/0";

        // Typed lines count as typed in their month; money given back is owed back.
        QTest::newRow("typed lines")
            << tenancy("2024/01", "9999/99",
                       {called(2024, 1, 500), typed(2024, 1, 0, 500), typed(2024, 2, 30, 0),
                        typed(2024, 2, 0, -40), typed(2024, 3, -25, 0)})
            << QDate(2024, 3, 31)
            << QStringList{"01/2024 500 paid 500 left 0 balance 0",
                           "02/2024 70 paid 25 left 45 balance -70",
                           "03/2024 -25 paid 0 left 0 balance -45"}
            << QStringList{} << "owed 45 credit 0 oldest 02/2024 ages 0/45/0/0";

        // Not written by the program: a payment line of no receipt counts as typed.
        QTest::newRow("a payment line without its receipt")
            << tenancy("2024/01", "9999/99",
                       {called(2024, 1, 500), called(2024, 2, 500), paid(0, 2024, 2, 600)})
            << QDate(2024, 2, 29)
            << QStringList{"01/2024 500 paid 100 left 400 balance -500",
                           "02/2024 500 paid 500 left 0 balance -400"}
            << QStringList{} << "owed 400 credit 0 oldest 01/2024 ages 0/400/0/0";

        // The note's date decides here, not the line's month: the line is in January, but the
        // money came on 3 February, so on 31 January the receipt is not listed at all.
        QTest::newRow("a payment dated after the date does not count yet")
            << withNote(
                   tenancy("2024/01", "9999/99", {called(2024, 1, 500), paid(2, 2024, 1, 500)}), 2,
                   QDate(2024, 2, 3))
            << QDate(2024, 1, 31) << QStringList{"01/2024 500 paid 0 left 500 balance -500"}
            << QStringList{} << "owed 500 credit 0 oldest 01/2024 ages 500/0/0/0";

        // Said to pay March, paid in February: it waits for March, January stays owed.
        QTest::newRow("a payment for a month not called yet")
            << withNote(tenancy("2024/01", "9999/99",
                                {called(2024, 1, 500), called(2024, 2, 500), paid(3, 2024, 2, 500),
                                 paid(4, 2024, 2, 500)}),
                        4, QDate(2024, 2, 10), "2024/03")
            << QDate(2024, 2, 29)
            << QStringList{"01/2024 500 paid 500 left 0 balance -500",
                           "02/2024 500 paid 0 left 500 balance 0"}
            << QStringList{"R3 01/2024:500>0 credit 0", "R4 credit 500"}
            << "owed 500 credit 500 oldest 02/2024 ages 500/0/0/0";

        // Months from the entry, even without lines; a line before it adds its month.
        QTest::newRow("months from the entry to the date")
            << tenancy("2024/02", "9999/99", {typed(2023, 12, 0, 100), called(2024, 3, 500)})
            << QDate(2024, 3, 5)
            << QStringList{"12/2023 0 paid 0 left 0 balance 100",
                           "02/2024 0 paid 0 left 0 balance 100",
                           "03/2024 500 paid 100 left 400 balance -400"}
            << QStringList{} << "owed 400 credit 0 oldest 03/2024 ages 400/0/0/0";
    }

    void ledger()
    {
        QFETCH(TenantLedgerFacts, facts);
        QFETCH(QDate, asOf);
        // The date comes from the row and not from the clock, so the ages stay the same whenever
        // the test runs.
        const TenantLedger l = ComputeTenantLedger(facts, asOf);
        // QTEST compares with the current row's column and leaves the function on a mismatch, so a
        // wrong month hides the later checks for that row.
        QTEST(monthTexts(l), "months");
        QTEST(receiptTexts(l), "receipts");
        QTEST(totalsText(l), "totals");
        // The last running balance is the balance of the whole account.
        if (!l.months.isEmpty())
            QCOMPARE(l.months.last().balance, l.balance());
    }

    // The row with these same facts shows that the debt stays at 500; this looks at what is
    // reported about the cancellation itself.
    void ignoredCancellationsAreCounted()
    {
        const TenantLedger l = ComputeTenantLedger(
            tenancy("2024/01", "9999/99", {called(2024, 1, 500), cancelled(8, 2024, 1, 450)}),
            QDate(2024, 1, 31));
        // The figure is an amount in cents, 45000 here, not a number of cancellations. Looking up
        // receipt 8 must give nothing, as no payment of it exists.
        QCOMPARE(l.ignoredCancellations, euros(450));
        QVERIFY(!l.receipt(8));
    }
};

PV_TEST_MAIN(TestTenantLedger)
#include "tst_tenantledger.moc"
