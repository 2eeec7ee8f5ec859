/*
 * Cuts fixed-width record lines into the trimmed keys and cells of the maintenance screens, and
 * rearranges tenancies into items that sort by date. A tenancy edit goes from SplitTenancies,
 * which separates one lot's items from the rest, to TenancyFileLines, which turns both lists back
 * into records. Positions in an item are fixed, so fromRecord and toRecord must agree with key and
 * cell.
 */
#include "referential/MaintenanceRecords.h"

#include "store/ReferenceFiles.h"

namespace pv {

namespace OwnerLines {

QString key(const QString& line)
{
    return line.left(2).trimmed();
}

QString cell(const QString& line, int column)
{
    const OwnerRecord r = OwnerRecord::fromLine(line);
    // The fields stand in grid column order, and their number must match kColumns, which is what
    // guards the index below.
    const QString fields[] = {r.code, r.name, r.address, r.complement, r.town};
    return column >= 0 && column < kColumns ? fields[column].trimmed() : QString();
}

} // namespace OwnerLines

namespace LotLines {

QString key(const QString& line)
{
    return line.left(4).trimmed();
}

QString cell(const QString& line, int column)
{
    const LotRecord r = LotRecord::fromLine(line);
    const QString fields[] = {r.code, r.address, r.complement, r.town, r.ownerCode};
    return column >= 0 && column < kColumns ? fields[column].trimmed() : QString();
}

QString normalized(const QString& line)
{
    return Pad(line, LotRecord::kLength);
}

} // namespace LotLines

namespace ProviderLines {

QString key(const QString& line)
{
    return line.left(30).trimmed();
}

QString cell(const QString& line, int column)
{
    const ProviderRecord r = ProviderRecord::fromLine(line);
    const QString fields[] = {r.company, r.address, r.complement, r.town};
    return column >= 0 && column < kColumns ? fields[column].trimmed() : QString();
}

} // namespace ProviderLines

namespace TenancyItems {

QString fromRecord(const QString& record)
{
    const TenancyRecord r = TenancyRecord::fromLine(record);
    // This puts the lot at position 0, the entry at 5, the exit at 13 and the name at 21. Dates
    // begin with the year, so plain text order is also date order.
    return r.lotCode + u' ' + r.entry + u' ' + r.exit + u' ' + r.name;
}

QString toRecord(const QString& item)
{
    const QString i = Pad(item, TenancyRecord::kLength);
    return TenancyRecord{i.left(4), i.mid(21, 30), i.mid(5, 7), i.mid(13, 7)}.toLine();
}

QString make(const QString& lotCode, const QString& name, const QString& entry, const QString& exit)
{
    return fromRecord(TenancyRecord{lotCode, name, entry, exit}.toLine());
}

QString key(const QString& item)
{
    // The name alone is the key, so two stays of one tenant with different dates count as the
    // same.
    return item.mid(21, 30).trimmed();
}

QString cell(const QString& item, int column)
{
    switch (column) {
    case 0:
        return item.mid(5, 7).trimmed();
    case 1:
        return item.mid(13, 7).trimmed();
    case 2:
        return item.mid(21, 30).trimmed();
    }
    return QString();
}

} // namespace TenancyItems

TenancySplit SplitTenancies(const QStringList& fileLines, const QString& lotLine)
{
    TenancySplit s;
    s.lotCode = Pad(lotLine, 4);
    for (const QString& line : fileLines) {
        const QString item = TenancyItems::fromRecord(line);
        (item.left(4) == s.lotCode ? s.lotItems : s.otherItems).append(item);
    }
    return s;
}

QStringList TenancyFileLines(const QStringList& lotItems, const QStringList& otherItems)
{
    QStringList out;
    out.reserve(lotItems.size() + otherItems.size());
    for (const QString& item : lotItems)
        out.append(TenancyItems::toRecord(item));
    // A record missing from otherItems is missing from the result as well, so the list from
    // SplitTenancies must come back whole.
    for (const QString& item : otherItems)
        out.append(TenancyItems::toRecord(item));
    return out;
}

QString LotWithoutOwnerWarning(const QString& lotCode)
{
    return QString::fromUtf8("Le lot %1 n'a pas de propriétaire : il est enregistré, mais ses "
                             "quittances ne seront pas éditées tant qu'un propriétaire ne lui "
                             "sera pas attribué.")
        .arg(lotCode.trimmed());
}

} // namespace pv
