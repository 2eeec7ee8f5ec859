#pragma once

// The yearly rent revision by the rent reference index (IRL): what a tenancy's
// lease says about it, when a revision is due, the new rent with the limits
// the law puts on it, and what is kept of each revision made.
//
// Amounts are whole cents and index values whole hundredths: the new rent is
// current rent x new index / old index, rounded to the nearest cent, halves
// up, computed in whole numbers.

#include "revision/RentIndex.h"
#include "revision/RevisionPeriods.h"
#include "store/TenancyKey.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pv {

// The lot's energy performance class (DPE).
enum class EnergyClass { Unknown, A, B, C, D, E, F, G };
// "A" to "G"; "inconnue".
QString EnergyClassText(EnergyClass energyClass);
// A letter A to G in any case; empty or "inconnue" for Unknown. Otherwise
// nothing, and `error` says why in French.
std::optional<EnergyClass> ParseEnergyClass(const QString& text, QString* error);

// What a tenancy's lease says about revisions.
struct RevisionTerms
{
    int revisionMonth = 1; // 1 to 12
    // The quarter the lease names. Each revision takes the last index of that
    // quarter's number published on the revision date; the year here is the
    // one the lease started from.
    Quarter referenceQuarter;
    bool revisionClause = true;
    EnergyClass energyClass = EnergyClass::Unknown;
    bool overseas = false;

    friend bool operator==(const RevisionTerms&, const RevisionTerms&) = default;
};

// The defaults for a tenancy that entered in `entry`: revised in the entry
// month, on the last quarter published on the first day of that month (a
// lease is signed by the time the tenant enters), with a revision clause,
// energy class unknown, in metropolitan France.
int DefaultRevisionMonth(const Period& entry);
Quarter DefaultReferenceQuarter(const IndexTable& table, const Period& entry);
RevisionTerms DefaultRevisionTerms(const IndexTable& table, const Period& entry);

struct Tenancy
{
    TenancyKey key;
    Period entry;
    std::optional<Period> exit; // none while the departure is not known
};

// A tenancy from its record's periods, "AAAA/MM" ("9999/99": exit not
// known). Otherwise nothing, and `error` says why in French.
std::optional<Tenancy> ReadTenancy(const TenancyKey& key, const QString& entry, const QString& exit,
                                   QString* error);

// The rule that limited a revision.
enum class RevisionLimit {
    None,      // the index change as it stands
    Cap,       // the change capped by law
    EnergyBan, // no increase for the lot's energy class
};

// One revision made, as kept.
struct RevisionRecord
{
    TenancyKey tenancy;
    int year = 0;                         // the year whose revision it is
    std::optional<Period> effectiveMonth; // the first month of the new rent
    qint64 oldRentCents = 0;
    qint64 newRentCents = 0;
    Quarter oldQuarter, newQuarter;
    int oldIndex = 0, newIndex = 0; // hundredths
    RevisionLimit limit = RevisionLimit::None;
    QString limitText; // the rule as the window showed it; empty for None
    QDate madeOn;
};

// Whether `done` holds the revision of `year` for the tenancy: a revision is
// made once per tenancy and year.
bool RevisedFor(const QList<RevisionRecord>& done, const TenancyKey& tenancy, int year);

enum class DueState {
    Due,
    NoClause,       // the lease has no revision clause
    OtherMonth,     // the revision month is another one
    FirstYear,      // less than a year since the tenant entered, or not entered yet
    Left,           // the tenant left before the month
    AlreadyRevised, // done for that year
};
// Whether the tenancy's revision is due in the month `shown`: revision month,
// clause, tenant present in that month and entered at least a year before,
// not revised yet for that year.
DueState RevisionDueState(const Tenancy& tenancy, const RevisionTerms& terms, const Period& shown,
                          const QList<RevisionRecord>& done);

// The limits the law puts on revisions, as data: the rows of the delivered
// files resources/revision/plafonds.csv and gels.csv (RevisionLaw.h), kept
// in GESTION.MDB. A ban goes by the first month of the new rent: the
// revision date when claimed in time, the month of the claim when late.
struct IndexCap
{
    Quarter first, last;         // the new quarter of the revision between them
    int basisPoints = 0;         // the largest change allowed, metropolitan France
    int overseasBasisPoints = 0; // overseas
    QDate lawDate;

    friend bool operator==(const IndexCap&, const IndexCap&) = default;
};
struct EnergyBan
{
    EnergyClass energyClass = EnergyClass::Unknown;
    bool overseas = false;
    QDate from; // a revision taking effect on or after this day gets no increase

    friend bool operator==(const EnergyBan&, const EnergyBan&) = default;
};
struct RevisionLaw
{
    QList<IndexCap> caps;
    QList<EnergyBan> bans;

    friend bool operator==(const RevisionLaw&, const RevisionLaw&) = default;
};

struct RevisionRequest
{
    qint64 currentRentCents = 0; // the rent of the history row acting in the revision month
    RevisionTerms terms;
    int year = 0;    // the year whose revision is made
    QDate claimDate; // the day the landlord claims it: the day it is made
    std::optional<Period> tenancyExit;
};

enum class RevisionStatus {
    Revised,      // new rent computed, possibly lower or equal
    Refused,      // no increase allowed (energy class): the rent stays
    IndexMissing, // an index value is not published or not entered
    Lost,         // claimed more than a year after the revision date
    NoClause,     // the lease has no revision clause
    Ended,        // the tenancy ends before the new rent would take effect
    Incomplete,   // no valid revision month, year or reference quarter
};

struct RevisionResult
{
    RevisionStatus status = RevisionStatus::NoClause;
    QString refusal; // French, for every status but Revised
    // The revision date's month and the first month of the new rent; none
    // when the revision month or year is not valid (Incomplete).
    std::optional<Period> revisionMonth;
    std::optional<Period> effectiveMonth;
    bool late = false;     // claimed after the revision month
    bool decrease = false; // the index fell: the rent goes down
    qint64 oldRentCents = 0;
    qint64 newRentCents = 0; // the old rent unless Revised
    Quarter oldQuarter, newQuarter;
    int oldIndex = 0, newIndex = 0;
    RevisionLimit limit = RevisionLimit::None;
    QString limitText;
    QStringList notes; // French, what to tell the user before writing

    // What to keep once made: a revision computed or refused for its energy
    // class; nothing for the others, which may be made later or not at all.
    std::optional<RevisionRecord> record(const TenancyKey& tenancy, const QDate& madeOn) const;
};

RevisionResult ComputeRevision(const RevisionRequest& request, const IndexTable& table,
                               const RevisionLaw& law);

// current x newIndex / oldIndex to the nearest cent, halves up: the rent the
// index change alone gives (oldIndex > 0).
qint64 IndexedRentCents(qint64 currentCents, int newIndex, int oldIndex);

// A rent as stored in single precision, in cents: 612.35f gives 61235.
qint64 RentCents(float stored);
// A rate in basis points as a percentage without its sign: 350 gives "3,5",
// 200 gives "2".
QString PercentText(int basisPoints);

} // namespace pv
