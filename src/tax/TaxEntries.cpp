/*
 * Gathers the entries a yearly statement counts, from the live database of their kind and its
 * archive twin, and hands them to a callback in one sorted sequence. MakeDeclaredLots works out
 * from the lot records which lots belong to the statement; ForEachEntry turns that into a sorter
 * for ForEachSortedEntry, which builds one SELECT and runs it on both files. Both files are read
 * to the end, duplicates are dropped and the rest sorted before the first row is handed over, so a
 * failure in either file leaves the callback uncalled.
 */
#include "tax/TaxEntries.h"

#include "base/Routines.h"
#include "base/Settings.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <vector>

namespace pv {

double EntryAmount(const QVariant& value)
{
    if (value.isNull())
        return 0;
    return ValueOf(ToPointText(value.toString()));
}

qint64 EntryCents(const QVariant& value)
{
    // llround absorbs what binary fractions lose in the product: 0.29 * 100.0 gives
    // 28.999999999999996, which a plain cast would cut to 28 instead of 29.
    return std::llround(RoundCents(EntryAmount(value)) * 100.0);
}

AmountSigns AmountSigns::of(const Settings& settings)
{
    return {settings.honoTvaNeg, settings.deductNeg};
}

LotCodeRange ResidenceCodes(const QString& residenceKey)
{
    return ResidenceLots(residenceKey);
}

bool DeclaredLots::counts(const QString& code, const QVariant& entryOwner) const
{
    // With a single owner in the residence, `prop_num` is not looked at, so an entry entered for
    // another owner still counts.
    if (!shared)
        return true;
    const auto it = ownerOfLot.constFind(code);
    // The lot's present owner goes before the one written in the entry. `prop_num` is brought to
    // two characters because ownerCode is compared as text.
    const QString owner = it != ownerOfLot.cend() ? *it : Pad(entryOwner.toString(), 2);
    return owner == ownerCode;
}

DeclaredLots MakeDeclaredLots(const QString& lotLine, const QStringList& lotLines)
{
    DeclaredLots lots;
    // Must be set before codes() is called below, which derives the range from it.
    lots.residenceKey = StoredLotCode(lotLine).left(2);
    lots.ownerCode = LotRecord::fromLine(lotLine).ownerCode;
    const LotCodeRange codes = lots.codes();
    for (const QString& line : lotLines) {
        const QString code = StoredLotCode(line);
        if (code < codes.from || code > codes.to)
            continue;
        const QString owner = LotRecord::fromLine(line).ownerCode;
        // Once true it stays true. A repeated code with another owner sets it too, although
        // ownerOfLot keeps the first record's owner.
        lots.shared = lots.shared || owner != lots.ownerCode;
        // The first record of a code is the one every lot list finds.
        if (!lots.ownerOfLot.contains(code))
            lots.ownerOfLot.insert(code, owner);
    }
    return lots;
}

DeclaredLots ReadDeclaredLots(const QString& lotLine)
{
    return MakeDeclaredLots(lotLine, ReadLines(RefFile::Lots));
}

namespace {

// One entry read: its key, where it sorts, what the caller asked for.
struct ReadEntry
{
    int year = 0, month = 0;
    QString code;
    qint64 key = 0;
    int part = 0;
    QVariantList values;
    // The part is no sort key: entries of different parts reach the callback interleaved by date.
    bool operator<(const ReadEntry& o) const
    {
        return std::tie(year, month, code, key) < std::tie(o.year, o.month, o.code, o.key);
    }
};

// Expects the first five fields of the SELECT to be key, code, year, month and `prop_num`, with
// the caller's `columns` fields from position 5. On failure *entries may already hold some rows,
// so the caller must drop them.
bool readFile(const QString& database, const QString& select, const QVariantList& params,
              const EntrySorter& sorter, int columns, const QString& stops,
              std::vector<ReadEntry>* entries, QString* error)
{
    const auto failed = [&](const DbError& e) {
        *error = QStringLiteral("%1 ne peut pas être lu (%2) : %3.")
                     .arg(database,
                          e.number == DbErr::FileNotFound ? QStringLiteral("fichier absent")
                                                          : DbErrorReason(e),
                          stops);
        return false;
    };
    DbError e;
    auto db = Database::openReadOnly(database, &e);
    if (!db)
        return failed(e);
    auto rs = db->openQuery(select, params, &e);
    if (!rs)
        return failed(e);
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = rs->value(1).toString();
        const int part = sorter(code, rs->value(4));
        if (part < 0)
            continue;
        ReadEntry entry{
            rs->value(2).toInt(), rs->value(3).toInt(), code, rs->value(0).toLongLong(), part, {}};
        entry.values.reserve(columns);
        for (int i = 0; i < columns; ++i)
            entry.values.append(rs->value(5 + i));
        entries->push_back(std::move(entry));
    }
    // Asked once the loop has ended, so that a read broken off midway is not taken for the end of
    // the rows.
    if (rs->readFailed(&e))
        return failed(e);
    return true;
}

} // namespace

