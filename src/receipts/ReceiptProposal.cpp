/*
 * Works out the amounts to propose for a new receipt from the tenant ledger and the month's calls.
 * ReadReceiptProposal reads both from the same open files, takes from the ledger what the month
 * still owes, and has PartsLeft spread that sum over the called amounts. Stored amounts are
 * converted to whole cents before they are added, so the proposed parts add up exactly to a
 * positive remainder.
 */
#include "receipts/ReceiptProposal.h"

#include "base/Routines.h"
#include "receipts/GenerationWalk.h"
#include "receipts/LedgerReading.h"
#include "receipts/RentLookups.h"
#include "store/Cents.h"

#include <algorithm>

namespace pv {

// Deduces what was paid as called minus remaining, then removes it part by part. With 500 rent, 50
// provisions and 10 miscellaneous called and 100 remaining, 460 was paid: rent falls to 40 and the
// others stay, which makes 100.
ReceiptParts PartsLeft(const ReceiptParts& called, Money remaining)
{
    if (remaining.cents() <= 0)
        return {};
    ReceiptParts left = called;
    // Held at zero when more remains than was called: for 500 of rent called and 520 remaining,
    // nothing is deducted and the last step puts 20 in the miscellaneous amount.
    qint64 paid = std::max<qint64>(0, called.total().cents() - remaining.cents());
    for (Money* part : {&left.rent, &left.leaseDuty, &left.provisions, &left.misc}) {
        // A credit must be passed over: the minimum of `paid` and -50 would be -50, which would
        // wipe out the credit and raise `paid`.
        if (part->cents() <= 0)
            continue;
        const qint64 taken = std::min(paid, part->cents());
        *part = *part - Money::fromCents(taken);
        paid -= taken;
    }
    // A month called more than its parts (a line with no amount letter): the rest is miscellaneous.
    left.misc = left.misc + (remaining - left.total());
    return left;
}

namespace {

QDate lastDay(const Period& p)
{
    return p.firstDay().addMonths(1).addDays(-1);
}

// The month's calls by amount: its forecast lines, else the acting rent-history row.
bool readCalls(Database& db, const QStringList& tenancyLines, const TenancyKey& tenancy,
               const Period& month, ReceiptParts* parts, DbError* error)
{
    // Kept apart because the rent history can stand in for the forecasts, while the typed lines
    // count in either case.
    ReceiptParts forecast, typed;
    bool forecasts = false;
    // The query accepts the lot code as held or padded to four characters; the tenant is then
    // compared in the callback.
    if (!db.scan(
            QStringLiteral("SELECT code, nomlocat, type1, type2, appel, encaissement FROM "
                           "journal WHERE code IN (?, ?) AND annee = ? AND mois = ?"),
            {tenancy.code, Pad(tenancy.code, 4), month.year(), month.month()},
            [&](const ScanRow& row) {
                if (TenancyKey::of(row.text(0), row.text(1)) != tenancy)
                    return true;
                const QString kind = row.text(2).trimmed();
                const Money due = Money::fromCents(WholeCents(row.real(4)));
                const Money received = Money::fromCents(WholeCents(row.real(5)));
                if (kind == QLatin1String("P"))
                    return true; // a payment, with its receipt
                if (kind != QLatin1String("A")) {
                    // As the ledger counts them: called, and a sum given back.
                    typed.misc = typed.misc + due;
                    // Subtracting a negative receipt adds it: -20 received raises the call by 20.
                    if (received.cents() < 0)
                        typed.misc = typed.misc - received;
                    return true;
                }
                // One 'A' line is enough to rule out the rent history, whatever its amount.
                forecasts = true;
                const QString part = row.text(3).trimmed();
                Money& into = part == QLatin1String("L")   ? forecast.rent
                              : part == QLatin1String("B") ? forecast.leaseDuty
                              : part == QLatin1String("C") ? forecast.provisions
                                                           : forecast.misc;
                into = into + due;
                return true;
            },
            error))
        return false;
    if (!forecasts) {
        QList<RentRow> rows;
        if (!ReadRentRows(db, &rows, error))
            return false;
        const ReferenceFileLookups lookups({}, {}, tenancyLines, {});
        const QList<RentRow> acting =
            ActingRentRows(rows, month, [&lookups](const QString& lot, const Period& period) {
                return lookups.occupant(lot, period);
            });
        for (const RentRow& r : acting)
            if (TenancyKey::of(r.code, r.nomlocat) == tenancy)
                forecast = {Money::fromCents(WholeCents(r.rent)),
                            Money::fromCents(WholeCents(r.leaseDuty)),
                            Money::fromCents(WholeCents(r.provisions)),
                            Money::fromCents(WholeCents(r.misc))};
    }
    forecast.misc = forecast.misc + typed.misc;
    *parts = forecast;
    return true;
}

} // namespace

bool ReadReceiptProposal(const TenancyKey& tenancy, const Period& month, const QDate& today,
                         ReceiptProposal* proposal, QString* failure)
{
    *proposal = ReceiptProposal();
    const LedgerFiles files = OpenLedgerFiles();
    if (!files.receipts) {
        *failure = files.failure;
        return false;
    }
    // Facts and ledger must share this date. On 10 March, a receipt for March is reckoned to 31
    // March, one for January to 10 March.
    const QDate asOf = std::max(today, lastDay(month));
    TenantLedgerFacts facts;
    ReceiptParts called;
    DbError e;
    if (!ReadTenantLedgerFacts(*files.receipts, files.management.get(), files.tenancyLines, tenancy,
                               asOf, &facts, &e) ||
        !readCalls(*files.receipts, files.tenancyLines, tenancy, month, &called, &e)) {
        *failure = LedgerReadFailure(e);
        return false;
    }
    const TenantLedger ledger = ComputeTenantLedger(facts, asOf);
    // A month with no ledger row leaves `monthRemaining` as the reset above set it.
    if (const LedgerMonthRow* row = ledger.month(month))
        proposal->monthRemaining = Money::fromCents(row->remaining);
    proposal->left = PartsLeft(called, proposal->monthRemaining);
    proposal->owed = Money::fromCents(ledger.owed);
    return true;
}

} // namespace pv
