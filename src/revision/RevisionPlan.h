#pragma once

// The revisions of a month as the revision window lists them and the apply
// writes them: for each tenancy present, its lease's terms (typed, or the
// defaults of its entry period), the latest revision date at or before the
// month, the rent of the rent-history row acting then (the generation
// walk's choice, receipts/GenerationWalk.h) and the computation the law
// allows. A tenancy whose lot no longer exists, whose tenant left the
// tenancy records, or whose periods cannot be read is not listed but named.

#include "receipts/GenerationWalk.h"
#include "receipts/RentLookups.h"
#include "revision/RevisionStore.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pv {

// What a month holds before a plan gives it one.
inline const Period kFirstRevisionMonth = *Period::of(kRevisionFirstYear, 1);

// What a plan is made from, each file read once.
struct RevisionFacts
{
    QStringList lotLines, ownerLines, tenancyLines; // RESIDENC.DTA, PROPRIET.DTA, LOCATAIR.DTA
    QList<RentRow> rentRows;                        // `appel` of RECETTES.MDB
    RevisionStore store;                            // GESTION.MDB
};
// False when a file cannot be read, `failure` saying which and why in French.
bool ReadRevisionFacts(RevisionFacts* facts, QString* failure);

struct RevisionLine
{
    TenancyKey tenancy;
    QString tenancyRecord;          // its line of LOCATAIR.DTA
    std::optional<Tenancy> periods; // as its record reads
    RevisionTerms terms;
    bool termsTyped = false; // false: the defaults of the entry period
    DueState state = DueState::Due;
    Period revisionMonth = kFirstRevisionMonth; // the revision date's month
    std::optional<RentRow> acting;              // acting in the revision month
    std::optional<RentRow> base;        // acting in the effective month: its other sums stay
    RevisionResult result;              // computed for a revision due with a rent
    std::optional<RevisionRecord> done; // the revision made for that year
    QString refusal;                    // French, when there is nothing to apply
    bool aboutToBeLost = false;         // claimable, less than a month before it is lost

    // Revised or refused for its energy class, still to be made.
    bool applicable() const;
    // Still to be made and not lost: the reminder names it (an index not
    // entered yet included).
    bool claimable() const;
    // What the window shows in its column "Règle appliquée ou refus".
    QString ruleText() const;
    // The rent proposed, or the rent made for a revision done; the current one otherwise.
    qint64 currentRentCents() const;
    qint64 proposedRentCents() const;
    // "+3,50 %", "-1,02 %", "0,00 %"; empty without a rent.
    QString changeText() const;
    // The record the apply writes (applicable lines only), made on `today`.
    std::optional<RevisionRecord> record(const QDate& today) const;
};

struct RevisionPlan
{
    Period month = kFirstRevisionMonth;
    QList<RevisionLine> lines; // by lot code, then tenant
    QStringList skipped;       // French, one line per tenancy left out and why

    // The line of a tenancy; null when it has none.
    const RevisionLine* line(const TenancyKey& tenancy) const;

private:
    friend RevisionPlan PlanRevisions(const RevisionFacts&, const Period&, const QDate&);
    QHash<TenancyKey, qsizetype> m_byTenancy;
};

// The revisions to list for `month`, claimed on `today`: a revision due in
// that month (to make, made, or refused by the lease) and, still to make,
// those of the eleven months before it (claimed late, from the month of the
// claim). Nothing is listed of a tenancy in its first year or gone.
RevisionPlan PlanRevisions(const RevisionFacts& facts, const Period& month, const QDate& today);

// The start-up reminder's lines for `today`: the revisions due this month and
// those whose last month to claim it is this one.
QStringList RevisionReminderLines(const RevisionPlan& plan);

} // namespace pv
