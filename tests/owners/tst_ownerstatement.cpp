// The owner's statement of account: a worked month for two owners, one with
// two lots, to the cent; what is paid to the owner and what changed in a
// month already stated; the months a statement may take.

#include "TestSupport.h"

#include "owners/OwnerStatement.h"

using namespace pv;

namespace {

// The result of Period::of is dereferenced unchecked, which holds only because year and month are
// constants that form a real month.
Period may()
{
    return *Period::of(2025, 5);
}

// Takes cents, not euros: eur(65000) is 650,00.
Money eur(qint64 cents)
{
    return Money::fromCents(cents);
}

// Owner 01 has AB01 and AB02, owner 02 has CD01. Fees and their TVA are
// stored negative, deductions positive (the settings' defaults). One April
// receipt is outside the month; the locksmith of CD01 was entered before the
// owner was stored with the entries.
OwnerFacts workedFacts()
{
    // The owner each lot has now. StatementOwnerOf prefers the code stored with the entry and
    // falls back on this one when that code is blank, as for the locksmith of CD01, entered with
    // two spaces and counted for owner 02.
    const QHash<QString, QString> lotOwner{{"AB01", "01"}, {"AB02", "01"}, {"CD01", "02"}};
    const auto owner = [&](const QString& lot, const QString& entered) {
        return StatementOwnerOf(entered, lotOwner.value(lot));
    };
    OwnerFacts f;
    f.lotAddresses = {
        {"AB01", "12 rue des Lilas"}, {"AB02", "12 rue des Lilas"}, {"CD01", "3 place du Marché"}};
    // After the month come four sums that add up to what was received, then the fees and their
    // TVA. For AB01 that is 650 + 0 + 50 + 0 = 700 received, with fees of 45,50 and TVA of 9,10
    // stored negative.
    f.receipts = {
        {owner("AB01", "01"), "AB01", may(), eur(65000), eur(0), eur(5000), eur(0), eur(-4550),
         eur(-910)},
        // A correction of -20 on the miscellaneous sum.
        {owner("AB02", "01"), "AB02", may(), eur(48000), eur(0), eur(3000), eur(-2000), eur(-3360),
         eur(-672)},
        {owner("AB02", "01"), "AB02", *Period::of(2025, 4), eur(48000), eur(0), eur(3000), eur(0),
         eur(-3360), eur(-672)},
        {owner("CD01", "02"), "CD01", may(), eur(80000), eur(2000), eur(6000), eur(0), eur(-5600),
         eur(-1120)},
    };
    // The amount comes first, then its TVA, and a statement counts both: the plumber is 120 + 12 =
    // 132.
    f.expenses = {
        {owner("AB02", "01"), "AB02", may(), "Plombier : fuite", eur(12000), eur(1200)},
        {owner("CD01", "  "), "CD01", may(), "Serrurier", eur(25000), eur(0)},
    };
    // The last field tells a receipt (true) from a deduction (false). Both are stored positive
    // here, yet the 35 raises the net and the 15 lowers it.
    f.items = {
        {owner("AB01", "01"), "AB01", may(), "Remboursement assurance", eur(3500), true},
        {owner("AB02", "01"), "AB02", may(), "Frais de dossier", eur(1500), false},
    };
    return f;
}

// Narrows the facts to one owner, then to May, and only then adds them up. The signs must match
// the way workedFacts() stores its amounts, which the default does.
PeriodFigures figuresOf(const QString& ownerCode, const AmountSigns& signs = {})
{
    return ComputePeriodFigures(FactsWithin(FactsOfOwner(workedFacts(), ownerCode), may(), may()),
                                signs);
}

// A statement of owner 01 as it was printed, dated two days after the first of the month following
// `to`: one that ends in April 2025 is printed on 03/05/2025, the date the refusals below quote.
// The balance is left for the caller to set.
PrintedStatement printed(qint64 key, const Period& from, const Period& to, qint64 netCents,
                         qint64 regularisationCents = 0)
{
    PrintedStatement s;
    s.key = key;
    s.ownerCode = "01";
    s.from = from;
    s.to = to;
    s.net = eur(netCents);
    s.regularisation = eur(regularisationCents);
    s.printed = to.firstDay().addMonths(1).addDays(2);
    return s;
}

} // namespace

