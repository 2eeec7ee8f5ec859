#pragma once

// What the regularisation of charges keeps in GESTION.MDB and writes
// elsewhere: the distribution keys of the residences, the building charges
// shared into the lots' charges (CHARGES.MDB), and each tenant's
// regularisation applied with its line in his account (RECETTES.MDB). A
// write that spans two files joins GESTION.MDB to the entry database
// (Database::attach), so that one transaction commits both or neither.

#include "browse/SelectionFormula.h"
#include "regularisation/ChargeSharing.h"
#include "regularisation/Regularisation.h"
#include "store/Database.h"
#include "store/ReferenceLookups.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace pv {

// How an action that writes ended: done, or why not in French (nothing then
// written).
struct StoreOutcome
{
    bool ok = false;
    QString message;
    static StoreOutcome done() { return {true, {}}; }
    static StoreOutcome refused(const QString& why) { return {false, why}; }
};

// GESTION.MDB opened for use, or null with the French reason in `why`.
std::unique_ptr<Database> OpenRegularisationFile(QString* why);

// ---- Distribution keys (tables `cles_repartition`, `tantiemes`) ----

// The keys of a residence (its two-character key), by name.
bool ReadDistributionKeys(Database& management, const QString& residence,
                          QList<DistributionKey>* keys, DbError* error);
// Adds a key (id -1) or replaces a stored one with its shares, in one
// transaction; `key.id` then holds its key. Refused by KeyRefusal.
StoreOutcome SaveDistributionKey(Database& management, DistributionKey* key, const QDateTime& now);
// A key goes; the charges shared by it stay as written.
StoreOutcome DeleteDistributionKey(Database& management, qint64 id);

// ---- Building charges shared by a key ----

struct BuildingCharge
{
    QString kind; // the label of the charges, from CHARGES.TXT or typed
    qint64 cents = 0;
    int year = 0, month = 0;
    DistributionKey key;
};

// The charge shared into one charge per lot of the key with a share, each
// written through the charge save with the label of its kind and a comment
// naming the key and the shares, all in one transaction with the record of
// the sharing in GESTION.MDB. `lotLines` are the lines of RESIDENC.DTA;
// `refs` answers the occupant and owner lookups. `written`, when given,
// receives each lot's part (lots with no share included, with 0).
StoreOutcome ShareBuildingCharge(const BuildingCharge& charge, const QStringList& lotLines,
                                 const ReferenceSnapshot& refs, const QDateTime& now,
                                 QList<LotPart>* written = nullptr);

// How the charges of the lots were shared, by the key of each lot's charge.
bool ReadSharingNotes(Database& management, const LotCodeRange& lots, SharingNotes* notes,
                      DbError* error);

// ---- Regularisations applied (table `regularisations`) ----

struct RegularisationRecord
{
    qint64 key = -1;
    QString lotCode; // as the entries store it
    int year = 0;
    QString tenant; // trimmed
    int days = 0;
    qint64 charges = 0, provisions = 0;
    qint64 balance() const { return charges - provisions; }
    QDate date;            // applied on
    qint64 journalKey = 0; // the account line written; 0 when the balance was 0
};
using RecordKey = QPair<QString, QString>; // lot code as stored, trimmed tenant
bool ReadRegularisationRecords(Database& management, const LotCodeRange& lots, int year,
                               QHash<RecordKey, RegularisationRecord>* records, DbError* error);

// ---- The regularisation of a lot or a residence ----

struct RegularisationRun
{
    QString error;                 // French, when it could not be made
    QList<LotRegularisation> lots; // those with a charge or a provision, by code
    QHash<RecordKey, RegularisationRecord> applied;
    bool ok() const { return error.isEmpty(); }
    bool isApplied(const LotRegularisation& lot, const OccupantResult& tenant) const;
};

// The year's regularisation of the lot `lotCode`, or of every lot of its
// residence: the charges and the receipts of the year read once each (live
// and archived: archiving a year changes nothing), the tenancies of each
// month through `refs`, how the charges were shared and what was applied
// from GESTION.MDB. A year RegularisationYearRefusal refuses on `today` is
// refused with its reason.
RegularisationRun ReadRegularisation(const QString& lotCode, bool wholeResidence, int year,
                                     const ReferenceSnapshot& refs, const QDate& today);

// The label of the account line: "Régularisation charges 2024".
QString RegularisationLabel(int year);

// Applies the regularisation of `tenants` (lot code as stored, trimmed name)
// of `lots`: for each, the balance as a manual line ("D") of his account —
// what he owes as an amount due, what is owed to him as an amount received —
// of the month from which it may be asked (one month ahead) or, for a refund,
// of the current month; and the record of the regularisation. All in one
// transaction across RECETTES.MDB and GESTION.MDB. Refused, with nothing
// written, when one of them is already applied, is the vacancy or no tenant
// of its lot, or has a year refused.
StoreOutcome ApplyRegularisation(const QList<LotRegularisation>& lots,
                                 const QList<RecordKey>& tenants, const ReferenceSnapshot& refs,
                                 const QDateTime& now);

} // namespace pv
