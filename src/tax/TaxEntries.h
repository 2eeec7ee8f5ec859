#pragma once

// Reading the entries of a residence for the yearly statements: which lots
// they count, how their amounts are signed, and the entries themselves,
// archived ones included.

#include "browse/SelectionFormula.h"
#include "store/EntryKinds.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace pv {

struct Settings;

// An entry amount as stored: its text read as a number, with its sign (a
// correction of -1500 takes 1500 off). Null is 0.
double EntryAmount(const QVariant& value);
// The same in cents, for sums that stay exact.
qint64 EntryCents(const QVariant& value);

// How the entry forms store the amounts the statements count: fees and their
// TVA negative ([Pravelle] HonoTVANeg), deductions among the miscellaneous
// items negative ([Divers] DéductNeg). An amount stored so is the opposite of
// what it counts: a fee stored -240 is a fee of 240, one stored +120 a fee
// of 120 given back.
struct AmountSigns
{
    bool feesNegative = true;
    bool deductionsNegative = false;
    static AmountSigns of(const Settings& settings);
    qint64 fee(qint64 storedCents) const { return feesNegative ? -storedCents : storedCents; }
    qint64 deduction(qint64 storedCents) const
    {
        return deductionsNegative ? -storedCents : storedCents;
    }
};

// Lot codes of the residence, as stored: from the key followed by blanks
// (a lot coded with the key alone) to the key followed by "99".
LotCodeRange ResidenceCodes(const QString& residenceKey);

// The lots whose entries a statement counts: those of the residence of the
// chosen lot. When the residence's lots (in RESIDENC.DTA) belong to several
// owners, only those of the chosen lot's owner; an entry of a lot no longer
// in RESIDENC.DTA then counts for the owner it was entered for (`prop_num`).
struct DeclaredLots
{
    QString residenceKey;               // first two characters of the chosen lot's code
    QString ownerCode;                  // the chosen lot's owner, two characters
    bool shared = false;                // the residence's lots have more than one owner
    QHash<QString, QString> ownerOfLot; // the residence's lots: code as stored -> owner

    LotCodeRange codes() const { return ResidenceCodes(residenceKey); }
    // An entry of the residence with this lot code and `prop_num`.
    bool counts(const QString& code, const QVariant& entryOwner) const;
};
// From the chosen lot record and the lot records of RESIDENC.DTA.
DeclaredLots MakeDeclaredLots(const QString& lotLine, const QStringList& lotLines);
// The same, RESIDENC.DTA read from the data directory.
DeclaredLots ReadDeclaredLots(const QString& lotLine);

// What a statement reads of one kind of entry: `columns` (a list of fields)
// of the rows that `where` (with `?` parameters) selects among the declared
// lots' entries.
struct EntryQuery
{
    EntryKind kind = EntryKind::Receipts;
    QStringList columns;
    QString where;
    QVariantList params;
    // What a file that cannot be read stops, said after its reason.
    QString failure = QStringLiteral("la déclaration ne peut être éditée");
};

// Hands to `row` the values of the columns of every entry the query selects,
// in the live database of its kind and in its archive twin, so that archiving
// a year does not change what is declared for it. An entry both files hold
// alike (a live file put back from a backup made before the archiving) counts
// once. Rows come by year, month, lot code and key, whichever file holds
// them. Both files are opened for reading only. No row is no error; a
// database or query that cannot be read gives false and a French reason in
// *error, and no row at all.
bool ForEachEntry(const EntryQuery& query, const DeclaredLots& lots,
                  const std::function<void(const QVariantList& values)>& row, QString* error);

// Sorts an entry read into the part of a statement it counts for, by its lot
// code (as stored) and `prop_num`: -1 leaves it out.
using EntrySorter = std::function<int(const QString& code, const QVariant& owner)>;
// The reading of ForEachEntry over the lot codes of `codes` (every code when
// null), each entry handed with the part `sorter` gives it.
bool ForEachSortedEntry(const EntryQuery& query, const LotCodeRange* codes,
                        const EntrySorter& sorter,
                        const std::function<void(int part, const QVariantList& values)>& row,
                        QString* error);

} // namespace pv
