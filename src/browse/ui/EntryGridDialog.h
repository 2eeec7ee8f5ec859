#pragma once

#include "base/SaveOutcome.h"
#include "browse/EntryGrids.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QLabel;
class QModelIndex;
class QPushButton;
class QTableView;

namespace pv {

struct AppContext;
class Database;
class GridColumnFit;
class GridModel;

// What a grid opens and how it deletes an entry, handed by the command table
// (the grid knows no kind of entry of its own). An empty one hides its buttons.
struct EntryGridWindows
{
    using Opener = std::function<void(QWidget* parent, AppContext& ctx)>;
    using Deletion = std::function<SaveOutcome(Database& db, const QString& table, qint64 key)>;
    // The kind's entry form: a new entry, or the change of the context's edited entry key.
    Opener entryForm;
    // "Impression": the kind's printing form.
    Opener printForm;
    // The deletion of one entry, with what it takes along, in one transaction.
    Deletion deletion;
};

// The grid of one kind of entry ("Affichage des écritures de ..."): the
// entries the context's grid filter selects, their totals, and the place
// where entries are added, changed and deleted. Every change reloads it.
class EntryGridDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { None, Edit, Delete };

    EntryGridDialog(AppContext& ctx, EntryKind kind, EntryGridWindows windows,
                    QWidget* parent = nullptr);
    ~EntryGridDialog() override;

    // Runs the query again, mode back to none; an empty or failed query says
    // "Aucune écriture n'a été sélectionnée".
    void reload();
    Mode mode() const { return m_mode; }
    const GridModel& model() const { return *m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* addButton(const QString& name, const QString& caption);
    void buildTotals(QWidget* panel);
    void setMode(Mode mode);
    void toggle(Mode mode);
    void pick(const QModelIndex& index);
    void addEntry();
    void changeEntry(qint64 key);
    void deleteEntry(int row, qint64 key);
    void openEntryForm();
    void showTotals(bool loaded);
    void fitNumberColumns();
    AppContext& m_ctx;
    EntryGridLayout m_layout;
    EntryGridWindows m_windows;
    QString m_databaseName;
    Mode m_mode = Mode::None;
    GridModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    GridColumnFit* m_fit = nullptr;
    QLabel* m_status = nullptr;
    QList<QLabel*> m_totals; // in the order of the layout's labels
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_exit = nullptr;
};

} // namespace pv
