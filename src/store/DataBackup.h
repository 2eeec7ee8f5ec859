#pragma once

// Backup of the data files to a drive, and their restore.

#include <QByteArray>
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

// "SAUVEPV-PRECEDENTE": the set a backup replaced, kept beside the new one.
QString PreviousBackupFolderName();
// "INVENTAIRE.SHA256": the list of a backup set, the last file written to it.
QString ManifestFileName();

struct ManifestEntry
{
    QString name;
    qint64 size = 0;
    QByteArray sha256; // hex
};
struct BackupManifest
{
    QDateTime made;
    QList<ManifestEntry> files;
};
// The inventory of the set in `folder`; false with a French reason when it
// is missing or cannot be read whole.
bool ReadManifest(const QString& folder, BackupManifest* manifest, QString* reason);
bool WriteManifest(const QString& folder, const BackupManifest& manifest, QString* reason);

// What a backup folder holds, at a glance: its inventory read, and each file
// it lists there with its size, and no other data file. The content itself
// is checked by the restore.
struct BackupSetState
{
    QString folder; // empty: no such folder
    bool complete = false;
    BackupManifest manifest; // when one could be read
    QString problem;         // why the set is not complete
};
BackupSetState LookAtBackupSet(const QString& folder);
// The set of the drive `root` and the one it replaced.
struct DriveSets
{
    BackupSetState current;  // SAUVEPV
    BackupSetState previous; // SAUVEPV-PRECEDENTE
};
DriveSets LookAtDrive(const QString& root);
// "Sauvegarde complète du 17/05/2024 à 14:30:05 (5 fichiers)", "Sauvegarde
// incomplète : <raison>", "Aucune sauvegarde sur ce support".
QString BackupSetText(const BackupSetState& set);
// The line the window shows for a drive: its set, and the previous one when
// that is the one a restore would offer.
QString DriveSetsText(const DriveSets& sets);

struct CopyReport
{
    int copied = 0;          // backup: files of the set put in place; restore: files restored
    QStringList failures;    // "NOM : raison"
    QString folder;          // backup: the set in place; restore: where the
                             // replaced working files were kept (empty: none)
    bool setAtFault = false; // restore: refused for what the backup set holds
    bool pending = false;    // restore: neither finished nor undone; the next start does it
    QString remaining;       // backup that failed: what the drive still holds
    bool ok() const { return failures.isEmpty(); }
};

// Called after each file with the files handled, the files copied so far
// and the total.
using CopyProgress = std::function<void(int handled, int copied, int total)>;

// Writes `files` as one new backup set on the drive `root`: each copied into
// a new folder beside SAUVEPV, read back from the medium and compared, the
// inventory written last, and only then that folder put in place of SAUVEPV,
// whose set becomes SAUVEPV-PRECEDENTE. A database is copied inside a read
// transaction, so its copy is whole even while the program has it open. A
// file of ours that is damaged, or cannot be copied, fails the backup: it is
// named, the other files are still tried, and the drive keeps the sets it
// had. Temporaries left by an interrupted backup (our own pattern only) are
// removed first, and so is the set before the previous one once the current
// one is complete, to make room.
CopyReport BackUpDataFiles(const QList<DataFile>& files, const QString& root, const QDateTime& now,
                           const CopyProgress& progress = {});

// Puts back the set of `backupFolder` into `dataFolder`, all or nothing. The
// set must be complete and match its inventory; each file is copied beside
// its working file (the one of its name whatever the case, else the upper
// case name the program opens), checked against the inventory and against
// the layout of its kind (SQLite's integrity check for a database); only
// when all are there are the working files they replace kept in the folder
// KeptFolderName(now) of `dataFolder`, then replaced. A journal in
// `dataFolder` records the renames, so that a restore cut short is finished
// (or undone) by FinishInterruptedRestore. On any failure the working files
// are left as they were. The caller closes its databases first.
CopyReport RestoreDataFiles(const QString& backupFolder, const QString& dataFolder,
                            const QDateTime& now, const CopyProgress& progress = {});

// "PV-RESTAURATION.JOURNAL": the journal of a restore under way.
QString RestoreJournalName();
// Finishes the restore whose journal `dataFolder` holds, or undoes it when
// it had not reached its renames. Empty when there was none or it is done;
// else the French reason, everything left as it was.
QString FinishInterruptedRestore(const QString& dataFolder);

// "AVANT-RESTAURATION-20240517-143005".
QString KeptFolderName(const QDateTime& now);

// The question asked before a restore (default answer No).
QString RestoreConfirmationText();
// "12 fichiers ont été sauvegardés", "12 fichiers ont été restaurés".
QString BackupCounterText(int copied);
QString RestoreCounterText(int copied);
// The closing messages, with the files that failed, what the drive keeps,
// and where the replaced files were kept.
QString BackupEndMessage(const CopyReport& report);
QString RestoreEndMessage(const CopyReport& report);

} // namespace pv
