/*
 * Checks how a tenancy's receipts are spread over the months it is called for and what is still
 * owed at the end of May 1997. Scenario::write() fills the data folder through the saving
 * functions and keeps the receipt keys; note() needs those keys, so it can only come second. The
 * tests then read ledgers back with ReadTenantLedger() or ReadAllTenantLedgers() and compare them
 * as short texts built by monthTexts() and allocations(). Ledger amounts are whole cents. A
 * payment goes to its noted month first, if it has one, and what remains goes to the oldest unpaid
 * month.
 */
#include "ReceiptTestData.h"
#include "TestSupport.h"

#include "receipts/Generations.h"
#include "receipts/LedgerReading.h"
#include "receipts/LedgerRecords.h"
#include "receipts/ReceiptEntry.h"
#include "receipts/RentHistory.h"
#include "receipts/RentLookups.h"
#include "receipts/TenantAccount.h"
#include "store/ManagementDatabase.h"
#include "store/TextFile.h"

#include <sqlite3.h>

using namespace pv;
using rtest::choiceLine;
using rtest::ReceiptData;

namespace {

// Falls in the middle of May, while the ledgers are read up to the 31st, so May is counted as
// called in full.
const QDateTime kNow(QDate(1997, 5, 15), QTime(10, 30, 0));
const QDate kEndOfMay(1997, 5, 31);

TenancyKey durand()
{
    return TenancyKey::of(u"A101", u"DURAND Paul");
}
TenancyKey martin()
{
    return TenancyKey::of(u"A102", u"MARTIN Anne");
}

// Takes the first line of the lots file that begins with the code, so a shortened code would match
// the first lot sharing that prefix. With no match the result is a null string, and the receipt
// would be saved with no lot line.
QString lotLine(const QString& code)
{
    for (const QString& line : ReadLines(RefFile::Lots))
        if (line.startsWith(code))
            return Pad(line, 100);
    return QString();
}

// The year is fixed at 1997 and the amounts not passed in are "0". Without the last argument the
// receipt holds rent alone: February's is 300 in all, while January's is 500 + 50 = 550.
ReceiptTexts receipt(const QString& lot, const QString& month, const QString& rent,
                     const QString& provisions = QStringLiteral("0"))
{
    ReceiptTexts t;
    t.lotLine = lotLine(lot);
    t.year = QStringLiteral("1997");
    t.month = month;
    t.rent = rent;
    t.provisions = provisions;
    t.leaseDuty = t.misc = t.fees = t.tva = QStringLiteral("0");
    return t;
}

// Turns cents into a text with two decimals whatever the value: 71500 gives "715.00" and 0 gives
// "0.00".
QString amount(qint64 cents)
{
    return QString::number(double(cents) / 100, 'f', 2);
}

// One text for each month, in ledger order. "(history)" marks a month whose call came from the
// rent history; the other sources, CallSource::None included, show no mark.
QStringList monthTexts(const TenantLedger& l)
{
    QStringList out;
    for (const LedgerMonthRow& r : l.months)
        out << QStringLiteral("%1 %2%3 paid %4 left %5")
                   .arg(r.month.text(), amount(r.called),
                        r.source == CallSource::RentHistory ? QStringLiteral(" (history)")
                                                            : QString(),
                        amount(r.paid), amount(r.remaining));
    return out;
}

// Lists the months a receipt paid, in the order it paid them, each as month:amount>what the month
// still lacked afterwards. "none" means the ledger has no such receipt; a receipt that paid no
// month gives an empty text instead, so the two cases stay apart.
QString allocations(const TenantLedger& l, qint64 receiptKey)
{
    const LedgerPayment* p = l.receipt(receiptKey);
    if (!p)
        return QStringLiteral("none");
    QStringList parts;
    for (const LedgerAllocation& a : p->allocations)
        parts << QStringLiteral("%1:%2>%3")
                     .arg(a.month.text(), amount(a.amount), amount(a.remainingAfter));
    return parts.join(u' ');
}

// Five months of 1997 as the program writes them: the rent history, the
// forecasts of `generated` months, DURAND's receipts (one in part, one changed,
// one deleted, one over), a line typed in his account and MARTIN's receipt.
struct Scenario
{
    qint64 january = 0, february = 0, march = 0, april = 0, may = 0;

