#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace pv {

// A record-selection formula turned into an SQL condition. Constants of the
// formula become `?` placeholders bound to `params`, in order.
struct SelectionFilter
{
    bool ok = false;
    QString error;       // French text when !ok
    QString where;       // empty: every row
    QVariantList params;
    QStringList tables;  // tables named by the field references, lower case
    QStringList fields;  // fields referenced, lower case, each once
};

// Grammar: {table.FIELD} (any case), 'text' (quote doubled inside), whole or
// decimal numbers, True, = , in A to B, *, +, parentheses, And (any case).
// Anything else gives an error.
SelectionFilter ParseSelectionFormula(const QString& formula);

} // namespace pv
