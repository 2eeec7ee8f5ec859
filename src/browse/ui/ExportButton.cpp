/*
 * Turns a click into a file: the window supplies the table, the user a path, and the export runs
 * on a worker thread while a local event loop keeps the window painting. A call with a ready path
 * skips only the choice of file; both ways meet in the same writing step. There, a row counter and
 * a stop flag pass between the two threads, and the outcome is read only once the worker has
 * ended.
 */
#include "browse/ui/ExportButton.h"

#include "base/Timings.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <climits>
#include <memory>

namespace pv {

namespace {

const QString kXlsxFilter = QStringLiteral("Classeur (*.xlsx)");
const QString kCsvFilter = QStringLiteral("Texte CSV pour tableur (*.csv)");

QString fileFromDialog(QWidget* parent, const QString& suggested)
{
    // The save dialog changes this to the type the user picked, which then decides a missing
    // extension.
    QString filter = kXlsxFilter;
    QString path =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Exporter le tableau"), suggested,
                                     kXlsxFilter + QStringLiteral(";;") + kCsvFilter, &filter);
    // A name typed without its extension takes that of the type chosen.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only the two known extensions count, in either case: "bilan.v2" saved as a workbook becomes
    // "bilan.v2.xlsx", while "Bilan.CSV" stays as typed.
    if (!path.isEmpty() && suffix != QLatin1String("xlsx") && suffix != QLatin1String("csv"))
        path += filter == kCsvFilter ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    return path;
}

} // namespace

ExportButton::ExportButton(const QString& caption, const QString& baseName, TableMaker table,
                           QWidget* parent)
    : QPushButton(caption, parent), m_baseName(baseName), m_table(std::move(table)),
      m_choose(&fileFromDialog)
{
    setObjectName(QStringLiteral("exporter"));
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this, &ExportButton::run);
}

void ExportButton::run()
{
    // Taken before the file is asked for, so a window with nothing to export opens no dialog.
    const std::optional<ExportTable> table = m_table();
    if (!table)
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // A chooser set to nothing counts as the user giving up.
    const QString path =
        m_choose ? m_choose(window(), QDir(folder).filePath(m_baseName + QStringLiteral(".xlsx")))
                 : QString();
    if (path.isEmpty())
        return;
    const ExportOutcome outcome = write(*table, path);
    // A cancelled export ends silently, as the user asked for it.
    if (!outcome.written && !outcome.cancelled)
        MessageService::critical(window(), outcome.message);
}

ExportOutcome ExportButton::exportTo(const QString& path)
{
    const std::optional<ExportTable> table = m_table();
    return table ? write(*table, path) : ExportOutcome{false, true, QString()};
}

ExportOutcome ExportButton::write(const ExportTable& table, const QString& path)
{
    const ExportFormat format = ExportFormatOf(path);
    struct Shared
    {
        // Both flags are atomic because each is written on one thread and read on the other while
        // the export runs. The outcome needs no such care: it is read after the wait.
        std::atomic<qint64> written{0};
        std::atomic<bool> stop{false};
        ExportOutcome outcome;
    };
    auto shared = std::make_shared<Shared>();
    PointerGuard pointer;
    // The table reads the window's model: the window takes no input until
    // the export is over, and the thread is waited for on every path.
    std::unique_ptr<QThread> worker(QThread::create([&table, path, format, shared] {
        shared->outcome = ExportTableToFile(table, path, format, [&shared](qint64 rows) {
            shared->written = rows;
            return !shared->stop.load();
        });
    }));
    QEventLoop waiting;
    // The signal comes from the worker's thread, so the quit is queued here and still ends the
    // loop if the thread finishes just before the loop starts.
    connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    worker->start();

    // A short export ends before anything is shown.
    QTimer::singleShot(Timings::current().exportProgressDelay, &waiting, &QEventLoop::quit);
    // Ends at the first of two events, the worker's end or the delay; the next test tells which.
    if (worker->isRunning())
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    if (worker->isRunning()) {
        QProgressDialog progress(QStringLiteral("Export de %1 lignes vers %2...")
                                     .arg(table.rowCount)
                                     .arg(QDir::toNativeSeparators(QFileInfo(path).fileName())),
                                 QStringLiteral("Annuler"), 0,
                                 int(std::min<qint64>(table.rowCount, INT_MAX)), window());
        progress.setObjectName(QStringLiteral("exportProgress"));
        progress.setWindowTitle(QStringLiteral("Exporter le tableau"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(0);
        // Reaching the last row must not reset or close the dialog while the worker is still
        // running.
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        // Reads the counter ten times a second, so the dialog's refresh does not depend on the
        // number of rows.
        QTimer tick;
        connect(&tick, &QTimer::timeout, &progress,
                [&] { progress.setValue(int(std::min<qint64>(shared->written, INT_MAX))); });
        // Only raises the flag: the worker sees it at its next progress call, which then returns
        // false.
        connect(&progress, &QProgressDialog::canceled, &progress, [&] { shared->stop = true; });
        connect(worker.get(), &QThread::finished, &progress, &QProgressDialog::reset);
        tick.start(100);
        progress.open();
        pointer.release(); // the dialog shows that the program works; its button stays usable
        if (worker->isRunning())
            waiting.exec();
    }
    // The thread must be over before its outcome is read and before the table it holds by
    // reference can go away.
    worker->wait();
    return shared->outcome;
}

QList<int> ShownColumns(const QTableView& view)
{
    QList<int> columns;
    const QHeaderView* header = view.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walks the positions on screen, not the model's order: with columns 0, 1, 2, the last
        // dragged to the front and 1 hidden, the result is 2, 0.
        const int logical = header->logicalIndex(visual);
        if (!view.isColumnHidden(logical))
            columns << logical;
    }
    return columns;
}

} // namespace pv
