#pragma once

// The view of an EditableGridModel: a data grid with row selectors. The row
// being typed is committed when the user leaves it (another row, Enter) or
// when the window asks; a refused row's message is shown once and the stored
// row shows again. Esc drops what was typed; Del deletes the row chosen by
// its selector, after confirmation.

#include "browse/EditableGridModel.h"

#include <QPointer>
#include <QTableView>

namespace pv {

class EditableGridView : public QTableView
{
    Q_OBJECT

public:
    explicit EditableGridView(QWidget* parent = nullptr);

    void setGridModel(EditableGridModel* model);
    EditableGridModel* gridModel() const { return m_model; }

    // Writes the row being typed (the cell being typed included). False when
    // it was refused or failed: its message was shown, the stored row is back.
    bool commitPending();
    using QTableView::edit;
    // Rows chosen with their row selectors, in order.
    QList<int> selectedRows() const;

signals:
    // A row was stored or deleted.
    void rowsWritten();
    // The rows chosen with the row selectors changed.
    void rowSelectionChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class EditableGridDelegate;
    void finishEditing();
    // Commits the typed row, then makes `row` (as it was before) current again.
    bool commitMovingTo(int row, int column);
    void deleteChosenRow();
    void showRefusal(const GridWrite& write);

    EditableGridModel* m_model = nullptr;
    QPointer<QWidget> m_editor;
    bool m_committing = false;
};

} // namespace pv