bool ForEachEntry(const EntryQuery& query, const DeclaredLots& lots,
                  const std::function<void(const QVariantList& values)>& row, QString* error)
{
    // Passed on by address, and `lots` by reference; both outlive the call because the reading is
    // finished when it returns.
    const LotCodeRange codes = lots.codes();
    return ForEachSortedEntry(
        query, &codes,
        [&lots](const QString& code, const QVariant& owner) {
            return lots.counts(code, owner) ? 0 : -1;
        },
        [&row](int, const QVariantList& values) { row(values); }, error);
}

bool ForEachSortedEntry(const EntryQuery& query, const LotCodeRange* codes,
                        const EntrySorter& sorter,
                        const std::function<void(int part, const QVariantList& values)>& row,
                        QString* error)
{
    const int columns = int(query.columns.size());
    // The order of these five fields is what readFile relies on for its positions.
    QString select = QStringLiteral("SELECT cleunik, code, annee, mois, prop_num");
    for (const QString& c : query.columns)
        select += QStringLiteral(", ") + c;
    select += QStringLiteral(" FROM ") + EntryTableName(query.kind).toLower();
    QStringList conditions;
    QVariantList params;
    if (codes) {
        conditions << QStringLiteral("code >= ? AND code <= ?");
        params << codes->from << codes->to;
    }
    // The parentheses keep an OR in the caller's condition within the code range: without them
    // "code range AND a OR b" would let rows matching b in from other residences.
    if (!query.where.isEmpty())
        conditions << u'(' + query.where + u')';
    if (!conditions.isEmpty())
        select += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Added after the two code bounds, in the order in which the `?` marks stand in the text.
    params += query.params;

    std::vector<ReadEntry> live, archived;
    if (!readFile(LiveDatabaseOf(query.kind), select, params, sorter, columns, query.failure, &live,
                  error) ||
        !readFile(ArchiveDatabaseOf(query.kind), select, params, sorter, columns, query.failure,
                  &archived, error))
        return false;
    // The archive move keeps the keys and never leaves an entry in both
    // files; an entry found in both alike was put back with an old copy of
    // the live file. Keys alike on different entries are different entries.
    QHash<qint64, const ReadEntry*> byKey;
    // The map points into `live`, which must not grow or be moved from element by element until
    // the loop over `archived` is done.
    byKey.reserve(qsizetype(live.size()));
    for (const ReadEntry& e : live)
        byKey.insert(e.key, &e);
    std::vector<ReadEntry> kept;
    for (ReadEntry& e : archived) {
        const ReadEntry* twin = byKey.value(e.key);
        // An archived entry is dropped only when code, month, year and the values read all match:
        // key 12 with 500 in one file and 480 in the other gives two entries.
        if (!twin || twin->code != e.code || twin->year != e.year || twin->month != e.month ||
            twin->values != e.values)
            kept.push_back(std::move(e));
    }
    std::vector<ReadEntry> all = std::move(live);
    std::move(kept.begin(), kept.end(), std::back_inserter(all));
    // Live entries stand before archived ones here, and the stable sort keeps it so where year,
    // month, code and key are equal.
    std::stable_sort(all.begin(), all.end());
    for (const ReadEntry& e : all)
        row(e.part, e.values);
    return true;
}

} // namespace pv
