#include "referential/ui/MaintenanceDialog.h"

#include "base/AppContext.h"
#include "base/ui/EntryChecks.h"
#include "base/ui/MessageService.h"
#include "base/ui/WindowFit.h"
#include "browse/ui/GridColumnFit.h"
#include "store/TextFile.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace pv {

MaintenanceDialog::MaintenanceDialog(AppContext& ctx, QWidget* parent, const Setup& setup)
    : QDialog(parent), m_ctx(ctx), m_setup(setup), m_openEntry(ctx.openScreens, setup.formName),
      m_records(setup.key)
{
    setObjectName(setup.formName);
    setWindowTitle(setup.title);
    setModal(true);

    auto* outer = new QHBoxLayout(this);
    m_left = new QVBoxLayout;
    m_buttons = new QVBoxLayout;
    outer->addLayout(m_left, 1);
    outer->addLayout(m_buttons);

    m_form = new QFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_left->addLayout(m_form);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grille"));
    m_model = new LineTableModel(&m_records.lines(), setup.headers, setup.cell, this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_fit = new GridColumnFit(m_grid);
    // A few rows at least; the window gives the grid what it can.
    m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() +
                             5 * m_grid->verticalHeader()->defaultSectionSize() +
                             2 * m_grid->frameWidth());
    // Tab leaves the grid instead of walking its cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    m_left->addWidget(m_grid, 1);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& i) { pick(i.row()); });
    // The current row gone (the grid emptied or redrawn): no current record.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid())
                    pick(-1);
            });

    for (const QString& help : setup.helpLines) {
        auto* label = new QLabel(help, this);
        label->setWordWrap(true);
        m_left->addWidget(label);
    }

    m_add = addButton(QStringLiteral("cmdAjouter"), QStringLiteral("&Ajouter"));
    connect(m_add, &QPushButton::clicked, this, &MaintenanceDialog::onAdd);
    connect(addButton(QStringLiteral("cmdSupprimer"), QStringLiteral("&Supprimer")),
            &QPushButton::clicked, this, &MaintenanceDialog::onDelete);
    m_modify = addButton(QStringLiteral("cmdModifier"), QStringLiteral("&Modifier"));
    connect(m_modify, &QPushButton::clicked, this, &MaintenanceDialog::onModify);
    updateDefaultButton();
}

// The order of calls matters. The first field added is taken as the key by fieldsReady and gets
// the focus from focusField, and derived classes read fields() by position. m_fields and
// m_fieldColumns run in parallel: entry i of one belongs to entry i of the other.
QLineEdit* MaintenanceDialog::addField(const QString& label, const QString& objectName,
                                       int maxLength, int column)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setMaxLength(maxLength);
    // Wide enough for the whole field, whatever its limit.
    const int chars = std::max(maxLength, 4) + 2;
    // W is a wide letter, so three quarters of its width is taken per character. A limit of 2
    // gives max(2, 4) + 2 = 6 letters, shown as 4.5 W wide; a limit of 30 gives 32 letters, shown
    // as 24 W wide.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(chars, u'W')) * 3 / 4);
    auto* caption = new QLabel(label, this);
    caption->setBuddy(edit);
    m_form->addRow(caption, edit);
    m_fields.append(edit);
    m_fieldColumns.append(column);
    m_entryWidgets.append(edit);
    return edit;
}

// This affects the Tab chain only. The widget's content is not handled here, so a derived class
// must fill and empty it by overriding showRecord and clearFields, and read it in lineFromFields.
void MaintenanceDialog::addEntryWidget(QWidget* widget)
{
    m_entryWidgets.append(widget);
}

QPushButton* MaintenanceDialog::addButton(const QString& objectName, const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    // A focused button is pressed by Enter as by Space.
    button->setAutoDefault(true);
    button->setMinimumWidth(
        button->fontMetrics().horizontalAdvance(QStringLiteral("MAJ Locataires")) + 24);
    m_buttons->addWidget(button);
    m_buttonList.append(button);
    return button;
}