    // The rent rows come first because the forecasts are generated from them. A month left out of
    // `generated` gets no forecast, which is how the tests obtain a call taken from the rent
    // history. A failed QCOMPARE leaves this function only, not the test that called it.
    void write(ReceiptData& data, const QStringList& generated)
    {
        auto db = data.open();
        const FeeSettings fees;
        QCOMPARE(SaveRentRow(*db, std::nullopt, "A101", choiceLine("A101", "DURAND Paul"),
                             {"01", "1997", "500", "0", "50", "0"}, fees, kNow)
                     .status,
                 RowOutcome::Status::Saved);
        QCOMPARE(SaveRentRow(*db, std::nullopt, "A102", choiceLine("A102", "MARTIN Anne"),
                             {"01", "1997", "400", "0", "0", "0"}, fees, kNow)
                     .status,
                 RowOutcome::Status::Saved);
        const ReferenceFileLookups lookups = ReferenceFileLookups::read();
        for (const QString& month : generated)
            QCOMPARE(GenerateForecasts(
                         *db, *GenerationMonth::check({.year = "1997", .month = month}, nullptr),
                         lookups, kNow, [] { return true; })
                         .status,
                     GenerationResult::Status::Done);

        const ReceiptRules rules = ReceiptRules::from(data.ctx.settings); // AppelAnnulNeg off
        // Gives back the key, so it can't use QCOMPARE, which leaves with a bare return on
        // failure. A refused receipt is therefore only a warning in the log, and the ledger
        // comparisons fail later on.
        const auto save = [&](std::optional<qint64> key, const ReceiptTexts& t) {
            const ReceiptSaveResult r = SaveReceipt(*db, "Recettes", key, t, {}, rules);
            if (r.outcome.kind != SaveOutcome::Kind::Saved)
                qWarning("receipt not saved: %s", qPrintable(r.outcome.text));
            return r.key;
        };
        january = save(std::nullopt, receipt("A101", "01", "500", "50"));
        february = save(std::nullopt, receipt("A101", "02", "300"));
        march = save(std::nullopt, receipt("A101", "03", "500", "50"));
        // Saving under an existing key changes that receipt in place and keeps its key. March thus
        // counts for 450 + 50 = 500, not for the 550 first entered.
        QCOMPARE(save(march, receipt("A101", "03", "450", "50")), march);
        april = save(std::nullopt, receipt("A101", "04", "500", "50"));
        // The key stays in `april` after the deletion so that a test can ask the ledger for it and
        // find nothing.
        QVERIFY(DeleteReceipt(*db, "Recettes", april).ok());
        may = save(std::nullopt, receipt("A101", "05", "700"));
        save(std::nullopt, receipt("A102", "02", "400"));
        // Adds 15 to what April calls: 550 + 15 = 565.
        QCOMPARE(SaveManualLine(*db, std::nullopt, "A101", choiceLine("A101", "DURAND Paul"),
                                JournalLot::fromLotCode("A101"),
                                {"1997", "4", "Frais de relance", "15", "0"}, kNow)
                     .status,
                 RowOutcome::Status::Saved);
    }

    // February's receipt paid on the 10th; May's said to pay April, under `tenancy`.
    void note(const TenancyKey& tenancy) const
    {
        QVERIFY(CheckManagementDatabase(kNow).ok());
        auto db = OpenManagementDatabase(nullptr);
        QVERIFY(db);
        ReceiptNote n;
        n.receiptKey = february;
        n.tenancy = durand();
        n.note.paidOn = QDate(1997, 2, 10);
        QCOMPARE(SaveReceiptNote(*db, n, kNow).status, RowOutcome::Status::Saved);
        // The same note is used again for May, so its content is emptied below; otherwise May's
        // receipt would also carry February's payment date.
        n.receiptKey = may;
        n.tenancy = tenancy;
        n.note = {};
        n.note.paysMonth = *Period::of(1997, 4);
        QCOMPARE(SaveReceiptNote(*db, n, kNow).status, RowOutcome::Status::Saved);
    }
};

const QStringList kAllMonths = {"01", "02", "03", "04", "05"};

} // namespace

