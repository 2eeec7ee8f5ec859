#pragma once

// How the columns of a grid share its width. A grid wider than its columns
// widens its flexible (text) ones; a narrower one narrows them, never below
// what they must keep (their heading whole), before it scrolls.

#include <QList>

namespace pv {

struct ColumnWidth
{
    int preferred = 0;    // what the column's contents ask for
    int least = 0;        // what it keeps whatever happens (its heading)
    bool flexible = true; // a text column; numbers and codes keep their width
};

// The widths of `columns`, side by side in `available` pixels. When even the
// least widths do not fit, the columns up to `keepInView` (-1: all) narrow so
// that those come into view first, the others keeping their preferred width
// (reached by scrolling).
QList<int> FitColumnWidths(const QList<ColumnWidth>& columns, int available, int keepInView = -1);

} // namespace pv
