#pragma once

// Backup of the data files to a drive, and their restore.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace pv {

// "*.mdb", "*.txt", "*.dta", "*.ini": the data files, in this order.
const QStringList& DataFilePatterns();

struct DataFile
{
    QString name; // bare name, as on disk
    QString path; // full path
    QDateTime modified;
    qint64 size = 0; // bytes
};

// The data files of `folder`: pattern after pattern, without regard to
// letter case, each pattern's files by name. Folders and hidden files are
// left out.
QList<DataFile> ListDataFiles(const QString& folder);

// A grid row: "Nom des fichiers" (the folder, "/", the name upper-cased),
// "Date de modification" ("17/05/2024 14:30:05"), "Taille (en octets)".
QStringList DataFileCells(const DataFile& file);

struct Drive
{
    QString root;  // full path of the mount point
    QString label; // its folder name
};
// The folders mounted in each of `mountBases`, base after base, by name.
QList<Drive> RemovableDrives(const QStringList& mountBases);
// Where this system mounts the removable media of the user running the
// program: "/media/<user>" and "/run/media/<user>".
QStringList RemovableMountBases();

// "SAUVEPV": the backup folder, at the root of a drive.
QString BackupFolderName();

enum class DriveState { Ready, NotReady, NoBackup, Unlisted };
// Whether the root of the drive can be listed.
DriveState CheckDrive(const QString& root);
// Whether the drive holds a backup folder (its name matched without regard
// to case); `*folder` receives its path when Ready.
DriveState FindBackup(const QString& root, QString* folder);
// "Le lecteur n'est pas prêt", "Aucune sauvegarde n'a été trouvée sur ce
// lecteur", "Erreur non repertoriée"; empty for Ready.
QString DriveStateMessage(DriveState state);

struct CopyReport
{
    int copied = 0;       // files copied and found equal to their source
    QStringList failures; // one line per file not copied: "NOM : raison"
    QString folder;       // backup: the backup folder; restore: where the
                          // replaced working files were kept (empty: none)
    bool ok() const { return failures.isEmpty(); }
};

// Called after each file with the files handled, the files copied so far
// and the total.
using CopyProgress = std::function<void(int handled, int copied, int total)>;

// Copies `files` into the backup folder of the drive `root` (created when
// missing), each replacing the copy of the same name (without regard to
// case). A database goes through SQLite's online backup, so its copy is
// whole even while the program has it open; other files are copied as they
// are. A copy counts once it is read back and found equal to its source
// (size and content hash); until then the former copy stays in place. A
// file that fails is named and the others are still copied.
CopyReport BackUpDataFiles(const QList<DataFile>& files, const QString& root,
                           const CopyProgress& progress = {});

// Copies every data file of `backupFolder` into `dataFolder`, onto the
// working file of its name whatever the case, else under its name in upper
// case (the names the program opens). Each working
// file it replaces is kept first, with the journal beside it, in the folder
// KeptFolderName(now) of `dataFolder`; that journal, which belongs to the
// replaced file, is then removed. A file that cannot be kept or restored is
// named in the failures, its working file left as it was; the others are
// still restored. The caller closes its databases first.
CopyReport RestoreDataFiles(const QString& backupFolder, const QString& dataFolder,
                            const QDateTime& now, const CopyProgress& progress = {});

// "AVANT-RESTAURATION-20240517-143005".
QString KeptFolderName(const QDateTime& now);

// The question asked before a restore (default answer No).
QString RestoreConfirmationText();
// "12 fichiers ont été sauvegardés", "12 fichiers ont été restaurés".
QString BackupCounterText(int copied);
QString RestoreCounterText(int copied);
// The closing messages, with the files that failed and where the replaced
// files were kept.
QString BackupEndMessage(const CopyReport& report);
QString RestoreEndMessage(const CopyReport& report);

} // namespace pv
