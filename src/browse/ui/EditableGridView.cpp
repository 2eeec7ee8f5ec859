/*
 * Lets the user type in one row of a table and writes that row when the cursor leaves it. Clicks,
 * row selectors, cursor keys and edit requests aimed at another row go through `commitMovingTo`,
 * which notes the destination, calls `commitPending` and then finds the destination again, since a
 * commit can shift the rows. `commitPending` first pushes the open cell editor's text into the
 * model, which is why the delegate records that editor in `m_editor`. `m_committing` stays set
 * during a commit, so that the moves it causes do not start another.
 */
#include "browse/ui/EditableGridView.h"

#include "base/ui/MessageService.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace pv {

// Remembers the editor open in the view, so that the view can take its text
// when the row is committed from outside (a button of the window).
class EditableGridDelegate : public QStyledItemDelegate
{
public:
    explicit EditableGridDelegate(EditableGridView* view) : QStyledItemDelegate(view), m_view(view)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // `createEditor` is const, so the editor is kept in the view and not here. The view holds
        // it in a QPointer, which becomes null by itself once the editor is destroyed.
        m_view->m_editor = editor;
        return editor;
    }

private:
    EditableGridView* m_view;
};

EditableGridView::EditableGridView(QWidget* parent) : QTableView(parent)
{
    // The view does not own a delegate set this way; it is freed because the view is also its
    // parent.
    setItemDelegate(new EditableGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MM")));
    // Presses on the row selectors arrive at the header's viewport and never reach
    // `mousePressEvent`, hence the filter.
    verticalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->setHighlightSections(false);
}

void EditableGridView::setGridModel(EditableGridModel* model)
{
    m_model = model;
    setModel(model);
    // `setModel` creates the selection model, so this connection has to come after it. A model
    // reset clears the selection without `selectionChanged`, which the second connection makes up
    // for.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EditableGridView::rowSelectionChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &EditableGridView::rowSelectionChanged);
}

QList<int> EditableGridView::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    // A row counts only when all its cells are selected, as a row selector does. Rows past the
    // stored ones are dropped: with 5 stored rows, index 5 is left out.
    for (const QModelIndex& i : selectionModel()->selectedRows())
        if (i.row() < m_model->stored().rowCount())
            rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void EditableGridView::finishEditing()
{
    // Committing the data hands the text to the model, and closing then ends the editing state.
    // With no editor open nothing happens.
    if (state() == EditingState && m_editor) {
        QWidget* editor = m_editor;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void EditableGridView::showRefusal(const GridWrite& write)
{
    if (write.notFound)
        MessageService::exclamation(this, write.message);
    else
        MessageService::critical(this, write.message);
}

bool EditableGridView::commitPending()
{
    // A nested call answers true without writing: the outer commit is still at work and reports
    // its own result.
    if (!m_model || m_committing)
        return true;
    m_committing = true;
    // Comes before the `hasPending` test, as the text in the open editor may be all that was
    // typed.
    finishEditing();
    bool ok = true;
    if (m_model->hasPending()) {
        // The column is read before the commit, which may rebuild the rows and lose the current
        // cell.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const GridWrite written = m_model->commit();
        ok = written.saved();
        if (!ok) {
            showRefusal(written);
        } else {
            const int row = m_model->rowOfKey(written.key);
            if (row >= 0)
                setCurrentIndex(m_model->index(row, column));
            // Sent while `m_committing` is still set, so a receiver that calls `commitPending`
            // gets true at once.
            emit rowsWritten();
        }
    }
    m_committing = false;
    return ok;
}

bool EditableGridView::commitMovingTo(int row, int column)
{
    const bool toNewRow = row >= 0 && row == m_model->newRow();
    // The destination is remembered by key, because its number may change. If row 7 has key 42 and
    // the commit moves that key to row 8, the cursor goes to 8. After a refusal the row number is
    // used as it was given; a row of -1 leaves the cursor where `commitPending` put it.
    const qint64 key = row >= 0 && !toNewRow ? m_model->keyAt(row) : -1;
    const bool saved = commitPending();
    int target = row;
    if (saved) // the rows were read again: the same row by its key
        target = toNewRow ? m_model->newRow() : (key >= 0 ? m_model->rowOfKey(key) : -1);
    if (target >= 0 && target < m_model->rowCount())
        setCurrentIndex(m_model->index(target, std::max(column, 0)));
    return saved;
}

bool EditableGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (m_model && m_model->hasPending() && index.isValid() &&
        index.row() != m_model->pendingRow() && trigger != NoEditTriggers && !m_committing) {
        commitMovingTo(index.row(), index.column());
        // Opens the current cell, not `index`, which may point to another row after the commit.
        return QTableView::edit(currentIndex(), trigger, event);
    }
    return QTableView::edit(index, trigger, event);
}

void EditableGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Moves the view makes by itself (Tab past the last cell of a row): the
    // typed row is written once the move is over.
    if (m_model && m_model->hasPending() && !m_committing && current.isValid() &&
        current.row() != m_model->pendingRow()) {
        const int row = current.row(), column = current.column();
        // Queued, so that the rows do not change under the move still being processed. Row and
        // column are copied because an index might not stay valid until then, and the test is
        // repeated because the row may have been written, or returned to, in between.
        QMetaObject::invokeMethod(
            this,
            [this, row, column] {
                if (m_model->hasPending() && currentIndex().row() != m_model->pendingRow())
                    commitMovingTo(row, column);
            },
            Qt::QueuedConnection);
    }
}

void EditableGridView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    // An invalid index has row -1, so a click on the empty area under the rows writes the typed
    // row too. The press is not passed on, as its position was matched against the rows before the
    // commit.
    if (m_model && m_model->hasPending() && target.row() != m_model->pendingRow()) {
        commitMovingTo(target.isValid() ? target.row() : -1, target.column());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

bool EditableGridView::eventFilter(QObject* watched, QEvent* event)
{
    // A row selector pressed while another row is typed: that row is written first.
    if (watched == verticalHeader()->viewport() && event->type() == QEvent::MouseButtonPress &&
        m_model && m_model->hasPending()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const int row = verticalHeader()->logicalIndexAt(press->position().toPoint());
        if (row != m_model->pendingRow()) {
            // A selector press has no column, so the cursor keeps its own. The row to select is
            // then taken from the current cell, since the commit may have moved it, and the header
            // is spared a press that refers to the old positions.
            const int column = currentIndex().isValid() ? currentIndex().column() : 0;
            commitMovingTo(row, column);
            if (row >= 0 && currentIndex().isValid())
                selectRow(currentIndex().row());
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void EditableGridView::keyPressEvent(QKeyEvent* event)
{
    if (!m_model) {
        QTableView::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter writes the row; it never reaches the window's default button.
        if (state() != EditingState)
            commitPending();
        event->accept();
        return;
    case Qt::Key_Escape:
        // With a cell editor open, Esc goes to the base class; the whole row is dropped only when
        // no cell is being edited.
        if (state() != EditingState && m_model->hasPending()) {
            m_model->revert();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (state() != EditingState && m_model->canDelete()) {
            deleteChosenRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (m_model->hasPending()) {
            CursorAction action = MoveDown;
            switch (event->key()) {
            case Qt::Key_Up:
                action = MoveUp;
                break;
            case Qt::Key_PageUp:
                action = MovePageUp;
                break;
            case Qt::Key_PageDown:
                action = MovePageDown;
                break;
            case Qt::Key_Home:
                action = MoveHome;
                break;
            case Qt::Key_End:
                action = MoveEnd;
                break;
            default:
                break;
            }
            // `moveCursor` only computes where the key would lead. Home stays in the typed row and
            // falls through to the base class, while Ctrl+Home leads to the first row and so
            // commits first.
            const QModelIndex target = moveCursor(action, event->modifiers());
            if (target.isValid() && target.row() != m_model->pendingRow()) {
                commitMovingTo(target.row(), target.column());
                event->accept();
                return;
            }
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void EditableGridView::deleteChosenRow()
{
    // `selectedRows` leaves out the row for new entries, so the index passed to `remove` is that
    // of a stored row.
    const QList<int> rows = selectedRows();
    if (rows.size() != 1) {
        MessageService::exclamation(
            this, QString::fromUtf8("Choisissez la ligne à supprimer en cliquant sur son "
                                    "sélecteur, à gauche de la grille (une ligne à la fois)."));
        return;
    }
    // The line named by what the grid shows of it: the user sees which goes.
    QStringList shown;
    // Hidden columns and blank cells are left out of the question, since the user could not
    // recognise the line by them.
    for (int c = 0; c < model()->columnCount(); ++c) {
        const QString text = model()->index(rows.first(), c).data().toString().trimmed();
        if (!isColumnHidden(c) && !text.isEmpty())
            shown << text;
    }
    if (!MessageService::confirm(
            this,
            QString::fromUtf8("Confirmez-vous la suppression de la ligne « %1 » ?")
                .arg(shown.join(QStringLiteral(", "))),
            QMessageBox::No))
        return;
    const GridWrite removed = m_model->remove(rows.first());
    if (!removed.saved()) {
        showRefusal(removed);
        return;
    }
    emit rowsWritten();
}

} // namespace pv
