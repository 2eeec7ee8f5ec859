/*
 * Copies the data files to a drive or folder and brings them back, one tab for each direction.
 * Choosing a drive shows which backup sets it holds, and on the restore tab also the files it
 * would give back. OK runs backUp() or restore() for the visible tab; both do their checks first,
 * then copy through runCopies(), which drives the progress bar and locks the controls. A restore
 * works on the current set and can fall back on the previous one, after asking. Refusals before
 * the copy leave the window open, while a copy that has run closes it.
 */
#include "tools/ui/BackupDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "store/DataDir.h"
#include "store/Database.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace pv {

// The rows of a grid of data files: name, date of change, size.
class DataFileModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces all the rows, with the cell texts made once here and not at each paint. The reset
    // calls must enclose the change, so that the view drops its indexes into the old rows.
    void setFiles(const QList<DataFile>& files)
    {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(files.size());
        for (const DataFile& f : files)
            m_rows.append(DataFileCells(f));
        endResetModel();
    }

    // A table has no child rows, so a valid parent gives 0 here and in columnCount().
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return m_rows[index.row()].value(index.column());
        // Cells and headings take their alignment from the same function, so a heading stays in
        // line with its column.
        if (role == Qt::TextAlignmentRole)
            return alignment(index.column());
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole) {
            static const char* const headings[] = {"Nom des fichiers", "Date de modification",
                                                   "Taille (en octets)"};
            return QString::fromUtf8(headings[section]);
        }
        if (role == Qt::TextAlignmentRole)
            return alignment(section);
        return {};
    }

private:
    static QVariant alignment(int column)
    {
        // The sizes, column 2, are set to the right so that their digits line up.
        return column == 2 ? int(Qt::AlignRight | Qt::AlignVCenter)
                           : int(Qt::AlignLeft | Qt::AlignVCenter);
    }

    QList<QStringList> m_rows;
};

namespace {

// The drive chosen in a list; empty when none.
QString driveOf(const QComboBox* list)
{
    // The "Choisir un dossier..." entry carries no data, so it also gives an empty text and counts
    // as no drive.
    return list->currentIndex() >= 0 ? list->currentData().toString() : QString();
}

// Builds a grid for reading only, without selection or editing. The view does not own the model,
// which belongs to the dialog.
QTableView* fileGrid(QWidget* parent, const char* name, DataFileModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // The file name takes the spare width; the date and the size keep what their contents need.
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    grid->setMinimumSize(720, 260);
    return grid;
}

QString folderFromDialog(QWidget* parent)
{
    // Gives an empty text when the user cancels, which driveChosen() takes as no choice.
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Choisir un dossier"),
                                             QDir::homePath());
}

bool sameFolder(const QString& a, const QString& b)
{
    // Canonical paths see through links and relative parts, so two spellings of one folder match.
    // A missing folder has an empty canonical path and matches nothing, not even another missing
    // one.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString dataFolderItselfText(const QString& folder, const char* what)
{
    // Both texts go into a single arg() call, so a "%2" inside a folder name is not taken for a
    // placeholder.
    return QString::fromUtf8("Le dossier %1 est le dossier de données lui-même : %2")
        .arg(QDir::toNativeSeparators(folder), QString::fromUtf8(what));
}

} // namespace

QString BackupDialog::otherFolderText()
{
    return QString::fromUtf8("Choisir un dossier...");
}

