#pragma once

// Drives the editable grids of the rent-cycle windows as the user does:
// typing in a cell's editor, leaving the row, the row selectors.

#include "WindowTestSupport.h"

#include "browse/ui/EditableGridView.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

namespace gridtest {

inline pv::EditableGridView* grid(QWidget& window)
{
    auto* g = window.findChild<pv::EditableGridView*>(QStringLiteral("dbgrid1"));
    if (!g)
        qFatal("no grid dbgrid1");
    return g;
}

// Opens the cell's editor, types the text and presses Enter in it.
inline void typeCell(pv::EditableGridView* view, int row, int column, const QString& text)
{
    const QModelIndex cell = view->model()->index(row, column);
    QVERIFY2(cell.flags() & Qt::ItemIsEditable,
             qPrintable(QStringLiteral("cell %1,%2 takes nothing").arg(row).arg(column)));
    view->setCurrentIndex(cell);
    view->edit(cell);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    QVERIFY(editor);
    editor->selectAll();
    editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor closes after the key
}

// Enter on the grid outside an editor: the row is written.
inline void enter(pv::EditableGridView* view)
{
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// The texts the grid shows on a row, for the columns given.
inline QStringList rowTexts(QAbstractItemView* view, int row, const QList<int>& columns)
{
    QStringList out;
    for (int c : columns)
        out << view->model()->index(row, c).data().toString();
    return out;
}

// Clicks the row selector of `row`, with Ctrl to add it to the rows chosen.
inline void clickSelector(QTableView* view, int row, bool add = false)
{
    QHeaderView* header = view->verticalHeader();
    const QPoint at(header->width() / 2,
                    header->sectionViewportPosition(row) + header->sectionSize(row) / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton,
                      add ? Qt::ControlModifier : Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

inline void choose(QWidget& window, const char* comboName, int index)
{
    auto* combo = window.findChild<QComboBox*>(QLatin1String(comboName));
    QVERIFY(combo);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

inline int lineStarting(QWidget& window, const char* comboName, const QString& start)
{
    auto* combo = window.findChild<QComboBox*>(QLatin1String(comboName));
    for (int i = 0; combo && i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(start))
            return i;
    return -1;
}

} // namespace gridtest
