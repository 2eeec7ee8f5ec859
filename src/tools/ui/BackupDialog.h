#pragma once

#include "store/DataBackup.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;

namespace pv {

struct AppContext;
class DataFileModel;

// "Sauvegarde des écritures": the data files copied to the folder SAUVEPV of
// a removable medium or of a folder the user picks, or restored from there.
class BackupDialog : public QDialog
{
    Q_OBJECT

public:
    // `mountBases`: where the removable media are mounted.
    explicit BackupDialog(AppContext& ctx, QWidget* parent = nullptr,
                          const QStringList& mountBases = RemovableMountBases());
    ~BackupDialog() override;

    // What "Choisir un dossier..." asks; the folder chosen, or empty.
    using FolderChooser = std::function<QString(QWidget* parent)>;
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // Files were restored: the caller checks the data files again.
    bool restored() const { return m_restored; }

    // The text of the choice that opens the folder dialog, last in each list.
    static QString otherFolderText();

private:
    // A tab: its grid of files over `model`, its drive list (returned) and
    // the line on the sets of the drive chosen (`*state`).
    QComboBox* addPage(const QString& title, const char* gridName, DataFileModel* model,
                       const char* listName, const QString& label, const char* stateName,
                       QLabel** state);
    // What the drive chosen in `list` holds, shown in `state`.
    void showSets(QComboBox* list, QLabel* state);
    QComboBox* driveList(const char* name);
    void driveChosen(QComboBox* list, int index);
    void tabChanged(int index);
    void ok();
    void backUp();
    void restore();
    // Restores the set of `folder` with the progress shown; the report.
    CopyReport restoreFrom(const QString& folder);
    // Asks whether to restore the previous set `previous` instead, the
    // current one being refused for `why`.
    bool offerPrevious(const BackupSetState& previous, const QString& why);
    // Runs `copy` with the progress bar and the counter following it.
    CopyReport runCopies(int total, QString (*counterText)(int),
                         const std::function<CopyReport(const CopyProgress&)>& copy);
    // The busy state: buttons and lists off, hourglass on, or back.
    void setRunning(bool running);

    AppContext& m_ctx;
    QStringList m_mountBases;
    FolderChooser m_chooseFolder;
    QList<DataFile> m_files; // the data files as the window opened
    QTabWidget* m_tabs = nullptr;
    DataFileModel* m_backupModel = nullptr;
    DataFileModel* m_restoreModel = nullptr;
    QComboBox* m_backupDrive = nullptr;
    QComboBox* m_restoreDrive = nullptr;
    QLabel* m_backupSets = nullptr;
    QLabel* m_restoreSets = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_counter = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_restored = false;
};

} // namespace pv
