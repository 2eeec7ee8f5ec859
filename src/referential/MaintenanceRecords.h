#pragma once

#include "referential/RecordList.h"

#include <QString>
#include <QStringList>

namespace pv {

// Keys compared by the uniqueness checks (surrounding spaces removed, case kept)
// and the trimmed cells the grids show, for each kind of record line.
namespace OwnerLines {
QString key(const QString& line);
QString cell(const QString& line, int column); // code, name, address, complement, town
inline constexpr int kColumns = 5;
} // namespace OwnerLines

namespace LotLines {
QString key(const QString& line);
QString cell(const QString& line, int column); // code, address, complement, town, owner
inline constexpr int kColumns = 5;
// A line of RESIDENC.DTA as the residences screen holds it: exactly 100 characters.
QString normalized(const QString& line);
} // namespace LotLines

// Said when a lot is stored without an owner: it is kept, but its receipts get
// no quittance until it has one.
QString LotWithoutOwnerWarning(const QString& lotCode);

namespace ProviderLines {
QString key(const QString& line);
QString cell(const QString& line, int column); // company, address, complement, town
inline constexpr int kColumns = 4;
} // namespace ProviderLines

// Tenancies of one lot held as history items (lot, entry, exit, name) so that
// sorting the items sorts the history by entry, then exit, then name.
namespace TenancyItems {
QString fromRecord(const QString& record);
QString toRecord(const QString& item);
QString make(const QString& lotCode, const QString& name, const QString& entry,
             const QString& exit);
QString key(const QString& item);              // the name
QString cell(const QString& item, int column); // entry, exit, name
inline constexpr int kColumns = 3;
} // namespace TenancyItems

// LOCATAIR.DTA split for one lot (first four characters of `lotLine`): its
// tenancies as history items, and the other lots' items kept in file order.
struct TenancySplit
{
    QString lotCode;
    QStringList lotItems, otherItems;
};
TenancySplit SplitTenancies(const QStringList& fileLines, const QString& lotLine);
// The file written back: the edited lot's records first, in the order given, then the others.
QStringList TenancyFileLines(const QStringList& lotItems, const QStringList& otherItems);

} // namespace pv
