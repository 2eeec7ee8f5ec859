#include "browse/ColumnFit.h"

#include <algorithm>

namespace pv {

namespace {

// Narrows the flexible columns of [first, last] so that the range takes
// `room`, each in proportion to what it may give up; false (and every
// flexible one at its least) when they cannot give up enough.
bool narrow(const QList<ColumnWidth>& columns, QList<int>& widths, int first, int last, int room)
{
    qint64 fixed = 0;
    qint64 least = 0;
    qint64 giving = 0; // what the flexible columns may give up, together
    for (int i = first; i <= last; ++i) {
        const ColumnWidth& c = columns[i];
        if (c.flexible) {
            const int floor = std::min(c.least, c.preferred);
            least += floor;
            giving += c.preferred - floor;
        } else {
            fixed += c.preferred;
        }
    }
    const qint64 spare = room - fixed - least; // what the flexible ones keep above their least
    const bool enough = spare >= 0;
    const qint64 kept = std::clamp<qint64>(spare, 0, giving);
    qint64 given = 0;
    int lastFlexible = -1;
    for (int i = first; i <= last; ++i) {
        const ColumnWidth& c = columns[i];
        if (!c.flexible) {
            widths[i] = c.preferred;
            continue;
        }
        const int floor = std::min(c.least, c.preferred);
        const qint64 share = giving > 0 ? (c.preferred - floor) * kept / giving : 0;
        widths[i] = floor + int(share);
        given += share;
        lastFlexible = i;
    }
    // What the rounding left goes to the last flexible column.
    if (lastFlexible >= 0)
        widths[lastFlexible] += int(kept - given);
    return enough;
}

} // namespace

QList<int> FitColumnWidths(const QList<ColumnWidth>& columns, int available, int keepInView)
{
    const int n = int(columns.size());
    QList<int> widths(n, 0);
    if (n == 0)
        return widths;
    qint64 total = 0;
    qint64 flexibleTotal = 0;
    for (const ColumnWidth& c : columns) {
        total += c.preferred;
        if (c.flexible)
            flexibleTotal += c.preferred;
    }
    if (total <= available) {
        // Room to spare: the text columns share it, as they share what they ask.
        const qint64 extra = available - total;
        qint64 given = 0;
        int lastFlexible = -1;
        for (int i = 0; i < n; ++i) {
            widths[i] = columns[i].preferred;
            if (columns[i].flexible && flexibleTotal > 0) {
                const qint64 share = extra * columns[i].preferred / flexibleTotal;
                widths[i] += int(share);
                given += share;
                lastFlexible = i;
            }
        }
        if (lastFlexible < 0)
            lastFlexible = n - 1;
        widths[lastFlexible] += int(extra - given);
        return widths;
    }
    if (narrow(columns, widths, 0, n - 1, available) || keepInView < 0 || keepInView >= n - 1)
        return widths;
    // The first columns come into view; the rest keep their width, off to the right.
    for (int i = keepInView + 1; i < n; ++i)
        widths[i] = columns[i].preferred;
    narrow(columns, widths, 0, keepInView, available);
    return widths;
}

} // namespace pv