class TestLedgerReading : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // Follows DURAND's 2050 of receipts (550 + 300 + 500 + 700) against 2765 called, which is five
    // months at 550 plus the 15 typed in April.
    void ledgerOfATenancy()
    {
        ReceiptData data(ctx());
        Scenario s;
        s.write(data, kAllMonths);
        s.note(durand());
        TenantLedger l;
        QString failure;
        QVERIFY2(ReadTenantLedger(durand(), kEndOfMay, &l, &failure), qPrintable(failure));
        // March is paid 250 by its own receipt and 135 by May's, so 385 of 550. May stays wholly
        // unpaid because its receipt was used up on older months.
        QCOMPARE(monthTexts(l), QStringList({"01/1997 550.00 paid 550.00 left 0.00",
                                             "02/1997 550.00 paid 550.00 left 0.00",
                                             "03/1997 550.00 paid 385.00 left 165.00",
                                             "04/1997 565.00 paid 565.00 left 0.00",
                                             "05/1997 550.00 paid 0.00 left 550.00"}));
        QCOMPARE(allocations(l, s.january), "01/1997:550.00>0.00");
        QCOMPARE(allocations(l, s.february), "02/1997:300.00>250.00");
        QCOMPARE(l.receipt(s.february)->date, QDate(1997, 2, 10));
        // February lacked 250 after its own receipt of 300, so March's 500 closes it first and
        // only the other 250 reaches March.
        QCOMPARE(allocations(l, s.march), "02/1997:250.00>0.00 03/1997:250.00>300.00");
        QCOMPARE(allocations(l, s.april), "none");
        // The noted month is served before older ones: 565 of the 700 settles April, then 135 goes
        // back to March, which lacked 300 and now lacks 165.
        QCOMPARE(allocations(l, s.may), "04/1997:565.00>0.00 03/1997:135.00>165.00");
        // 165 left on March and 550 on May make 715.00, the same as 2765 less 2050.
        QCOMPARE(l.owed, 71500);
        QCOMPARE(l.credit, 0);
        QCOMPARE(*l.oldestUnpaid, *Period::of(1997, 3));
    }

    // With every month generated, the ledger's balance is the account view's.
    void balanceIsTheAccountViewBalance()
    {
        ReceiptData data(ctx());
        Scenario s;
        s.write(data, kAllMonths);
        TenantLedger l;
        QString failure;
        QVERIFY2(ReadTenantLedger(durand(), kEndOfMay, &l, &failure), qPrintable(failure));
        AccountSelection view;
        view.lotCode = QStringLiteral("A101");
        view.tenantLine = choiceLine("A101", "DURAND Paul");
        view.includeMatched = true;
        AccountTotals totals;
        auto db = data.open();
        QVERIFY(ComputeAccountTotals(*db, AccountViewSource(view), &totals, nullptr));
        // The view's balance is a decimal amount and the ledger's a count of cents, so it is
        // rounded, multiplied by 100 and rounded again before an exact comparison. The sign is
        // negative when the tenant owes: -715.00 gives -71500.
        QCOMPARE(qRound64(RoundSingleCents(totals.balance) * 100), l.balance());
        QCOMPARE(l.balance(), -71500);
        // One receipt was changed and one deleted, and none of the resulting cancellations was set
        // aside.
        QCOMPARE(l.ignoredCancellations, 0);
    }

    void monthNeverGeneratedIsCalledFromTheRentHistory()
    {
        ReceiptData data(ctx());
        Scenario s;
        s.write(data, {"01", "02", "03", "04"});
        // A new rent from May: the row acting then is the one the generation would take.
        auto db = data.open();
        // The ledger must call May at 520 + 50 = 570 from this row, and leave January at the 550
        // already generated.
        QCOMPARE(SaveRentRow(*db, std::nullopt, "A101", choiceLine("A101", "DURAND Paul"),
                             {"05", "1997", "520", "0", "50", "0"}, FeeSettings(), kNow)
                     .status,
                 RowOutcome::Status::Saved);
        db.reset();
        TenantLedger l;
        QVERIFY(ReadTenantLedger(durand(), kEndOfMay, &l, nullptr));
        QCOMPARE(monthTexts(l).last(), "05/1997 570.00 (history) paid 0.00 left 570.00");
        QCOMPARE(monthTexts(l).first(), "01/1997 550.00 paid 550.00 left 0.00");
    }

    // A note counts only if its tenancy is the receipt's own. Here May's receipt is noted under
    // MARTIN, so it falls back to paying the oldest month first.
    void noteOfAnotherTenancyIsLeftOut()
    {
        ReceiptData data(ctx());
        Scenario s;
        s.write(data, kAllMonths);
        s.note(martin());
        TenantLedger l;
        QVERIFY(ReadTenantLedger(durand(), kEndOfMay, &l, nullptr));
        QVERIFY(!l.receipt(s.may)->paysMonth);
        // March lacked 300 and takes it; the 400 left over goes to April's 565, which leaves 165.
        QCOMPARE(allocations(l, s.may), "03/1997:300.00>0.00 04/1997:400.00>165.00");
    }

    // The list of every tenancy gives each the ledger it has alone.
    void everyTenancyAtOnce()
    {
        ReceiptData data(ctx());
        Scenario s;
        s.write(data, {"01", "02", "03", "04"});
        s.note(durand());
        QList<TenantLedger> all;
        QString failure;
        QVERIFY2(ReadAllTenantLedgers(kEndOfMay, &all, &failure), qPrintable(failure));
        QStringList tenancies;
        for (const TenantLedger& l : all)
            tenancies << l.tenancy.code + u' ' + l.tenancy.name;
        // Also guards the all[1] below: with fewer tenancies the test stops here.
        QCOMPARE(tenancies, QStringList({"A101 DURAND Paul", "A102 MARTIN Anne"}));
        for (const TenantLedger& l : all) {
            TenantLedger alone;
            QVERIFY(ReadTenantLedger(l.tenancy, kEndOfMay, &alone, nullptr));
            QCOMPARE(monthTexts(l), monthTexts(alone));
            QCOMPARE(l.balance(), alone.balance());
            QCOMPARE(l.payments.size(), alone.payments.size());
        }
        // MARTIN from her entry in January 1996; her rent history starts in 1997.
        const TenantLedger& m = all[1];
        // January 1996 to May 1997 is 12 + 5 months. Those of 1996 are listed although nothing is
        // called for them.
        QCOMPARE(m.months.size(), 17);
        QCOMPARE(m.months.first().source, CallSource::None);
        QCOMPARE(monthTexts(m).last(), "05/1997 400.00 (history) paid 0.00 left 400.00");
        // Five months at 400 less the single receipt of 400 leaves 1600.00.
        QCOMPARE(m.owed, 160000);
    }

    // A journal with keys far apart is read in parts at once (on a machine of
    // several cores): the same lines, in the same order, as read whole.
    void journalReadInParts()
    {
        ReceiptData data(ctx());
        Scenario s;
        s.write(data, {"01", "02", "03", "04"});
        QList<TenantLedger> whole;
        QVERIFY(ReadAllTenantLedgers(kEndOfMay, &whole, nullptr));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(data.file("RECETTES.MDB")).constData(), &db),
                 SQLITE_OK);
        // The lines after the 12th far above, the last ones further still.
        QCOMPARE(sqlite3_exec(db,
                              "UPDATE journal SET cleunik = cleunik + 3000000 WHERE cleunik > 30; "
                              "UPDATE journal SET cleunik = cleunik + 600000 WHERE cleunik > 12",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        QList<TenantLedger> parts;
        QString failure;
        QVERIFY2(ReadAllTenantLedgers(kEndOfMay, &parts, &failure), qPrintable(failure));
        QCOMPARE(parts.size(), whole.size());
        for (qsizetype i = 0; i < whole.size(); ++i) {
            QCOMPARE(monthTexts(parts[i]), monthTexts(whole[i]));
            QCOMPARE(parts[i].payments.size(), whole[i].payments.size());
            // Allocations are compared for receipts only, since allocations() finds a payment by
            // its receipt key. The update changed the journal's keys and left those alone.
            for (const LedgerPayment& p : whole[i].payments)
                if (p.source == LedgerPayment::Source::Receipt)
                    QCOMPARE(allocations(parts[i], p.key), allocations(whole[i], p.key));
        }
    }

    void unreadableFilesAreSaid()
    {
        ReceiptData data(ctx());
        Scenario s;
        s.write(data, kAllMonths);
        // A file that is there but isn't a database must fail the whole reading, with the file's
        // name at the head of the message, rather than give a ledger without its notes.
        pvtest::writeBytes(data.file(kManagementFile), "pas une base");
        TenantLedger l;
        QString failure;
        QVERIFY(!ReadTenantLedger(durand(), kEndOfMay, &l, &failure));
        QVERIFY2(failure.startsWith(QStringLiteral("GESTION.MDB : ")), qPrintable(failure));
        QFile::remove(data.file(kManagementFile)); // no notes: still a ledger
        QVERIFY(ReadTenantLedger(durand(), kEndOfMay, &l, &failure));
        // Same split as for a note left out, and the total owed doesn't move: notes change which
        // months are paid, not how much.
        QCOMPARE(allocations(l, s.may), "03/1997:300.00>0.00 04/1997:400.00>165.00");
        QCOMPARE(l.owed, 71500);
    }
};

PV_TEST_MAIN(TestLedgerReading)
#include "tst_ledgerreading.moc"
