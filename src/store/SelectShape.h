#pragma once

// Internal to the adapter: the shape of a translated SELECT, to tell whether
// its rows can be read as a cursor over one table.

#include <QList>
#include <QString>
#include <QStringList>

namespace pv::detail {

struct SortTerm
{
    QString expression; // SQL text, COLLATE included
    bool descending = false;
    int resultColumn = 0; // "ORDER BY 2": 1-based column of the result, 0 otherwise
};

// "SELECT * | col, col... FROM table [WHERE ...] [ORDER BY ...]": plain
// columns of one table, no join, grouping, limit or compound part; the sort
// terms carry no parameter and no NULLS clause.
struct SelectShape
{
    bool oneTable = false; // false: any other SELECT
    bool star = false;
    QString table;       // as written, unquoted
    QStringList columns; // SQL texts of the listed columns (empty for *)
    QString where;       // SQL text after WHERE, empty when none
    QList<SortTerm> order;
};

// `sql` is in SQLite's dialect (after TranslateSelect), one statement.
SelectShape ParseSelectShape(const QString& sql);

} // namespace pv::detail
