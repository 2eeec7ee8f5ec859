/*
 * Builds the list of rent revisions for one month out of three text files and two databases.
 * ReadRevisionFacts loads everything up front; PlanRevisions then works on those facts alone,
 * sending each tenancy to the list, to the skipped messages or to nothing at all, and computing
 * the revisions still due. The getters of RevisionLine derive the shown and recorded values from
 * fields PlanRevisions fills, so they make sense only on a planned line. RevisionReminderLines
 * reads a finished plan and opens no file.
 */
#include "revision/RevisionPlan.h"

#include "store/DataDir.h"
#include "store/EntryDatabases.h"
#include "store/EntryKinds.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace pv {

namespace {

QString whoText(const TenancyKey& key)
{
    return QString::fromUtf8("%1 (lot %2)").arg(key.name, key.code);
}

bool isVacant(const QString& name)
{
    const QString n = name.trimmed();
    return n.isEmpty() || n.compare(QStringLiteral("VACANT"), Qt::CaseInsensitive) == 0;
}

// The rent-history rows acting in a month, walked once per month asked.
class ActingRows
{
public:
    ActingRows(const QList<RentRow>& rows, const RentLookups& lookups)
        : m_rows(rows), m_lookups(lookups)
    {
    }
    std::optional<RentRow> of(const TenancyKey& key, const Period& month)
    {
        // One walk serves all the tenancies of a month, so it runs at the first request for that
        // month and its result is kept; later requests cost two hash lookups.
        auto it = m_months.find(month.index());
        if (it == m_months.end()) {
            QHash<TenancyKey, RentRow> byTenancy;
            const auto occupant = [this](const QString& code, const Period& m) {
                return m_lookups.occupant(code, m);
            };
            // Should two acting rows share a tenancy, the later one in the walk replaces the
            // earlier.
            for (const RentRow& r : ActingRentRows(m_rows, month, occupant))
                byTenancy.insert(TenancyKey::of(r.code, r.nomlocat), r);
            it = m_months.insert(month.index(), byTenancy);
        }
        // The row is returned as a copy, so it stays valid when a later month is inserted and the
        // hash moves its contents.
        const auto found = it->constFind(key);
        return found == it->constEnd() ? std::nullopt : std::optional<RentRow>(*found);
    }

private:
    // Held by reference: the rows and the lookups must outlive this object.
    const QList<RentRow>& m_rows;
    const RentLookups& m_lookups;
    QHash<int, QHash<TenancyKey, RentRow>> m_months;
};

// Returns the first match in list order, as a pointer into `done`, valid only while that list is
// unchanged.
const RevisionRecord* recordOf(const QList<RevisionRecord>& done, int year)
{
    for (const RevisionRecord& r : done)
        if (r.year == year)
            return &r;
    return nullptr;
}

QString signedPercent(qint64 basisPoints)
{
    // The sign is worked out apart from the digits: -50 / 100 is 0 in integers and would lose the
    // minus. So -50 gives "-0,50 %" and 5 gives "+0,05 %", the remainder being padded to two
    // digits.
    const QString sign = basisPoints > 0   ? QStringLiteral("+")
                         : basisPoints < 0 ? QStringLiteral("-")
                                           : QString();
    const qint64 a = basisPoints < 0 ? -basisPoints : basisPoints;
    return sign + QStringLiteral("%1,%2 %").arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

// Stops at the first source that fails, so `failure` names that one and `facts` may be left partly
// filled.
bool ReadRevisionFacts(RevisionFacts* facts, QString* failure)
{
    const auto lines = [failure](const QString& name, QStringList* out) {
        bool failed = false;
        *out = ReadLinesAt(DataDir::file(name), nullptr, &failed);
        if (failed)
            *failure = QString::fromUtf8("%1 : le fichier n'a pas pu être lu en entier").arg(name);
        return !failed;
    };
    if (!lines(RefFile::Lots, &facts->lotLines) || !lines(RefFile::Owners, &facts->ownerLines) ||
        !lines(RefFile::Tenancies, &facts->tenancyLines))
        return false;
    DbError error;
    const QString receiptsFile = ReceiptsDatabase();
    const auto receipts = Database::openReadOnly(receiptsFile, &error);
    // One message serves both a failed open and a failed read, since either step reports through
    // the same `error`.
    if (!receipts || !ReadRentRows(*receipts, &facts->rentRows, &error)) {
        *failure = receiptsFile + QStringLiteral(" : ") + DbErrorReason(error);
        return false;
    }
    const auto management = OpenManagementDatabase(&error);
    if (!management || !ReadRevisionStore(*management, &facts->store, &error)) {
        *failure = kManagementFile + QStringLiteral(" : ") + DbErrorReason(error);
        return false;
    }
    return true;
}

bool RevisionLine::claimable() const
{
    // A revision due with a rent has its computation.
    if (state != DueState::Due || !acting)
        return false;
    // The excluded statuses are named, so a status added to the enum counts as claimable until it
    // is listed here; applicable() works the other way round and names those it accepts.
    return result.status != RevisionStatus::Lost && result.status != RevisionStatus::Ended &&
           result.status != RevisionStatus::Incomplete;
}

bool RevisionLine::applicable() const
{
    // The refusal is tested before the status because a line without a rent is due but was never
    // computed: its result holds only defaults.
    return state == DueState::Due && refusal.isEmpty() &&
           (result.status == RevisionStatus::Revised || result.status == RevisionStatus::Refused);
}

QString RevisionLine::ruleText() const
{
    // The first reason that exists is shown: a refusal, then a legal limit, then the plain index
    // variation.
    if (!refusal.isEmpty())
        return refusal;
    if (result.limit != RevisionLimit::None)
        return result.limitText;
    return QString::fromUtf8("Variation de l'IRL (%1 : %2, %3 : %4)")
        .arg(result.newQuarter.text(), IndexText(result.newIndex), result.oldQuarter.text(),
             IndexText(result.oldIndex));
}

qint64 RevisionLine::currentRentCents() const
{
    // Once a revision is made the history may already hold the new rent, so the old one comes from
    // the record.
    if (done)
        return done->oldRentCents;
    // The same conversion feeds ComputeRevision, so the rent shown and the rent revised agree to
    // the cent.
    return acting ? RentCents(float(acting->rent)) : 0;
}

qint64 RevisionLine::proposedRentCents() const
{
    if (done)
        return done->newRentCents;
    return applicable() ? result.newRentCents : currentRentCents();
}

QString RevisionLine::changeText() const
{
    const qint64 current = currentRentCents();
    // Also keeps the division below from meeting a zero rent.
    if (current <= 0 || (!done && !applicable()))
        return QString();
    const qint64 change = proposedRentCents() - current;
    // In hundredths of a percent, to the nearest.
    const qint64 num = change * 10000;
    // Division truncates toward zero and the remainder takes the sign of `num`, hence the absolute
    // value and the step away from zero. From 60000 to 61234 cents, num is 12340000, q is 205 and
    // r is 40000; twice r exceeds 60000, so 206 is shown as "+2,06 %".
    const qint64 q = num / current, r = num % current;
    const qint64 rounded = 2 * (r < 0 ? -r : r) >= current ? q + (num < 0 ? -1 : 1) : q;
    return signedPercent(rounded);
}

std::optional<RevisionRecord> RevisionLine::record(const QDate& today) const
{
    // A revision already made is not applicable, so it never yields a second record.
    if (!applicable())
        return std::nullopt;
    return result.record(tenancy, today);
}

RevisionPlan PlanRevisions(const RevisionFacts& facts, const Period& month, const QDate& today)
{
    RevisionPlan plan;
    plan.month = month;
    const RevisionStore& store = facts.store;
    const ReferenceFileLookups lookups(facts.lotLines, facts.ownerLines, facts.tenancyLines, {});
    ActingRows acting(facts.rentRows, lookups);
    QSet<QString> lots;
    // Passed through TenancyKey::of like the code of each tenancy, so that the two compare equal.
    for (const QString& line : facts.lotLines)
        lots.insert(TenancyKey::of(Columns(line, 1, 4), {}).code);

    // The revisions made, by tenancy: each line looks at its own only.
    QHash<TenancyKey, QList<RevisionRecord>> doneBy;
    for (const RevisionRecord& r : store.done)
        doneBy[TenancyKey::of(r.tenancy.code, r.tenancy.name)].append(r);
    // Declared outside the loop so that `made` can refer to it without copying a list.
    const QList<RevisionRecord> none;

    QSet<TenancyKey> present;
    for (const QString& line : facts.tenancyLines) {
        const TenancyRecord record = TenancyRecord::fromLine(line);
        if (isVacant(record.name))
            continue;
        RevisionLine l;
        l.tenancy = TenancyKey::of(record.lotCode, record.name);
        l.tenancyRecord = line;
        // Noted before the periods are read: a tenancy with unreadable dates is reported for them,
        // not a second time as gone from the records.
        present.insert(l.tenancy);
        QString error;
        const std::optional<Tenancy> periods =
            ReadTenancy(l.tenancy, record.entry, record.exit, &error);
        if (!periods) {
            plan.skipped << whoText(l.tenancy) + QStringLiteral(" : ") + error;
            continue;
        }
        l.periods = periods;
        // Present in the month shown: a tenant gone has nothing left to revise.
        if (month < periods->entry || (periods->exit && *periods->exit < month))
            continue;
        // Tested after presence, so a tenant who left before the month is not reported for a lot
        // that has since disappeared.
        if (!lots.contains(l.tenancy.code)) {
            plan.skipped << whoText(l.tenancy) +
                                QString::fromUtf8(" : le lot n'existe plus dans les résidences");
            continue;
        }
        const auto typed = store.terms.constFind(l.tenancy);
        l.termsTyped = typed != store.terms.constEnd();
        l.terms = l.termsTyped ? *typed : DefaultRevisionTerms(store.index, periods->entry);
        // The latest revision date at or before the month shown.
        const int month1to12 = l.terms.revisionMonth;
        // With March 2025 shown, a revision month of 2 gives February 2025 and one of 9 gives
        // September 2024. The dereference needs a month from 1 to 12, which ReadRevisionTerms
        // enforces for typed terms.
        l.revisionMonth =
            *Period::of(month1to12 <= month.month() ? month.year() : month.year() - 1, month1to12);
        const auto madeIt = doneBy.constFind(l.tenancy);
        const QList<RevisionRecord>& made = madeIt == doneBy.constEnd() ? none : *madeIt;
        l.state = RevisionDueState(*periods, l.terms, l.revisionMonth, made);
        const bool thisMonth = l.revisionMonth == month;
        // In its own month a revision is listed even when made or barred by the lease; one from an
        // earlier month is listed only while still due.
        if (thisMonth ? (l.state == DueState::FirstYear || l.state == DueState::Left ||
                         l.state == DueState::OtherMonth)
                      : l.state != DueState::Due)
            continue;
        l.acting = acting.of(l.tenancy, l.revisionMonth);
        // The order of these branches picks the reason shown: a revision made comes before a
        // missing clause, and that before a missing rent.
        if (l.state == DueState::AlreadyRevised) {
            if (const RevisionRecord* r = recordOf(made, l.revisionMonth.year()))
                l.done = *r;
            l.refusal = QString::fromUtf8("Révision %1 faite le %2")
                            .arg(l.revisionMonth.year())
                            .arg(l.done ? l.done->madeOn.toString(QStringLiteral("dd/MM/yyyy"))
                                        : QString());
        } else if (l.state == DueState::NoClause) {
            l.refusal = QString::fromUtf8("Le bail n'a pas de clause de révision du loyer");
        } else if (!l.acting) {
            l.refusal = QString::fromUtf8("Aucun loyer dans l'historique en %1")
                            .arg(l.revisionMonth.text());
        } else {
            RevisionRequest request;
            request.currentRentCents = RentCents(float(l.acting->rent));
            request.terms = l.terms;
            request.year = l.revisionMonth.year();
            request.claimDate = today;
            request.tenancyExit = periods->exit;
            l.result = ComputeRevision(request, store.index, store.law);
            // The effective month is dereferenced only for these two statuses. A late claim can
            // take effect after the revision month, when another row may be acting; without one,
            // the row of the revision month serves as base.
            if (l.result.status != RevisionStatus::Revised &&
                l.result.status != RevisionStatus::Refused)
                l.refusal = l.result.refusal;
            else
                l.base = acting.of(l.tenancy, *l.result.effectiveMonth).value_or(*l.acting);
            // A revision of March 2024 is lost on 1 March 2025, so the flag holds from 1 to 28
            // February 2025. It is set after the computation because claimable() reads the result.
            const QDate lost = l.revisionMonth.firstDay().addYears(1);
            l.aboutToBeLost = l.claimable() && today >= lost.addMonths(-1) && today < lost;
        }
        plan.lines.append(l);
    }
    // Terms typed for a tenancy that is no longer in the tenancy records.
    for (auto it = store.terms.cbegin(); it != store.terms.cend(); ++it)
        if (!present.contains(it.key()) && it->revisionMonth == month.month())
            plan.skipped << whoText(it.key()) +
                                QString::fromUtf8(" : le locataire n'est plus dans l'historique "
                                                  "des locataires du lot");
    std::sort(plan.lines.begin(), plan.lines.end(),
              [](const RevisionLine& a, const RevisionLine& b) { return a.tenancy < b.tenancy; });
    plan.skipped.sort();
    // The map stores positions, so it can be filled only once the sort is done. Positions, unlike
    // pointers, also stay right when the plan is copied.
    for (qsizetype i = 0; i < plan.lines.size(); ++i)
        plan.m_byTenancy.insert(plan.lines[i].tenancy, i);
    return plan;
}

const RevisionLine* RevisionPlan::line(const TenancyKey& tenancy) const
{
    // The pointer goes into `lines`, which must not be reordered or resized while the plan is in
    // use.
    const auto it = m_byTenancy.constFind(tenancy);
    return it == m_byTenancy.constEnd() ? nullptr : &lines[*it];
}

QStringList RevisionReminderLines(const RevisionPlan& plan)
{
    QStringList lines;
    for (const RevisionLine& l : plan.lines) {
        // A late revision that is claimable but not yet in its last month gives no line. The date
        // in the second text is the first day on which the claim is lost, hence "avant".
        if (l.claimable() && l.revisionMonth == plan.month)
            lines << QString::fromUtf8("Révision du loyer : %1").arg(whoText(l.tenancy));
        else if (l.aboutToBeLost)
            lines << QString::fromUtf8("Révision à faire avant le %1 : %2")
                         .arg(LongDateText(l.revisionMonth.firstDay().addYears(1)),
                              whoText(l.tenancy));
    }
    return lines;
}

} // namespace pv
