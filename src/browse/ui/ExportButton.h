#pragma once

#include "browse/TableExport.h"

#include <QPushButton>

#include <QList>

#include <functional>
#include <optional>

class QTableView;

namespace pv {

// The "Exporter..." button of a grid window. It asks for a file (XLSX or CSV,
// by the name or the type chosen), writes the table the window hands it on a
// thread of its own, so that the window keeps painting; an export that lasts
// shows its progress and can be stopped. Nothing is said when the file is
// written; why not, when it is not.
class ExportButton : public QPushButton
{
    Q_OBJECT

public:
    // What the window shows now; none when it has nothing to export (a row
    // typed could not be written, say).
    using TableMaker = std::function<std::optional<ExportTable>()>;
    // The file chosen for `suggested`, empty when the user gave up.
    using FileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;

    // `baseName` names the file suggested ("Recettes" gives "Recettes.xlsx").
    ExportButton(const QString& caption, const QString& baseName, TableMaker table,
                 QWidget* parent);
    void setFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }

    // The export to `path`, as a click does once the file is chosen.
    ExportOutcome exportTo(const QString& path);

private:
    void run();
    ExportOutcome write(const ExportTable& table, const QString& path);

    QString m_baseName;
    TableMaker m_table;
    FileChooser m_choose;
};

// The model columns `view` shows, in the order it shows them.
QList<int> ShownColumns(const QTableView& view);

} // namespace pv