// There is no shared member and no setUp(): tests that need entries take a fresh copy from
// workedFacts(), so one may alter its copy without disturbing another.
class OwnerStatementTest : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // One row a lot of an owner, then the owner's total (lot "").
    void workedMonth_data()
    {
        // Fees, TVA and expenses are expected positive and are taken off, whatever sign they were
        // stored with; items keep their sign and are added. So net = received - fees - feesTva -
        // expenses + items.
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("lot");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("fees");
        QTest::addColumn<qint64>("feesTva");
        QTest::addColumn<qint64>("expenses");
        QTest::addColumn<qint64>("items");
        QTest::addColumn<qint64>("net");
        // 650 + 50 - 45,50 - 9,10 + 35
        QTest::newRow("01 AB01") << "01"
                                 << "AB01" << qint64(70000) << qint64(4550) << qint64(910)
                                 << qint64(0) << qint64(3500) << qint64(68040);
        // 480 + 30 - 20 - 33,60 - 6,72 - (120 + 12) - 15
        QTest::newRow("01 AB02") << "01"
                                 << "AB02" << qint64(49000) << qint64(3360) << qint64(672)
                                 << qint64(13200) << qint64(-1500) << qint64(30268);
        // Each column is the sum of the two lots above, the net being 680,40 + 302,68 = 983,08.
        // Later tests use this 98308 again.
        QTest::newRow("01 total") << "01"
                                  << "" << qint64(119000) << qint64(7910) << qint64(1582)
                                  << qint64(13200) << qint64(2000) << qint64(98308);
        // 800 + 20 + 60 - 56 - 11,20 - 250
        QTest::newRow("02 CD01") << "02"
                                 << "CD01" << qint64(88000) << qint64(5600) << qint64(1120)
                                 << qint64(25000) << qint64(0) << qint64(56280);
        // With a single lot the total must equal that lot's row.
        QTest::newRow("02 total") << "02"
                                  << "" << qint64(88000) << qint64(5600) << qint64(1120)
                                  << qint64(25000) << qint64(0) << qint64(56280);
    }
    void workedMonth()
    {
        QFETCH(QString, owner);
        QFETCH(QString, lot);
        const PeriodFigures figures = figuresOf(owner);
        StatementLot line;
        if (lot.isEmpty()) {
            // The total is compared in two ways: net() of the figures must agree with net() of the
            // summed line.
            line = figures.total();
            QCOMPARE(figures.net(), line.net());
        } else {
            const auto it = std::find_if(figures.lots.begin(), figures.lots.end(),
                                         [&](const StatementLot& l) { return l.lotCode == lot; });
            QVERIFY(it != figures.lots.end());
            line = *it;
        }
        // QTEST compares with the column of that name in the current row and needs the same type,
        // hence cents as qint64 rather than Money.
        QTEST(line.received().cents(), "received");
        QTEST(line.fees.cents(), "fees");
        QTEST(line.feesTva.cents(), "feesTva");
        QTEST(line.expenses.cents(), "expenses");
        QTEST(line.items.cents(), "items");
        QTEST(line.net().cents(), "net");
    }

    void lotsAndDetailsOfEachOwner()
    {
        const PeriodFigures first = figuresOf("01");
        QCOMPARE(first.lots.size(), 2);
        QCOMPARE(first.lots[0].lotCode, "AB01");
        QCOMPARE(first.lots[0].address, "12 rue des Lilas");
        QCOMPARE(first.lots[1].lotCode, "AB02");
        QCOMPARE(first.lots[1].rents, eur(48000)); // April's left out
        QCOMPARE(first.lots[1].other, eur(-2000));
        // The details are grouped by lot, not by kind: the item of AB01 comes before the expense
        // of AB02. The expense includes its TVA and the deduction has turned negative.
        const QList<StatementDetail> details{
            {"AB01", StatementDetail::Kind::Item, may(), "Remboursement assurance", eur(3500)},
            {"AB02", StatementDetail::Kind::Expense, may(), "Plombier : fuite", eur(13200)},
            {"AB02", StatementDetail::Kind::Item, may(), "Frais de dossier", eur(-1500)},
        };
        QCOMPARE(first.details, details);
        // Only the locksmith is left for owner 02, which shows that entries of owner 01 do not
        // leak in and that the blank owner code was resolved.
        const PeriodFigures second = figuresOf("02");
        QCOMPARE(second.lots.size(), 1);
        QCOMPARE(second.details.size(), 1);
        QCOMPARE(second.details[0].label, "Serrurier");
    }

    // Settings that store fees positive and deductions negative count the
    // same entries the same way once stored so.
    void signsOfTheSettings()
    {
        // The stored signs are turned round on a copy: fees of -45,50 become 45,50 and the
        // deduction of 15 becomes -15. Receipts stay as they are, since the settings' signs
        // concern fees and deductions only.
        OwnerFacts f = FactsOfOwner(workedFacts(), "01");
        for (OwnerReceiptFact& r : f.receipts) {
            r.fees = -r.fees;
            r.feesTva = -r.feesTva;
        }
        for (OwnerItemFact& i : f.items)
            if (!i.receipt)
                i.amount = -i.amount;
        // The signs passed must describe the facts as just changed. The result is then the same
        // net and the same lots as with the default way of storing.
        const PeriodFigures figures =
            ComputePeriodFigures(FactsWithin(f, may(), may()), AmountSigns{false, true});
        QCOMPARE(figures.net(), eur(98308));
        QCOMPARE(figures.lots, figuresOf("01").lots);
    }

    // The balance carried, the payments made up to the month's end, and
    // what changed since in a month printed.
    void balanceDue()
    {
        // The statement is filled in by hand, so that payments, regularisation and balance are
        // each checked apart from MakeOwnerStatement, which statementMade() covers.
        OwnerStatement s;
        s.ownerCode = "01";
        s.from = s.to = may();
        s.figures = figuresOf("01");
        s.previousBalance = eur(10000);
        // The last field is the key of the statement that already counts the payment, 0 when none
        // does.
        const QList<OwnerPayment> payments{
            {1, "01", QDate(2025, 5, 31), eur(90000), "Virement mai", 0},
            {2, "01", QDate(2025, 6, 2), eur(5000), "Virement juin", 0},
            {3, "01", QDate(2025, 4, 30), eur(70000), "Virement avril", 7}, // on statement 7
            {4, "01", QDate(2025, 5, 2), eur(-1000), "Virement rejeté", 0},
        };
        // Keeps what is on no statement yet and dated no later than the last day of May. Payment 2
        // is dated in June and payment 3 is on statement 7, so 1 and 4 remain: 900 - 10 = 890.
        s.payments = PaymentsFor(payments, may());
        QCOMPARE(s.payments.size(), 2);
        QCOMPARE(s.payments[0].key, 4); // by date
        QCOMPARE(s.payments[1].key, 1);
        QCOMPARE(s.paid(), eur(89000));
        // March printed with a net of 500; found 510 since, April took the
        // 10 as its regularisation with a net of 600. An expense of 50 then
        // entered in April: April now gives 550.
        const QList<PrintedStatement> before{
            printed(6, *Period::of(2025, 3), *Period::of(2025, 3), 50000),
            printed(7, *Period::of(2025, 4), *Period::of(2025, 4), 60000, 1000)};
        // The current nets stand in the same order as the printed statements. Each gives its
        // change since printing, and what was regularised already is taken off: (510 - 500) + (550
        // - 600) - 10 = -50. Without that last step the 10 of March would be paid twice.
        s.regularisation = RegularisationOf(before, {eur(51000), eur(55000)});
        QCOMPARE(s.regularisation, eur(-5000));
        // 100 - 50 + 983,08 - 890
        QCOMPARE(s.balance(), eur(14308));
        // The later of the two, April. The result is dereferenced, so the list must not be empty.
        QCOMPARE(LastPrinted(before)->key, 7);
    }

    // From every entry of the owners: May stated after April was printed,
    // April's plumber entered since.
    void statementMade()
    {
        OwnerFacts facts = workedFacts();
        // 40 plus 4 of TVA, so April's net falls by 44 after its statement was printed.
        facts.expenses << OwnerExpenseFact{"01",      "AB02",    *Period::of(2025, 4),
                                           "Vitrier", eur(4000), eur(400)};
        // 469,68 is exactly what April gives without the new expense (480 + 30 - 33,60 - 6,72), so
        // the glazier alone makes the difference.
        PrintedStatement april = printed(7, *Period::of(2025, 4), *Period::of(2025, 4), 46968);
        // This balance is what the May statement must carry over as its previous balance.
        april.balance = eur(2500);
        const QList<OwnerPayment> payments{
            {1, "01", QDate(2025, 5, 31), eur(90000), "Virement mai", 0}};
        // The facts are passed whole, with both owners and with April too: the call picks May of
        // owner 01 for the figures and needs April to work out the regularisation.
        const OwnerStatement s = MakeOwnerStatement("01", "MARTIN Jeanne", may(), may(), facts,
                                                    {april}, payments, AmountSigns{});
        QCOMPARE(s.net(), eur(98308));
        QCOMPARE(s.previousBalance, eur(2500));
        // April now: 480 + 30 - 33,60 - 6,72 - 44
        QCOMPARE(s.regularisation, eur(-4400));
        QCOMPARE(s.paid(), eur(90000));
        // 25 - 44 + 983,08 - 900
        QCOMPARE(s.balance(), eur(6408));
        QCOMPARE(s.figures.lots.size(), 2);
    }

    void periodRefused_data()
    {
        QTest::addColumn<QList<PrintedStatement>>("before");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("refusal"); // its beginning; "" none
        // The last statement ends in April, so the only month the next one may start with is
        // 05/2025.
        const QList<PrintedStatement> upToApril{
            printed(3, *Period::of(2025, 1), *Period::of(2025, 3), 0),
            printed(4, *Period::of(2025, 4), *Period::of(2025, 4), 0)};
        // With nothing printed before, any first month is taken, and the period may span several
        // months and a change of year.
        QTest::newRow("first statement") << QList<PrintedStatement>{} << "2024/12"
                                         << "2025/05"
                                         << "";
        QTest::newRow("runs on") << upToApril << "2025/05"
                                 << "2025/06"
                                 << "";
        // This period also leaves May out, yet the refusal expected is the one about the order of
        // the months, so that check must come before the one for gaps.
        QTest::newRow("backwards") << upToApril << "2025/06"
                                   << "2025/05"
                                   << "Le dernier mois du relevé (05/2025) précède le premier";
        QTest::newRow("a gap") << upToApril << "2025/06"
                               << "2025/06"
                               << "Le relevé précédent, imprimé le 03/05/2025, va jusqu'à "
                                  "04/2025 : le suivant commence en 05/2025";
        // April is already stated. The refusal opens with the same words as for a gap, and only
        // that opening is compared.
        QTest::newRow("an overlap") << upToApril << "2025/04"
                                    << "2025/05"
                                    << "Le relevé précédent, imprimé le 03/05/2025";
    }
    void periodRefused()
    {
        QFETCH(QList<PrintedStatement>, before);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, refusal);
        // Both texts are dereferenced unchecked, so each row must hold a real month written as
        // year/month.
        const QString said = StatementPeriodRefusal(*Period::fromRecordText(from),
                                                    *Period::fromRecordText(to), before);
        if (refusal.isEmpty())
            QCOMPARE(said, QString());
        else
            QVERIFY2(said.startsWith(refusal), qPrintable(said));
    }

    // The proposal runs from the month after the last statement to the month before today's. On 10
    // June 2025, with no statement yet, it is May alone.
    void periodProposed()
    {
        const auto first = ProposedStatementPeriod({}, QDate(2025, 6, 10));
        QCOMPARE(first.first, may());
        QCOMPARE(first.second, may());
        const QList<PrintedStatement> upToFebruary{
            printed(4, *Period::of(2025, 1), *Period::of(2025, 2), 0)};
        // Stated up to February, so the months missed are caught up in one statement, March to
        // May.
        const auto next = ProposedStatementPeriod(upToFebruary, QDate(2025, 6, 10));
        QCOMPARE(next.first, *Period::of(2025, 3));
        QCOMPARE(next.second, may());
        // Stated up to this month already: the next month alone.
        const QList<PrintedStatement> upToJune{
            printed(5, *Period::of(2025, 3), *Period::of(2025, 6), 0)};
        // The usual end, May, would come before the start, July, so the period is cut to that one
        // month instead of running backwards.
        const auto ahead = ProposedStatementPeriod(upToJune, QDate(2025, 6, 10));
        QCOMPARE(ahead.first, *Period::of(2025, 7));
        QCOMPARE(ahead.second, *Period::of(2025, 7));
    }

    // Spaces around the text and a month of one digit are accepted; the year needs its four
    // digits, and the slash must be there.
    void monthTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("month"); // recordText; "" none
        QTest::newRow("two digits") << " 05/2025 "
                                    << "2025/05";
        QTest::newRow("one digit") << "5/2025"
                                   << "2025/05";
        QTest::newRow("month 13") << "13/2025"
                                  << "";
        QTest::newRow("short year") << "05/25"
                                    << "";
        QTest::newRow("no slash") << "052025"
                                  << "";
        QTest::newRow("letters") << "mai/2025"
                                 << "";
    }
    void monthTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, month);
        const std::optional<Period> read = ReadStatementMonth(typed);
        // An unread month is turned into an empty text so that one comparison serves both cases. A
        // month that was read comes back with two digits, so "5/2025" gives "2025/05".
        QCOMPARE(read ? read->recordText() : QString(), month);
    }

    // An invalid date and a zero amount are each refused with a text. A negative amount is
    // allowed, as a transfer sent back by the bank is entered that way: see the -10 in
    // balanceDue().
    void paymentRefused()
    {
        QVERIFY(!PaymentRefusal(QDate(), eur(100)).isEmpty());
        QVERIFY(!PaymentRefusal(QDate(2025, 5, 31), eur(0)).isEmpty());
        QCOMPARE(PaymentRefusal(QDate(2025, 5, 31), eur(-100)), QString());
    }
};

// The class has Q_OBJECT and is declared in a .cpp, so the output of moc has to be included after
// it for the program to link.
PV_TEST_MAIN(OwnerStatementTest)
#include "tst_ownerstatement.moc"
