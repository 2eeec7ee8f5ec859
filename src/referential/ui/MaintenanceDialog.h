#pragma once

#include "base/OpenScreens.h"
#include "referential/RecordList.h"
#include "referential/ui/LineTableModel.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QFormLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace pv {

struct AppContext;
class GridColumnFit;

// The common frame of the owners, residences, tenancy and providers screens:
// the whole file in a sorted record list, a grid that only shows and selects,
// entry fields receiving the selected record, "Ajouter", "Supprimer" and
// "Modifier" acting on the list, and the file rewritten on every way of closing.
// While it exists the screen counts as open in the context, by its form name.
//
// A record becomes current only when the user picks it: a click on its row,
// or Enter or Space on the row the arrows reached. Reaching the grid with Tab
// or the arrows only highlights a row, so what is being typed is never
// replaced. Enter in a field presses "Modifier" while a record is current,
// "Ajouter" otherwise.
class MaintenanceDialog : public QDialog
{
    Q_OBJECT

public:
    struct Setup
    {
        QString formName; // objectName of the window
        QString title;
        QString fileName;         // bare name of the file written on closing
        QStringList headers;      // grid headings
        QStringList helpLines;    // under the grid
        QString duplicateMessage; // shown when the key exists
        RecordList::KeyFunction key = nullptr;
        LineTableModel::CellFunction cell;
    };

    // Writes the file from the list now. On failure shows the reason and returns false.
    bool writeNow();

    const RecordList& records() const { return m_records; }
    int currentRecord() const { return m_current; }

protected:
    MaintenanceDialog(AppContext& ctx, QWidget* parent, const Setup& setup);

    AppContext& context() const { return m_ctx; }

    // A labelled entry field limited to `maxLength`, showing cell `column` of
    // the selected record. Fields are added top to bottom; the label's access
    // key ('&') leads to the field.
    QLineEdit* addField(const QString& label, const QString& objectName, int maxLength, int column);
    // Another entry control, in the Tab chain after the fields added before it.
    void addEntryWidget(QWidget* widget);
    QVBoxLayout* leftColumn() const { return m_left; }
    // A button of the right-hand column; "Ajouter", "Supprimer", "Modifier"
    // are there already. Call finishButtons() after the last one: it adds
    // "Fermer" and sets the Tab chain (entry controls, buttons, grid).
    QPushButton* addButton(const QString& objectName, const QString& caption);
    void finishButtons();
    void loadLines(QStringList lines);
    const QList<QLineEdit*>& fields() const { return m_fields; }

    // The key field holds more than spaces (add and modify need it).
    virtual bool fieldsReady() const;
    virtual QString lineFromFields() const = 0;
    virtual void showRecord(const QString& line);
    virtual void clearFields();
    virtual QLineEdit* focusField() const;
    virtual QStringList fileLines() const { return m_records.lines(); }
    // Before `line` is added (`replaced` empty) or replaces `replaced`: false
    // leaves the list as it is (the screen said why).
    virtual bool acceptRecord(const QString& line, const QString& replaced)
    {
        Q_UNUSED(line);
        Q_UNUSED(replaced);
        return true;
    }
    // A record was added or changed into `line` (the list holds it now).
    virtual void recordStored(const QString& line) { Q_UNUSED(line); }
    // A record `before` was changed into `after` (after recordStored).
    virtual void recordChanged(const QString& before, const QString& after)
    {
        Q_UNUSED(before);
        Q_UNUSED(after);
    }
    // Writes the file from fileLines(); false, with the reason, when it could not.
    virtual bool writeFile(QString* error);

    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onAdd();
    void onDelete();
    void onModify();
    // The user picked `row` (a record, or the empty place below the last one).
    void pick(int row);
    // Enter presses "Modifier" while a record is current, "Ajouter" otherwise.
    void updateDefaultButton();
    // Columns as wide as their headings and contents.
    void fitColumns();
    // Every entry field can be stored; else the first that cannot is refused at once.
    bool fieldsAcceptable();
    // Grid redrawn with no current row, fields emptied, focus on the key field.
    void afterChange();

    AppContext& m_ctx;
    Setup m_setup;
    OpenScreens::Entry m_openEntry;
    RecordList m_records;
    LineTableModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    GridColumnFit* m_fit = nullptr;
    QFormLayout* m_form = nullptr;
    QVBoxLayout* m_left = nullptr;
    QVBoxLayout* m_buttons = nullptr;
    QList<QLineEdit*> m_fields;
    QList<int> m_fieldColumns;
    QList<QWidget*> m_entryWidgets; // fields and other entry controls, in Tab order
    QList<QPushButton*> m_buttonList;
    QPushButton* m_add = nullptr;
    QPushButton* m_modify = nullptr;
    int m_current = -1;
};

} // namespace pv