// The chain is built from the lists as they stand, so a field or button added later would be left
// out of it, and such a button would also sit below the stretch. "Fermer" calls accept, which goes
// through done and therefore saves.
void MaintenanceDialog::finishButtons()
{
    connect(addButton(QStringLiteral("cmdFermer"), QStringLiteral("&Fermer")),
            &QPushButton::clicked, this, &QDialog::accept);
    m_buttons->addStretch(1);
    // Fields first, "Ajouter" right after the last one, the grid last.
    QList<QWidget*> chain = m_entryWidgets;
    for (QPushButton* b : m_buttonList)
        chain.append(b);
    chain.append(m_grid);
    // Qt takes the Tab order as pairs: for a, b, c the calls are (a, b) then (b, c), each starting
    // from the widget just placed.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void MaintenanceDialog::loadLines(QStringList lines)
{
    m_records.setLines(std::move(lines));
    m_model->refresh();
    fitColumns();
    // As wide as the columns ask (WindowFit keeps it inside the screen);
    // the user's last size comes first.
    layout()->activate();
    const int grid = std::max(m_grid->sizeHint().width(), m_grid->minimumWidth());
    resize(sizeHint().width() - grid + std::max(grid, m_fit->preferredViewWidth()),
           sizeHint().height());
    RememberSize(this);
    m_current = -1;
    updateDefaultButton();
    // The grid must not take the focus first: it would select its first row.
    if (QLineEdit* f = focusField())
        f->setFocus();
}

bool MaintenanceDialog::fieldsReady() const
{
    // Keys are compared trimmed, so a key of spaces is no key.
    return !m_fields.isEmpty() && !m_fields.first()->text().trimmed().isEmpty();
}

// The cell function is the one given to the grid's model, so a field takes its text from the same
// source as its column. Overrides call this first, then set their own controls.
void MaintenanceDialog::showRecord(const QString& line)
{
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(m_setup.cell(line, m_fieldColumns[i]));
}

void MaintenanceDialog::clearFields()
{
    for (QLineEdit* field : m_fields)
        field->clear();
}

QLineEdit* MaintenanceDialog::focusField() const
{
    return m_fields.isEmpty() ? nullptr : m_fields.first();
}

// With three records, row 1 becomes current and fills the fields, whereas 3 or -1 is no record. In
// that second case the fields are emptied only if a record was current, which is what protects a
// new entry being typed when the grid merely loses its row.
void MaintenanceDialog::pick(int row)
{
    if (m_records.isValidIndex(row)) {
        m_current = row;
        showRecord(m_records.at(row));
        if (QLineEdit* f = focusField())
            f->setFocus();
    } else if (m_current >= 0) {
        // The empty place below the records: the record is let go, its fields
        // emptied. New typing, with no record current, stays.
        m_current = -1;
        clearFields();
    }
    updateDefaultButton();
}

// Must follow each change of m_current, otherwise Enter in a field would press the button of the
// previous state.
void MaintenanceDialog::updateDefaultButton()
{
    const bool modify = m_records.isValidIndex(m_current);
    m_modify->setDefault(modify);
    m_add->setDefault(!modify);
}

void MaintenanceDialog::fitColumns()
{
    // What the contents ask; the columns then share the grid's width, each
    // keeping its heading whole.
    // Codes and periods, about as wide as their heading, keep their width.
    m_grid->resizeColumnsToContents();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int heading = m_fit->headingWidth(c);
        const int contents = m_grid->columnWidth(c);
        m_fit->setColumn(c, {std::max(contents, heading), heading, contents > heading * 5 / 4});
    }
    m_grid->setMinimumWidth(m_fit->leastViewWidth());
    m_fit->refit();
}

bool MaintenanceDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            const QModelIndex current = m_grid->currentIndex();
            if (current.isValid())
                pick(current.row());
            // The key is swallowed even when no row is current, so Enter in an empty grid does not
            // add a record.
            return true; // not the default button: the row is what Enter meant
        }
    }
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The event comes from the viewport, so its position is already in the coordinates indexAt
        // expects. The record count is one past the last index, which pick treats as no record.
        // The release is not swallowed: the grid still handles it.
        if (!m_grid->indexAt(mouse->position().toPoint()).isValid())
            pick(int(m_records.size())); // below the last record
    }
    return QDialog::eventFilter(watched, event);
}

// Clearing the current index can itself call pick(-1) through the selection signal, but that
// empties the fields only when a record was current. After adding a new entry none is, hence the
// explicit reset and clearFields here.
void MaintenanceDialog::afterChange()
{
    m_model->refresh();
    m_grid->setCurrentIndex(QModelIndex());
    m_grid->clearSelection();
    m_current = -1;
    clearFields();
    // Columns follow what the records now hold.
    fitColumns();
    updateDefaultButton();
    if (QLineEdit* f = focusField())
        f->setFocus();
}

bool MaintenanceDialog::fieldsAcceptable()
{
    for (QLineEdit* field : m_fields)
        if (!AcceptFieldText(field))
            return false;
    return true;
}

void MaintenanceDialog::onAdd()
{
    if (!fieldsReady()) {
        if (QLineEdit* f = focusField())
            f->setFocus();
        return;
    }
    if (!fieldsAcceptable())
        return;
    const QString line = lineFromFields();
    if (!acceptRecord(line, QString()))
        return;
    if (m_records.add(line) == RecordList::Outcome::Duplicate) {
        MessageService::exclamation(this, m_setup.duplicateMessage);
        return;
    }
    afterChange();
    recordStored(line);
}

void MaintenanceDialog::onDelete()
{
    if (!m_records.isValidIndex(m_current))
        return;
    if (!MessageService::confirm(this, QStringLiteral("Confirmez-vous la suppression ?")))
        return;
    // Only the list in memory changes; the file keeps the record until the next write.
    m_records.remove(m_current);
    afterChange();
}

void MaintenanceDialog::onModify()
{
    if (!m_records.isValidIndex(m_current) || !fieldsReady())
        return;
    if (!fieldsAcceptable())
        return;
    const QString line = lineFromFields();
    const QString before = m_records.at(m_current);
    if (!acceptRecord(line, before))
        return;
    if (m_records.modify(m_current, line) == RecordList::Outcome::Duplicate) {
        MessageService::exclamation(this, m_setup.duplicateMessage);
        return;
    }
    afterChange();
    recordStored(line);
    recordChanged(before, line);
}

bool MaintenanceDialog::writeFile(QString* error)
{
    return WriteLines(m_setup.fileName, fileLines(), error);
}

bool MaintenanceDialog::writeNow()
{
    QString error;
    if (writeFile(&error))
        return true;
    MessageService::critical(this, error);
    return false;
}

void MaintenanceDialog::done(int result)
{
    QString error;
    if (!writeFile(&error)) {
        // Keep the screen (and what was typed) unless the user gives the changes up.
        if (!CloseWithoutSaving(this, error))
            return;
    }
    QDialog::done(result);
}

} // namespace pv
