/*
 * Adds up one year's dashboard figures, in whole cents, from the tenant ledgers, the lot records,
 * the year's entries and the occupant lookups. ReadDashboardFigures runs the steps in order: the
 * ledgers give the months and the arrears, LotTable gathers the entry sums by lot, LetDays adds
 * the occupancy, and ByResidence groups the lots once their sums are complete. The caller's struct
 * is filled at the very end, so a failed read leaves it as it was.
 */
#include "dashboard/DashboardFigures.h"

#include "receipts/LedgerReading.h"
#include "regularisation/Occupancy.h"
#include "store/ReferenceFiles.h"
#include "store/ReferenceLookups.h"
#include "store/TextFile.h"
#include "tax/TaxEntries.h"

#include <QHash>

#include <algorithm>

namespace pv {

// With today at 10/05/2024, the year 2023 gives 31/12/2023, 2024 gives 10/05/2024 and 2025 gives
// 01/01/2025. The first test has already taken the years that are over, so the second one finds
// the years to come.
QDate DashboardDate(int year, const QDate& today)
{
    const QDate end(year, 12, 31);
    if (today > end)
        return end;
    if (today.year() < year)
        return QDate(year, 1, 1);
    return today;
}

QList<MonthFigures> CalledAndReceived(int year, const QList<TenantLedger>& ledgers)
{
    QList<MonthFigures> months;
    for (int m = 1; m <= 12; ++m)
        if (const std::optional<Period> p = Period::of(year, m))
            months.append({.month = *p});
    for (const TenantLedger& ledger : ledgers)
        for (const LedgerMonthRow& row : ledger.months) {
            // The index below depends on the month alone: without this test, a row of March 2022
            // would be added to March 2023.
            if (row.month.year() != year)
                continue;
            // March is at index 2. This needs all twelve periods in the list, January first.
            MonthFigures& f = months[row.month.month() - 1];
            f.called += row.called;
            f.received += row.received;
        }
    return months;
}

ArrearsByAge ArrearsOf(const QList<TenantLedger>& ledgers)
{
    ArrearsByAge a;
    for (const TenantLedger& ledger : ledgers) {
        a.upTo30 += ledger.ageing.upTo30;
        a.upTo60 += ledger.ageing.upTo60;
        a.upTo90 += ledger.ageing.upTo90;
        a.over90 += ledger.ageing.over90;
        // A tenancy counts once, however many age brackets it has amounts in; a balance of zero or
        // a credit does not count.
        if (ledger.owed > 0)
            ++a.tenancies;
    }
    return a;
}

void LetDays(int year, const std::function<QString(int month)>& occupantOf, LotFigures* lot)
{
    // Both counts start again from zero, so the function can be run twice on the same lot.
    // monthsLet is counted inside the lookup callback, which relies on one call for each month.
    lot->monthsLet = 0;
    lot->daysLet = 0;
    const QList<Occupancy> stays = MonthlyOccupancies(year, [&](int month) {
        const QString name = occupantOf(month);
        if (!IsVacantName(name))
            ++lot->monthsLet;
        return name;
    });
    // The split covers the whole calendar year, not the time up to the dashboard's date.
    for (const OccupantDays& d : SplitDays(stays, QDate(year, 1, 1), QDate(year, 12, 31)))
        if (!d.isVacancy())
            lot->daysLet += d.days;
}

QList<ResidenceFigures> ByResidence(const QList<LotFigures>& lots)
{
    QList<ResidenceFigures> residences;
    // Holds positions in the list rather than pointers, since an append may move the elements.
    // Lots AB01, AB02 and CD01 give AB at 0 with two lots and CD at 1 with one.
    QHash<QString, qsizetype> at;
    for (const LotFigures& lot : lots) {
        const QString key = lot.residenceKey();
        auto it = at.constFind(key);
        if (it == at.constEnd()) {
            it = at.insert(key, residences.size());
            residences.append({.key = key});
        }
        ResidenceFigures& r = residences[*it];
        ++r.lots;
        r.income += lot.income;
        r.expenses += lot.expenses;
        r.chargesNotRecovered += lot.chargesNotRecovered();
    }
    // The positions in the hash no longer match after this sort, so it has to come after the last
    // lookup.
    std::sort(residences.begin(), residences.end(),
              [](const ResidenceFigures& a, const ResidenceFigures& b) { return a.key < b.key; });
    return residences;
}

namespace {

const QString kFailure = QStringLiteral("le tableau de bord ne peut être établi");

// The lots by code: those of RESIDENC.DTA, then those the entries name.
class LotTable
{
public:
    explicit LotTable(const QStringList& lotLines)
    {
        for (const QString& line : lotLines) {
            const QString code = LotRecord::fromLine(line).code.trimmed();
            // Blank codes are dropped here, not in indexOf, which takes a blank code like another.
            if (!code.isEmpty())
                indexOf(code, true);
        }
    }
    // The flag counts only when the lot is first added. The constructor enters the recorded lots
    // first, so a code met later in the entries alone stays marked as not known.
    int indexOf(const QString& code, bool known = false)
    {
        const QString trimmed = code.trimmed();
        auto it = m_at.constFind(trimmed);
        if (it != m_at.constEnd())
            return *it;
        m_lots.append({.lotCode = trimmed, .known = known});
        return *m_at.insert(trimmed, int(m_lots.size() - 1));
    }
    LotFigures& operator[](int i) { return m_lots[i]; }
    QList<LotFigures> take()
    {
        // Sorting breaks the positions kept in m_at and the move empties the list, so this is the
        // last call on the table.
        std::sort(m_lots.begin(), m_lots.end(),
                  [](const LotFigures& a, const LotFigures& b) { return a.lotCode < b.lotCode; });
        return std::move(m_lots);
    }

private:
    QList<LotFigures> m_lots;
    QHash<QString, int> m_at;
};

bool readEntries(int year, EntryKind kind, const QStringList& columns, LotTable& lots,
                 const std::function<void(LotFigures&, const QVariantList&)>& add, QString* failure)
{
    EntryQuery query;
    query.kind = kind;
    query.columns = columns;
    query.where = QStringLiteral("annee = ?");
    query.params = {year};
    query.failure = kFailure;
    // The first callback turns a lot code into its index, and the second gets that index back as
    // the part to add to. An index stays good when a new lot makes the list grow; a reference
    // might not.
    return ForEachSortedEntry(
        query, nullptr, [&](const QString& code, const QVariant&) { return lots.indexOf(code); },
        [&](int part, const QVariantList& values) { add(lots[part], values); }, failure);
}

} // namespace

bool ReadDashboardFigures(int year, const QDate& today, DashboardFigures* figures, QString* failure)
{
    DashboardFigures f;
    f.year = year;
    f.asOf = DashboardDate(year, today);
    f.daysInYear = QDate(year, 1, 1).daysInYear();

    QList<TenantLedger> ledgers;
    if (!ReadAllTenantLedgers(f.asOf, &ledgers, failure))
        return false;
    f.months = CalledAndReceived(year, ledgers);
    f.arrears = ArrearsOf(ledgers);
    // The ledgers are no longer needed, and their rows are let go before the entries are read.
    ledgers.clear();

    LotTable lots(ReadLines(RefFile::Lots));
    // The reads are chained with &&, so the first failure skips the rest and its reason stays in
    // failure. In the callbacks, v follows the order of the columns asked for.
    const bool read =
        readEntries(
            year, EntryKind::Receipts, {QStringLiteral("loyer"), QStringLiteral("prov_charges")},
            lots,
            [](LotFigures& lot, const QVariantList& v) {
                lot.income += EntryCents(v[0]);
                lot.provisions += EntryCents(v[1]);
            },
            failure) &&
        readEntries(
            year, EntryKind::Expenses, {QStringLiteral("montant"), QStringLiteral("tva")}, lots,
            [](LotFigures& lot, const QVariantList& v) {
                lot.expenses += EntryCents(v[0]) + EntryCents(v[1]);
            },
            failure) &&
        readEntries(
            year, EntryKind::Charges, {QStringLiteral("montant")}, lots,
            [](LotFigures& lot, const QVariantList& v) { lot.charges += EntryCents(v[0]); },
            failure);
    if (!read)
        return false;
    f.lots = lots.take();

    const ReferenceSnapshot refs;
    for (LotFigures& lot : f.lots)
        LetDays(
            year,
            [&](int month) {
                const std::optional<Period> p = Period::of(year, month);
                // A month without a period gives an empty name, which counts as vacant.
                return p ? refs.occupant(lot.lotCode, *p) : QString();
            },
            &lot);
    f.residences = ByResidence(f.lots);
    *figures = std::move(f);
    return true;
}

} // namespace pv
