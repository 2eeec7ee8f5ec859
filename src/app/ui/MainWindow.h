#pragma once

#include "app/IntegrityCheck.h"
#include "base/AppContext.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QTimer;

namespace pv {

// The main window: button bar, menus, warnings and status bar; every command
// of the program starts here. The bar and the menus come from the command
// table (Commands.h).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The opening sequence, run once before the window is first shown.
    // `lastRunUnclosed`: the last run did not close the data folder (its lock
    // was left behind), so every page of the databases is read.
    void StartUp(bool lastRunUnclosed = false);
    // The exit sequence (settings written, backup window, farewell). Runs once.
    void ShutDown();
    // SIGTERM or SIGHUP: the exit sequence of "Quitter" with no one at the
    // screen (a logout, a shutdown). The open windows are closed as by their
    // close box, so that they write what they write on closing; no box waits
    // for an answer; PV.INI is written; the backup window and the farewell,
    // which wait for the user or take seconds a logout does not give, are
    // left out. Then exitRequested.
    void terminateBySignal();
    bool terminating() const { return m_terminating; }

    // The residence and tenant warnings and the selection command's availability.
    void RunDataChecks();

    // Shows the hover caption of one bar button and hides every other one.
    void HoverCaption(QToolButton* button);
    void HideOtherCaptions(QToolButton* keep = nullptr);

    // What the windows of this run share; every window opened from here gets it.
    AppContext& context() { return m_ctx; }

    const IntegrityReport& integrityReport() const { return m_report; }

    // The main window's own commands (the command table calls them).
    void exitCommand();
    void selectionCommand();
    void entryCommand();
    void gridCommand();
    void printCommand();
    void archiveCommand();
    void backupCommand();
    void helpCommand();
    // The backup command is usable unless its method is the built-in window
    // and that window is not built yet; run again when the method changes.
    void updateBackupCommand();

signals:
    // The exit command finished its sequence; the process should end.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildButtonBar();
    void buildMenus();
    void buildClientArea();
    void buildStatusBar();
    void updateClock();
    // After a restore: the start-up check of the data files, then the data checks.
    void checkRestoredFiles();
    // The four commands the operation selection governs.
    void showSelectionCommands(bool entry, bool grid, bool print, bool archive);

    AppContext m_ctx;
    DatabaseHooks m_hooks;
    IntegrityReport m_report;
    bool m_shutDownDone = false;
    bool m_terminating = false;
    QWidget* m_panel = nullptr;
    QWidget* m_client = nullptr;
    QHash<QToolButton*, QLabel*> m_captions;
    QLabel* m_residenceWarningPicture = nullptr;
    QLabel* m_residenceWarning = nullptr;
    QLabel* m_tenantWarningPicture = nullptr;
    QLabel* m_tenantWarning = nullptr;
    QLabel* m_statusSelection = nullptr;
    QLabel* m_statusCaps = nullptr;
    QLabel* m_statusNum = nullptr;
    QLabel* m_statusDate = nullptr;
    QLabel* m_statusTime = nullptr;
    QTimer* m_clock = nullptr;
};

} // namespace pv
