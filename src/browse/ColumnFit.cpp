#include "browse/ColumnFit.h"

#include <algorithm>

namespace pv {

namespace {

// Narrows the flexible columns of [first, last] so that the range takes
// `room`: all by the same factor of what they ask, none below its least (a
// column held at its least leaves the others to give the rest). False, and
// every flexible one at its least, when they cannot give up enough.
bool narrow(const QList<ColumnWidth>& columns, QList<int>& widths, int first, int last, int room)
{
    qint64 fixed = 0;
    qint64 least = 0;
    for (int i = first; i <= last; ++i) {
        const ColumnWidth& c = columns[i];
        if (c.flexible)
            least += std::min(c.least, c.preferred);
        else
            fixed += c.preferred;
    }
    const bool enough = room - fixed - least >= 0;
    const qint64 flexibleRoom = std::max<qint64>(room - fixed, least);
    // Which columns stay at their least: found by raising the factor's floor.
    QList<bool> held(columns.size(), false);
    qint64 heldWidth = 0, freePreferred = 0;
    for (bool changed = true; changed;) {
        changed = false;
        heldWidth = 0;
        freePreferred = 0;
        for (int i = first; i <= last; ++i) {
            const ColumnWidth& c = columns[i];
            if (!c.flexible)
                continue;
            if (held[i])
                heldWidth += std::min(c.least, c.preferred);
            else
                freePreferred += c.preferred;
        }
        if (freePreferred == 0)
            break;
        const qint64 share = flexibleRoom - heldWidth;
        for (int i = first; i <= last; ++i) {
            const ColumnWidth& c = columns[i];
            if (c.flexible && !held[i] && c.preferred * share < qint64(c.least) * freePreferred) {
                held[i] = true;
                changed = true;
            }
        }
    }
    const qint64 share = flexibleRoom - heldWidth;
    qint64 given = 0;
    int lastFree = -1;
    for (int i = first; i <= last; ++i) {
        const ColumnWidth& c = columns[i];
        if (!c.flexible) {
            widths[i] = c.preferred;
        } else if (held[i]) {
            widths[i] = std::min(c.least, c.preferred);
        } else {
            widths[i] = freePreferred > 0 ? int(c.preferred * share / freePreferred) : c.preferred;
            given += widths[i];
            lastFree = i;
        }
    }
    // What the rounding left goes to the last column that gave.
    if (lastFree >= 0 && enough)
        widths[lastFree] += int(share - given);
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
