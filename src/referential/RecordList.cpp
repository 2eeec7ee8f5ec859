/*
 * Keeps record lines in sorted order and refuses an add or modify that would repeat a key. Those
 * two check the key first, then place the line through insertSorted; insertSorted, replace and
 * remove make no key check. A binary search finds the place, so m_lines must stay in LineLessThan
 * order throughout.
 */
#include "referential/RecordList.h"

#include "store/ReferenceFiles.h"

#include <algorithm>

namespace pv {

RecordList::RecordList(KeyFunction key) : m_key(key) {}

void RecordList::setLines(QStringList lines)
{
    // Duplicate keys among these lines are kept, since only add and modify refuse them.
    SortLines(lines);
    m_lines = std::move(lines);
}

QString RecordList::keyOf(const QString& line) const
{
    return m_key ? m_key(line) : line;
}

int RecordList::countSameKey(const QString& line, int except) const
{
    const QString key = keyOf(line);
    int count = 0;
    for (int i = 0; i < size(); ++i) {
        if (i != except && keyOf(m_lines[i]) == key)
            ++count;
    }
    return count;
}

void RecordList::insertSorted(const QString& line)
{
    // After the lines that collate equal, so equal lines keep their order.
    const auto at = std::upper_bound(m_lines.begin(), m_lines.end(), line, LineLessThan);
    m_lines.insert(at, line);
}

RecordList::Outcome RecordList::add(const QString& line)
{
    if (countSameKey(line) > 0)
        return Outcome::Duplicate;
    insertSorted(line);
    return Outcome::Done;
}

RecordList::Outcome RecordList::modify(int index, const QString& line)
{
    if (!isValidIndex(index))
        return Outcome::NoRecord;
    // Leaving out the record itself lets it be saved with its key unchanged.
    if (countSameKey(line, index) > 0)
        return Outcome::Duplicate;
    replace(index, line);
    return Outcome::Done;
}

bool RecordList::replace(int index, const QString& line)
{
    if (!isValidIndex(index))
        return false;
    // The new line may land elsewhere, so index need not point to it afterwards.
    m_lines.removeAt(index);
    insertSorted(line);
    return true;
}

bool RecordList::remove(int index)
{
    if (!isValidIndex(index))
        return false;
    m_lines.removeAt(index);
    return true;
}

} // namespace pv
