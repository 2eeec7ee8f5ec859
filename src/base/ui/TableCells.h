#pragma once

#include <QString>
#include <QTableWidgetItem>

namespace pv {

// A cell the user reads and selects but does not edit; right-aligned for an amount.
inline QTableWidgetItem* ReadOnlyCell(const QString& text, bool right = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (right)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace pv