BackupDialog::BackupDialog(AppContext& ctx, QWidget* parent, const QStringList& mountBases)
    : QDialog(parent), m_ctx(ctx), m_mountBases(mountBases), m_chooseFolder(&folderFromDialog)
{
    setObjectName(QStringLiteral("sauvegarde"));
    setWindowTitle(QString::fromUtf8("Sauvegarde des écritures"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));

    m_backupModel = new DataFileModel(this);
    m_restoreModel = new DataFileModel(this);
    m_backupDrive = addPage(QStringLiteral("Sauvegarde"), "Grid1", m_backupModel, "Drive1",
                            QStringLiteral("&Sauvegarder sur"), "Label7", &m_backupSets);
    m_restoreDrive = addPage(QStringLiteral("Restauration"), "Grid2", m_restoreModel, "Drive2",
                             QStringLiteral("&Restaurer depuis"), "Label8", &m_restoreSets);
    // This signal also comes when code changes the index, so a list set back to no choice empties
    // its text as well.
    connect(m_backupDrive, &QComboBox::currentIndexChanged, this,
            [this] { showSets(m_backupDrive, m_backupSets); });
    // The files a drive would restore, shown as soon as it is chosen.
    connect(m_restoreDrive, &QComboBox::currentIndexChanged, this, [this] {
        showSets(m_restoreDrive, m_restoreSets);
        const QString root = driveOf(m_restoreDrive);
        const DriveSets sets = root.isEmpty() ? DriveSets() : LookAtDrive(root);
        // The current set is shown first, the previous one when there is no current folder, and an
        // empty grid when there is neither.
        const QString folder =
            sets.current.folder.isEmpty() ? sets.previous.folder : sets.current.folder;
        m_restoreModel->setFiles(folder.isEmpty() ? QList<DataFile>() : ListDataFiles(folder));
    });

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_progress = new QProgressBar(panel);
    m_progress->setObjectName(QStringLiteral("LED"));
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_counter = new QLabel(panel);
    m_counter->setObjectName(QStringLiteral("Label6"));
    m_counter->setMinimumWidth(260);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(m_progress, 1);
    panelLayout->addWidget(m_counter);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("SSCommand1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancel->setObjectName(QStringLiteral("SSCommand2"));
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &BackupDialog::ok);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tabs, &QTabWidget::currentChanged, this, &BackupDialog::tabChanged);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(panel);
    layout->addLayout(buttons);

    // Each window works on its own connection and closes it; a connection
    // still open here would be a fault elsewhere, and the restore refuses it.
    m_files = ListDataFiles(DataDir::path());
    // The list is read once and kept: backUp() copies these same rows, so a file created while the
    // window is open is not among them.
    m_backupModel->setFiles(m_files);
    m_tabs->setCurrentIndex(0);
}

BackupDialog::~BackupDialog() = default;

// Builds one tab from its grid, drive list and state label. The list is returned and the label
// handed back through the last argument, because the constructor connects the two afterwards.
QComboBox* BackupDialog::addPage(const QString& title, const char* gridName, DataFileModel* model,
                                 const char* listName, const QString& label, const char* stateName,
                                 QLabel** state)
{
    auto* page = new QWidget(m_tabs);
    QTableView* grid = fileGrid(page, gridName, model);
    QComboBox* list = driveList(listName);
    auto* caption = new QLabel(label, page);
    caption->setBuddy(list);
    *state = new QLabel(page);
    (*state)->setObjectName(QLatin1String(stateName));
    (*state)->setWordWrap(true);
    (*state)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(list, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grid, 1);
    // driveList() made the list a child of the dialog; adding the row to the page's layout moves
    // it to the page.
    layout->addLayout(row);
    layout->addWidget(*state);
    m_tabs->addTab(page, title);
    return list;
}

void BackupDialog::showSets(QComboBox* list, QLabel* state)
{
    const QString root = driveOf(list);
    // The empty choice is tested first, and the sets are looked up only on a drive that is ready.
    // Otherwise the label stays blank, and OK tells the reason.
    state->setText(root.isEmpty() || CheckDrive(root) != DriveState::Ready
                       ? QString()
                       : DriveSetsText(LookAtDrive(root)));
}

QComboBox* BackupDialog::driveList(const char* name)
{
    auto* list = new QComboBox(this);
    list->setObjectName(QLatin1String(name));
    for (const Drive& d : RemovableDrives(m_mountBases))
        list->addItem(QStringLiteral("%1  (%2)").arg(d.label, QDir::toNativeSeparators(d.root)),
                      d.root);
    // This entry must stay last and without data: driveChosen() knows it by its position, and
    // driveOf() treats it as no drive.
    list->addItem(otherFolderText());
    list->setPlaceholderText(QString::fromUtf8("(choisissez un support ou un dossier)"));
    list->setCurrentIndex(-1); // no drive chosen yet
    list->setMinimumContentsLength(40);
    // Unlike currentIndexChanged, this signal comes from the user alone, so setting the index in
    // code does not open the folder picker again.
    connect(list, &QComboBox::activated, this,
            [this, list](int index) { driveChosen(list, index); });
    return list;
}

void BackupDialog::driveChosen(QComboBox* list, int index)
{
    if (index != list->count() - 1)
        return;
    // "Choisir un dossier...": the folder picked becomes a choice of the list.
    const QString folder = m_chooseFolder ? m_chooseFolder(this) : QString();
    // After a cancel the list goes back to no choice, so that the folder entry does not stay
    // displayed as if it were a drive.
    if (folder.isEmpty()) {
        list->setCurrentIndex(-1);
        return;
    }
    const QString root = QDir(folder).absolutePath();
    // A folder already in the list is selected again instead of being added twice.
    int found = list->findData(root);
    if (found < 0) {
        // The new entry goes just before the last one. With 3 entries it is inserted at index 2,
        // the count becomes 4, and 4 - 2 gives its index.
        list->insertItem(list->count() - 1, QDir::toNativeSeparators(root), root);
        found = list->count() - 2;
    }
    // Selecting the entry sends currentIndexChanged, which fills in the state text and, on the
    // restore tab, the grid.
    list->setCurrentIndex(found);
}

void BackupDialog::tabChanged(int index)
{
    setWindowTitle(index == 1 ? QString::fromUtf8("Restauration des écritures")
                              : QString::fromUtf8("Sauvegarde des écritures"));
}

void BackupDialog::setRunning(bool running)
{
    // Only the tab bar is disabled, not the whole tab widget: the user cannot change tabs during a
    // copy, but the grid stays enabled.
    for (QWidget* w : std::initializer_list<QWidget*>{m_ok, m_cancel, m_backupDrive, m_restoreDrive,
                                                      m_tabs->tabBar()})
        w->setEnabled(!running);
}

// Common frame of a backup and a restore: it locks the controls, starts the bar and the counter at
// zero, runs the given copy with a progress callback, then unlocks. The caller supplies the
// counter's wording and decides what to say about the report.
CopyReport BackupDialog::runCopies(int total, QString (*counterText)(int),
                                   const std::function<CopyReport(const CopyProgress&)>& copy)
{
    PointerGuard pointer;
    setRunning(true);
    // An empty list would give the range 0 to 0, which Qt shows as a busy bar, hence the minimum
    // of 1.
    m_progress->setRange(0, std::max(1, total));
    m_progress->setValue(0);
    m_counter->setText(counterText(0));
    const CopyReport report = copy([&](int handled, int copied, int) {
        // The bar follows the files handled and the counter the files copied, so the two can
        // differ.
        m_progress->setValue(handled);
        m_counter->setText(counterText(copied));
        // Repaints between files while clicks and keys are held back, so the window cannot be
        // closed in the middle of a copy.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The final count comes from the report, so it is right even if the callback was not called.
    m_counter->setText(counterText(report.copied));
    setRunning(false);
    return report;
}

void BackupDialog::ok()
{
    // Page 1 is "Restauration" by the order of the addPage() calls; tabChanged() counts on the
    // same order.
    if (m_tabs->currentIndex() == 1)
        restore();
    else
        backUp();
}

// Checks that a drive is chosen, that it is ready and that it does not lead back to the data
// folder. Each refusal returns with the window still open, so another drive can be tried.
void BackupDialog::backUp()
{
    const QString root = driveOf(m_backupDrive);
    if (root.isEmpty()) {
        MessageService::information(
            this, QString::fromUtf8("Veuillez sélectionner un lecteur de sauvegarde s.v.p."));
        return;
    }
    const DriveState drive = CheckDrive(root);
    if (drive != DriveState::Ready) {
        MessageService::critical(this, DriveStateMessage(drive));
        return;
    }
    // Copies of the files onto themselves would be no backup at all.
    if (QString folder;
        FindBackup(root, &folder) == DriveState::Ready && sameFolder(folder, DataDir::path())) {
        MessageService::critical(
            this, dataFolderItselfText(folder, "la sauvegarde doit être faite sur un autre "
                                               "support ou dans un autre dossier."));
        return;
    }
    // The files are those listed when the window opened, and the date comes from the context's
    // clock.
    const CopyReport report =
        runCopies(int(m_files.size()), &BackupCounterText, [&](const CopyProgress& progress) {
            return BackUpDataFiles(m_files, root, m_ctx.clock.now(), progress);
        });
    if (report.ok())
        MessageService::information(this, BackupEndMessage(report));
    else
        MessageService::critical(this, BackupEndMessage(report));
    // Closes after a failed copy as well; the message before it has already told the outcome.
    accept();
}

// Asks whether to restore the previous set, giving the reason the current one will not do. True
// only when that set is complete and the user agrees; "No" is the default answer.
bool BackupDialog::offerPrevious(const BackupSetState& previous, const QString& why)
{
    // An incomplete previous set is not offered, so the callers need not test it before asking.
    if (!previous.complete)
        return false;
    return MessageService::confirm(
        this,
        QString::fromUtf8("La sauvegarde du dossier %1 ne peut pas être restaurée : %2\n\nLa "
                          "sauvegarde précédente, du %3, est complète.\n\nVoulez-vous restaurer "
                          "la sauvegarde précédente ?")
            .arg(QDir::toNativeSeparators(BackupFolderName()), why,
                 previous.manifest.made.toString(QStringLiteral("dd/MM/yyyy à HH:mm:ss"))),
        QMessageBox::No);
}

// Restores one set into the data folder. The grid is filled again first, because the folder may be
// the previous set and not the one shown so far.
CopyReport BackupDialog::restoreFrom(const QString& folder)
{
    m_restoreModel->setFiles(ListDataFiles(folder));
    // The rows just loaded give the length of the progress bar.
    const int total = int(m_restoreModel->rowCount());
    return runCopies(total, &RestoreCounterText, [&](const CopyProgress& progress) {
        return RestoreDataFiles(folder, DataDir::path(), m_ctx.clock.now(), progress);
    });
}

// Finds the sets on the drive, refuses what cannot be restored, obtains the user's consent, then
// copies. Up to the call of restoreFrom() only the grid has changed, so each early return leaves
// the data files as they were.
void BackupDialog::restore()
{
    const QString root = driveOf(m_restoreDrive);
    if (root.isEmpty()) {
        MessageService::information(
            this, QString::fromUtf8("Veuillez sélectionner un lecteur de restauration s.v.p."));
        return;
    }
    QString folder;
    DriveState drive = FindBackup(root, &folder);
    // The sets are read when the drive is ready or merely lacks a current backup. For other states
    // both stay empty, and the drive's message is shown below.
    const DriveSets sets = drive == DriveState::NoBackup || drive == DriveState::Ready
                               ? LookAtDrive(root)
                               : DriveSets();
    // A backup cut short between its renames leaves the previous set only.
    if (drive == DriveState::NoBackup && !sets.previous.folder.isEmpty())
        drive = DriveState::Ready;
    if (drive != DriveState::Ready) {
        MessageService::critical(this, DriveStateMessage(drive));
        return;
    }
    const QString dataFolder = DataDir::path();
    // The grid is filled before the questions, so the user can see which files would replace the
    // present ones.
    m_restoreModel->setFiles(ListDataFiles(folder.isEmpty() ? sets.previous.folder : folder));
    // Both sets are compared with the data folder, since either may end up being the source.
    if (sameFolder(folder, dataFolder) || sameFolder(sets.previous.folder, dataFolder)) {
        MessageService::critical(this, dataFolderItselfText(folder, "il n'y a rien à restaurer."));
        return;
    }
    // Collects the database files of the data folder that this program still has open. Files open
    // in other folders do not prevent a restore.
    QStringList inUse;
    for (const QString& open : Database::openFiles())
        if (sameFolder(QFileInfo(open).absolutePath(), dataFolder))
            inUse << QFileInfo(open).fileName();
    const auto refuseInUse = [&] {
        MessageService::critical(
            this, QString::fromUtf8("Ces fichiers sont encore ouverts par une autre fenêtre : "
                                    "%1.\n\nFermez-la, puis recommencez la restauration. Rien "
                                    "n'a été restauré.")
                      .arg(inUse.join(QStringLiteral(", "))));
    };
    if (!sets.current.complete) {
        // Only the previous set can be restored: asking for it is the confirmation.
        const QString why =
            sets.current.folder.isEmpty() ? QString::fromUtf8("elle manque") : sets.current.problem;
        // Neither set is complete, so nothing can be restored; the message gives what is wrong
        // with the current one.
        if (!sets.previous.complete) {
            MessageService::critical(
                this, QString::fromUtf8("La restauration n'a pas été faite : le dossier de "
                                        "données n'a pas été modifié.\n\n") +
                          why);
            return;
        }
        if (!offerPrevious(sets.previous, why))
            return;
        // From here the previous set is the source, which also keeps the retry below from offering
        // it a second time.
        folder = sets.previous.folder;
    } else if (!MessageService::confirm(this, RestoreConfirmationText(), QMessageBox::No)) {
        // The files to be replaced are in the grid; the user says yes to them.
        return;
    }
    // The last check before the copy: a single open file is enough to stop the whole restore.
    if (!inUse.isEmpty()) {
        refuseInUse();
        return;
    }

    CopyReport report = restoreFrom(folder);
    // The previous set is offered when the failure lies in the set itself and the previous one was
    // not the source already. For other failures, the error is simply reported.
    if (!report.ok() && report.setAtFault && folder != sets.previous.folder) {
        // These failures become the reason in the question. If the user agrees, the second report
        // replaces the first, and the closing message speaks of the second run.
        const QString why = report.failures.join(u'\n');
        if (offerPrevious(sets.previous, why))
            report = restoreFrom(sets.previous.folder);
    }
    // One copied file is enough, so a restore that ended with failures can count too.
    m_restored = report.copied > 0;
    // The settings restored replace those of the session.
    const auto isSettings = [](const DataFile& f) {
        // Case is ignored, so "pv.ini" is recognised as well.
        return f.name.compare(QStringLiteral("PV.INI"), Qt::CaseInsensitive) == 0;
    };
    const QList<DataFile> restoredFiles = ListDataFiles(folder);
    if (report.ok() && std::any_of(restoredFiles.cbegin(), restoredFiles.cend(), isSettings))
        LoadSettings(m_ctx.settings);
    if (report.ok())
        MessageService::information(this, RestoreEndMessage(report));
    else
        MessageService::critical(this, RestoreEndMessage(report));
    accept();
}

} // namespace pv
