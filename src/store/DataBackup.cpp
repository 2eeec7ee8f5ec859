/*
 * Backs up a data folder to a removable drive and restores it, arranged so that an interruption
 * leaves something the next run can recognise and settle. A backup is built in a folder with a
 * temporary name, closed by an inventory of sizes and SHA-256 hashes, and then renamed into place,
 * while the set it replaces normally becomes the previous one. A restore first checks and copies
 * the set beside the working files, then records its state in a journal before replacing anything.
 * FinishInterruptedRestore reads that journal and either completes or undoes the work, so it has
 * to run before a new restore starts.
 */
#include "store/DataBackup.h"

#include "store/DataBackupChecks.h"
#include "store/DataBackupCopy.h"
#include "store/DiskFiles.h"
#include "store/SqliteHandle.h"
#include "store/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {

// The order here is the order of the groups in ListDataFiles. Each pattern must be a star followed
// by a plain suffix, because that function drops the first character and compares the rest as
// text.
const QStringList& DataFilePatterns()
{
    static const QStringList patterns{QStringLiteral("*.mdb"), QStringLiteral("*.txt"),
                                      QStringLiteral("*.dta"), QStringLiteral("*.ini")};
    return patterns;
}

// Files come out grouped by pattern and sorted by name inside each group. Hidden files are left
// out, since the listing does not ask for them. No file appears twice, because a name can end with
// just one of the suffixes.
QList<DataFile> ListDataFiles(const QString& folder)
{
    // One listing of the folder, shared out among the patterns.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files);
    QList<DataFile> out;
    for (const QString& pattern : DataFilePatterns()) {
        const QString suffix = pattern.mid(1); // ".mdb"
        QList<DataFile> matching;
        for (const QFileInfo& fi : entries) {
            const QString name = fi.fileName();
            // The size test asks for at least one character before the suffix, so a file named
            // just ".mdb" would not count.
            if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
                matching.append({name, fi.absoluteFilePath(), fi.lastModified(), fi.size()});
        }
        std::sort(matching.begin(), matching.end(), [](const DataFile& a, const DataFile& b) {
            const int c = a.name.compare(b.name, Qt::CaseInsensitive);
            // Names that differ only in case, such as "a.txt" and "A.txt", compare equal above.
            // The exact comparison then gives them a fixed order.
            return c != 0 ? c < 0 : a.name < b.name;
        });
        out += matching;
    }
    return out;
}

// These cells are for display. The name is put in upper case, so "/data/clients.mdb" shows as
// "/data/CLIENTS.MDB", and on a case-sensitive file system that text may not open the file; use
// file.path for that.
QStringList DataFileCells(const DataFile& file)
{
    const QString folder = QFileInfo(file.path).absolutePath();
    return {folder + u'/' + file.name.toUpper(),
            file.modified.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
            QString::number(file.size)};
}

// Each folder directly under a base counts as one drive. Drives follow the order of the bases and
// are sorted by name within a base; a base that does not exist adds nothing.
QList<Drive> RemovableDrives(const QStringList& mountBases)
{
    QList<Drive> drives;
    for (const QString& base : mountBases) {
        const QFileInfoList mounted = QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                               QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& fi : mounted)
            drives.append({fi.absoluteFilePath(), fi.fileName()});
    }
    return drives;
}

// The user comes from the effective user id, not from the environment. Without a passwd entry the
// list is empty, and RemovableDrives then finds no drive.
QStringList RemovableMountBases()
{
    const passwd* pw = ::getpwuid(::geteuid());
    if (!pw || !pw->pw_name)
        return {};
    const QString user = QFile::decodeName(pw->pw_name);
    return {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user};
}

QString BackupFolderName()
{
    return QStringLiteral("SAUVEPV");
}

namespace {

// 0 when the folder can be listed, else the errno value.
int listingError(const QString& folder)
{
    // Opening the directory, unlike a plain existence test, also brings out permission and device
    // errors. CheckDrive sorts them by the errno value.
    DIR* d = ::opendir(QFile::encodeName(folder).constData());
    if (!d)
        return errno;
    ::closedir(d);
    return 0;
}

} // namespace

// An empty root means that no drive is chosen and counts as not ready.
DriveState CheckDrive(const QString& root)
{
    if (root.isEmpty())
        return DriveState::NotReady;
    switch (listingError(root)) {
    case 0:
        return DriveState::Ready;
    // These codes mean that the path is gone or that no usable medium answers. Another error, such
    // as EACCES on a folder that exists, falls to the default and gives Unlisted.
    case ENOENT:
    case ENOTDIR:
    case ENOMEDIUM:
    case ENODEV:
    case ENXIO:
    case EIO:
        return DriveState::NotReady;
    default:
        return DriveState::Unlisted;
    }
}

// Writes `folder` only when the result is Ready, and accepts a null pointer when the caller needs
// just the state. On the other results the caller's string is left as it was.
DriveState FindBackup(const QString& root, QString* folder)
{
    const DriveState drive = CheckDrive(root);
    if (drive != DriveState::Ready)
        return drive;
    const QDir dir(root);
    QString found = dir.filePath(BackupFolderName());
    // The exact name is preferred. The search without regard to case runs only when it is missing,
    // as on a case-sensitive drive that holds "sauvepv"; if several names match, the last one
    // listed is kept.
    if (!QFileInfo(found).isDir()) {
        found.clear();
        const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& name : names)
            if (name.compare(BackupFolderName(), Qt::CaseInsensitive) == 0)
                found = dir.filePath(name);
    }
    if (found.isEmpty())
        return DriveState::NoBackup;
    // The folder is known to exist at this point, so a failure to list it is reported as Unlisted
    // whatever the errno value, not as a missing backup.
    if (listingError(found) != 0)
        return DriveState::Unlisted;
    if (folder)
        *folder = found;
    return DriveState::Ready;
}

// Ready has no message and gives an empty string. The switch has no default, so a compiler can
// warn when a new state is left out.
QString DriveStateMessage(DriveState state)
{
    switch (state) {
    case DriveState::Ready:
        break;
    case DriveState::NotReady:
        return QStringLiteral("Le lecteur n'est pas prêt");
    case DriveState::NoBackup:
        return QStringLiteral("Aucune sauvegarde n'a été trouvée sur ce lecteur");
    case DriveState::Unlisted:
        return QStringLiteral("Erreur non repertoriée");
    }
    return {};
}

// This name begins with BackupFolderName, so the "SAUVEPV*" filter in removeLeftovers lists it
// too. There the temporary-name test decides what is removed.
QString PreviousBackupFolderName()
{
    return QStringLiteral("SAUVEPV-PRECEDENTE");
}

// The extension is not among DataFilePatterns. If it were, LookAtBackupSet would meet the
// inventory as a data file that the inventory does not list, and call the set incomplete.
QString ManifestFileName()
{
    return QStringLiteral("INVENTAIRE.SHA256");
}

// Like the inventory, this name matches none of DataFilePatterns, so ListDataFiles does not offer
// a pending journal as a data file.
QString RestoreJournalName()
{
    return QStringLiteral("PV-RESTAURATION.JOURNAL");
}

namespace {

// Both heads are compared in full with the first line of the file. Changing either one makes the
// inventories or journals already on disk unreadable.
const QByteArray kManifestHead = "Pravelle sauvegarde 1";
const QByteArray kJournalHead = "Pravelle restauration 1";
// Used both to write and to parse the date of a set, so the two sides stay in step. Fractions of a
// second are not kept.
const QString kDateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QString line(const QString& name, const QString& reason)
{
    return name + QStringLiteral(" : ") + reason;
}

QString shownDate(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd/MM/yyyy à HH:mm:ss"));
}

// The folder `name` at the root of a drive, its name matched without regard
// to case; empty when there is none.
QString folderOn(const QString& root, const QString& name)
{
    const QDir dir(root);
    // The exact name wins over a variant in another case. Otherwise the first match listed is
    // returned, hidden folders included.
    if (QFileInfo(dir.filePath(name)).isDir())
        return dir.filePath(name);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return {};
}

// Judges by the name alone. Whether the content really is a database is settled later, by
// backUpDatabase or DatabaseFileRefusal.
bool isDatabaseName(const QString& name)
{
    return name.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive);
}

bool exists(const QString& path)
{
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing. An lstat error of any sort counts as absent.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Removes `path` when it is there; 0 or the errno value.
int removeFile(const QString& path)
{
    // A missing file counts as success, which lets goForward, goBackward and
    // FinishInterruptedRestore repeat a removal that an earlier, interrupted run had already done.
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT ? 0 : errno;
}

// Returns 0 or the errno value. The rename goes through the current file device, as the link in
// copyOrLink does.
int renameFile(const QString& from, const QString& to)
{
    return CurrentFileDevice().rename(QFile::encodeName(from), QFile::encodeName(to)) == 0 ? 0
                                                                                           : errno;
}

// Empty on success. A folder that already exists is a failure here (EEXIST), so the caller knows
// that the folder is new and its own. The mode is narrowed by the process umask.
QString mkdirReason(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return {};
    return QStringLiteral("le dossier %1 ne peut pas être créé : %2")
        .arg(QDir::toNativeSeparators(path), DiskErrorReason(errno));
}

// Lines of a small file of ours, read whole; false when it cannot be read.
bool readSmallFile(const QString& path, QList<QByteArray>* lines, int* errnum)
{
    QFile f(path);
    // The errno value is rebuilt from whether the file exists: present but impossible to open
    // becomes EACCES, absent becomes ENOENT. ReadManifest words its message from that difference.
    if (!f.open(QIODevice::ReadOnly)) {
        *errnum = exists(path) ? EACCES : ENOENT;
        return false;
    }
    // readAll can return part of the file after a read error, so the error state has to be checked
    // before the bytes are used.
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        *errnum = EIO;
        return false;
    }
    *lines = bytes.split('\n');
    // A final newline makes split return an empty last element. Dropping it leaves the "fin" line
    // last, where both readers look for it.
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    return true;
}

} // namespace

// Writes `manifest` only on success, after the whole file has been checked; `reason` is then
// empty. On failure the caller's manifest keeps its former value, which LookAtBackupSet relies on.
bool ReadManifest(const QString& folder, BackupManifest* manifest, QString* reason)
{
    QList<QByteArray> lines;
    int errnum = 0;
    if (!readSmallFile(QDir(folder).filePath(ManifestFileName()), &lines, &errnum)) {
        *reason = errnum == ENOENT
                      ? QStringLiteral("l'inventaire %1 manque (sauvegarde interrompue, ou faite "
                                       "par une version précédente de Pravelle)")
                            .arg(ManifestFileName())
                      : QStringLiteral("l'inventaire %1 ne peut pas être lu (%2)")
                            .arg(ManifestFileName(), DiskErrorReason(errnum));
        return false;
    }
    *reason = QStringLiteral("l'inventaire %1 est illisible ou incomplet").arg(ManifestFileName());
    // The count in the last line exposes a file that was cut short. With two files there are five
    // lines (head, date, two entries, end), so the last must be "fin 2". The size test comes first
    // because lines[1] is read after it.
    if (lines.size() < 3 || lines.first() != kManifestHead || !lines[1].startsWith("date ") ||
        lines.last() != "fin " + QByteArray::number(lines.size() - 3))
        return false;
    BackupManifest m;
    m.made = QDateTime::fromString(QString::fromLatin1(lines[1].mid(5)), kDateFormat);
    if (!m.made.isValid())
        return false;
    // One entry is 64 lower-case hexadecimal digits, a size in bytes and a name. The name takes
    // the rest of the line, so it may contain spaces.
    static const QRegularExpression entry(QStringLiteral("^([0-9a-f]{64}) ([0-9]+) (.+)$"));
    for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
        const QRegularExpressionMatch match = entry.match(QString::fromUtf8(lines[i]));
        // The name is later joined to folder paths, so one holding a slash spoils the whole
        // inventory.
        if (!match.hasMatch() || match.captured(3).contains(u'/'))
            return false;
        m.files.append(
            {match.captured(3), match.captured(2).toLongLong(), match.captured(1).toLatin1()});
    }
    reason->clear();
    *manifest = m;
    return true;
}

// Writes the exact form that ReadManifest checks: head, date, one line per file, and the number of
// files. Any change here needs the same change there. Writing atomically keeps a half-written
// inventory from taking the final name.
bool WriteManifest(const QString& folder, const BackupManifest& manifest, QString* reason)
{
    QByteArray bytes =
        kManifestHead + "\ndate " + manifest.made.toString(kDateFormat).toLatin1() + '\n';
    for (const ManifestEntry& f : manifest.files)
        bytes += f.sha256 + ' ' + QByteArray::number(f.size) + ' ' + f.name.toUtf8() + '\n';
    bytes += "fin " + QByteArray::number(manifest.files.size()) + '\n';
    return WriteFileAtomically(QDir(folder).filePath(ManifestFileName()), bytes, reason);
}

// A quick look: it compares names and sizes but computes no hash, which RestoreDataFiles does
// while it copies. `complete` becomes true only at the very end, and `problem` holds the first
// difference found. An empty or missing folder gives a set with an empty `folder`.
BackupSetState LookAtBackupSet(const QString& folder)
{
    BackupSetState set;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return set;
    set.folder = folder;
    // When the inventory cannot be read, the date in set.manifest stays invalid. BackupSetText
    // uses that to choose a message without a date.
    if (!ReadManifest(folder, &set.manifest, &set.problem))
        return set;
    QSet<QString> listed;
    for (const ManifestEntry& f : std::as_const(set.manifest.files)) {
        listed.insert(f.name);
        const QFileInfo fi(QDir(folder).filePath(f.name));
        if (!fi.isFile()) {
            set.problem = line(f.name, QStringLiteral("fichier absent de la sauvegarde"));
            return set;
        }
        if (fi.size() != f.size) {
            set.problem = line(f.name, QStringLiteral("%1 octets au lieu de %2 (fichier tronqué "
                                                      "ou remplacé)")
                                           .arg(fi.size())
                                           .arg(f.size));
            return set;
        }
    }
    // A data file the inventory does not name makes the set incomplete too. Names are compared
    // with their case, and files outside DataFilePatterns are ignored.
    for (const DataFile& f : ListDataFiles(folder))
        if (!listed.contains(f.name)) {
            set.problem = line(f.name, QStringLiteral("fichier qui ne fait pas partie de cette "
                                                      "sauvegarde"));
            return set;
        }
    set.complete = true;
    return set;
}

// A set that is not on the drive comes back with an empty folder, since folderOn then returns an
// empty string.
DriveSets LookAtDrive(const QString& root)
{
    return {LookAtBackupSet(folderOn(root, BackupFolderName())),
            LookAtBackupSet(folderOn(root, PreviousBackupFolderName()))};
}

QString BackupSetText(const BackupSetState& set)
{
    if (set.folder.isEmpty())
        return QStringLiteral("Aucune sauvegarde sur ce support");
    // The date is valid only if the inventory was read, so a set with a missing or damaged
    // inventory is described by its problem alone.
    if (!set.complete)
        return set.manifest.made.isValid()
                   ? QStringLiteral("Sauvegarde du %1 incomplète : %2")
                         .arg(shownDate(set.manifest.made), set.problem)
                   : QStringLiteral("Sauvegarde incomplète : %1").arg(set.problem);
    return QStringLiteral("Sauvegarde complète du %1 (%2 fichiers)")
        .arg(shownDate(set.manifest.made))
        .arg(set.manifest.files.size());
}

// The previous set is mentioned only when it is the better choice, that is, when it is complete
// and the current one is not.
QString DriveSetsText(const DriveSets& sets)
{
    QString text = BackupSetText(sets.current);
    if (!sets.current.complete && sets.previous.complete)
        text += QStringLiteral("\nSauvegarde précédente complète du %1 (%2 fichiers)")
                    .arg(shownDate(sets.previous.manifest.made))
                    .arg(sets.previous.manifest.files.size());
    return text;
}

namespace {

QString databaseReason(sqlite3* db, int rc)
{
    // SQLite returns this code when a leftover rollback journal must be played back first. The
    // read-only connection of backUpDatabase cannot do that, so a connection that may write has to
    // open the database first.
    if (rc == SQLITE_READONLY_ROLLBACK)
        return QStringLiteral("une écriture interrompue doit d'abord être reprise : relancez le "
                              "programme avant de sauvegarder");
    return SqliteReason(db, rc);
}

// Gives the reason for refusing a damaged working file. One such file makes the whole backup fail,
// so the sets already on the drive are not replaced by a bad one.
QString damagedWorkingFile(const QString& why)
{
    return QStringLiteral("le fichier de travail est endommagé (%1) : une sauvegarde qui le "
                          "contiendrait ne pourrait pas être restaurée")
        .arg(why);
}

// NotADatabase lets backUpFile fall back to a plain copy when the file is not of a database kind.
// Failed ends the work on that file.
enum class DbCopy { Done, Failed, NotADatabase };

// Copies a database byte for byte inside one read transaction of its own:
// no writer can change the file meanwhile, and the pages are read through
// SQLite's own descriptor (closing one of ours would drop the locks that the
// program's connections hold on the file).
DbCopy backUpDatabase(const QString& from, const QString& to, const DataFileKind* kind, mode_t mode,
                      CopyHashes* hashes, QString* reason)
{
    const SqliteDb source = OpenSqlite(from, SQLITE_OPEN_READONLY, reason);
    if (!source)
        return DbCopy::Failed;
    sqlite3* db = source.get();
    // BEGIN alone takes no lock. The SELECT makes SQLite read the file, which takes the shared
    // lock that keeps writers out until the copy is done, and it also shows whether the file is a
    // database at all.
    const int rc =
        sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // Extended result codes keep the primary code in their low byte, so the mask recognises each
    // variant of SQLITE_NOTADB.
    if ((rc & 0xff) == SQLITE_NOTADB) {
        *reason = QStringLiteral("ce fichier n'est pas une base de données de Pravelle");
        return DbCopy::NotADatabase;
    }
    if (rc != SQLITE_OK) {
        *reason = databaseReason(db, rc);
        return DbCopy::Failed;
    }
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = 0;
    // SQLite leaves pMethods null when no file is open behind the handle, so it must be tested
    // before xFileSize is called through it.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK) {
        *reason = QStringLiteral("lecture de la base impossible");
        return DbCopy::Failed;
    }
    // SQLite accepts a file of zero bytes as an empty database, so none of the calls above refuses
    // it. It has to be caught by its size.
    if (size == 0) {
        *reason = QStringLiteral("fichier vide");
        return DbCopy::NotADatabase;
    }
    {
        const SqliteStmt s = PrepareSqlite(db, QStringLiteral("PRAGMA journal_mode"), reason);
        if (!s || sqlite3_step(s.get()) != SQLITE_ROW)
            return DbCopy::Failed;
        // A write-ahead log holds part of the data outside the file.
        if (sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)),
                            "wal") == 0) {
            *reason = QStringLiteral("base tenue par un autre programme (journal WAL)");
            return DbCopy::NotADatabase;
        }
    }
    // This runs inside the same read transaction as the copy, so the content that passes the check
    // is the content copied.
    if (const QString why = DatabaseRefusal(db, kind, false); !why.isEmpty()) {
        *reason = damagedWorkingFile(why);
        return DbCopy::Failed;
    }
    qint64 at = 0;
    int readRc = SQLITE_OK;
    const bool copied = WriteCheckedCopy(
        [&](char* buffer, qint64 n) -> qint64 {
            // Each request is cut to what is left, because SQLite reports a read past the end as
            // an error. With a size of 10000 and requests of 4096, the reads are 4096, 4096 and
            // 1808 bytes, and the next call returns 0 for the end.
            n = std::min<qint64>(n, size - at);
            if (n <= 0)
                return 0;
            readRc = file->pMethods->xRead(file, buffer, int(n), at);
            if (readRc != SQLITE_OK) {
                // The callback can only return -1, so errno carries a general error to the copier.
                // The exact SQLite code stays in readRc for the message below.
                errno = EIO;
                return -1;
            }
            at += n;
            return n;
        },
        to, mode, true, {}, hashes, reason);
    // When the read was what failed, SQLite's own explanation replaces the general one. A failed
    // write keeps the reason given by WriteCheckedCopy.
    if (!copied && readRc != SQLITE_OK)
        *reason = QStringLiteral("lecture impossible : ") + SqliteReason(db, readRc);
    return copied ? DbCopy::Done : DbCopy::Failed;
}

// Copies one data file into the new set; `entry` receives its line of the inventory.
bool backUpFile(const DataFile& file, const QString& to, ManifestEntry* entry, QString* reason)
{
    const DataFileKind* kind = KindOfDataFile(file.name);
    const mode_t mode = FileMode(file.path);
    CopyHashes hashes;
    bool ok = false;
    // True when the file is to be copied as plain bytes. Names ending in ".mdb" start as false and
    // change only if the content proves not to be a usable database.
    bool plain = !isDatabaseName(file.name);
    if (!plain) {
        const DbCopy copy = backUpDatabase(file.path, to, kind, mode, &hashes, reason);
        ok = copy == DbCopy::Done;
        if (copy == DbCopy::NotADatabase) {
            // A file whose kind says database must be one, so here the failure stands. For another
            // kind, the same result only means that the SQLite route does not apply.
            if (IsDatabaseKind(kind))
                *reason = damagedWorkingFile(*reason);
            else
                plain = true; // another program's file, or an empty one: copied as it is
        }
    }
    if (plain) {
        TextLayoutCheck layout(kind);
        // The layout check is fed the same bytes as the copy, so the file is read once and the
        // verdict concerns what was really copied.
        ok = CopyFileChecked(
            file.path, to, mode, true,
            [&layout](const char* data, qint64 n) { layout.add(data, n); }, &hashes, reason);
        // The verdict is complete only after the last byte, when the copy already exists, so a
        // refused copy has to be removed here.
        if (ok && !layout.verdict().isEmpty()) {
            *reason = damagedWorkingFile(layout.verdict());
            removeFile(to);
            ok = false;
        }
    }
    // The entry is filled only on success, with the size and hash computed during the copy and not
    // read from the source again.
    if (ok)
        *entry = {QFileInfo(to).fileName(), hashes.size, hashes.sha256};
    return ok;
}

// Removes a folder of ours: renamed to a temporary name first, so that an
// interruption leaves nothing that looks like a set.
bool discardFolder(const QString& root, const QString& folder)
{
    const QString doomed = TemporaryPathBeside(QDir(root).filePath(BackupFolderName()));
    // After a false result BackUpDataFiles reads errno for its message, so nothing that could
    // change errno should come between this failure and the return.
    if (renameFile(folder, doomed) != 0)
        return false;
    // The result is not checked. From the rename on, the folder no longer counts as a set, and
    // removeLeftovers looks for temporary names at the next backup.
    QDir(doomed).removeRecursively();
    return true;
}

// What an interrupted backup left: new sets at the root, copies in the sets
// (our own names only).
void removeLeftovers(const QString& root, const QStringList& sets)
{
    const QDir dir(root);
    // The filter also matches the real sets, current and previous. The temporary-name test in the
    // loop is what keeps them from being deleted.
    const QStringList names =
        dir.entryList({BackupFolderName() + QStringLiteral("*")},
                      QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names) {
        if (!IsTemporaryName(name))
            continue;
        const QString path = dir.filePath(name);
        // A symbolic link to a folder is removed as a link. Without this test the recursive
        // removal would empty the folder it points to.
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    for (const QString& set : sets)
        if (!set.isEmpty())
            RemoveLeftoverTemporaries(set);
}

} // namespace

// All or nothing: if one file fails, the new set is dropped and `copied` is 0. The steps are to
// clear leftovers, judge the existing sets, build the new one under a temporary name, write its
// inventory and swap the names.
CopyReport BackUpDataFiles(const QList<DataFile>& files, const QString& root, const QDateTime& now,
                           const CopyProgress& progress)
{
    CopyReport report;
    const int total = int(files.size());
    if (const DriveState drive = CheckDrive(root); drive != DriveState::Ready) {
        report.failures.append(line(BackupFolderName(), DriveStateMessage(drive)));
        return report;
    }
    QString current = folderOn(root, BackupFolderName());
    QString previous = folderOn(root, PreviousBackupFolderName());
    // Done first, so that the space taken by an interrupted backup is free again before the new
    // copies are written.
    removeLeftovers(root, {current, previous});
    const BackupSetState currentSet = LookAtBackupSet(current);
    const BackupSetState previousSet = LookAtBackupSet(previous);
    // Room for the new set: the one before the current goes once the current is whole.
    if (currentSet.complete && !previous.isEmpty() && discardFolder(root, previous))
        previous.clear();

    // Looks at the drive again instead of using the states read earlier, because the previous set
    // may have been discarded since. The report then tells the user what is really left.
    const auto failed = [&] {
        const DriveSets left = LookAtDrive(root);
        report.remaining = left.current.folder.isEmpty() && left.previous.folder.isEmpty()
                               ? QString()
                               : DriveSetsText(left);
        report.folder = left.current.folder;
        report.copied = 0;
        return report;
    };
    const QString fresh = TemporaryPathBeside(QDir(root).filePath(BackupFolderName()));
    if (const QString why = mkdirReason(fresh); !why.isEmpty()) {
        report.failures.append(line(BackupFolderName(), why));
        return failed();
    }
    BackupManifest manifest{now, {}};
    for (int i = 0; i < total; ++i) {
        const DataFile& file = files[i];
        ManifestEntry entry;
        QString reason;
        // A failure does not stop the loop, so the report names each file that could not be
        // copied, not just the first one.
        if (backUpFile(file, QDir(fresh).filePath(file.name), &entry, &reason))
            manifest.files.append(entry);
        else
            report.failures.append(line(file.name.toUpper(), reason));
        if (progress)
            progress(i + 1, int(manifest.files.size()), total);
    }
    QString why;
    // The inventory is written after the last copy and only if nothing failed. A set without one
    // is therefore recognised as unfinished.
    if (report.ok() && !WriteManifest(fresh, manifest, &why))
        report.failures.append(line(ManifestFileName(), why));
    if (!report.ok()) {
        QDir(fresh).removeRecursively();
        return failed();
    }
    // The folder's entries are flushed before it takes its final name, so that a power cut is less
    // likely to leave that name on a folder with missing files.
    SyncDirectory(fresh);

    // The new set takes the name; the one it replaces becomes the previous,
    // unless it is incomplete and the previous one is not.
    const QString target = current.isEmpty() ? QDir(root).filePath(BackupFolderName()) : current;
    int errnum = 0;
    // With a complete current set, that set becomes the previous one. With an incomplete current
    // and a complete previous, the current is discarded and the previous stays. With both
    // incomplete, the old previous goes and the current takes its name.
    if (!current.isEmpty()) {
        if (!currentSet.complete && previousSet.complete && !previous.isEmpty()) {
            if (!discardFolder(root, current))
                errnum = errno;
        } else {
            // The early removal of the previous set may have failed or not applied. It must be
            // gone now, because a folder cannot be renamed over one that is not empty.
            if (!previous.isEmpty() && !discardFolder(root, previous))
                errnum = errno;
            if (errnum == 0)
                errnum = renameFile(current, QDir(root).filePath(PreviousBackupFolderName()));
        }
    }
    // For a moment no folder carries the current name. An interruption here leaves a replaced or
    // older set under the previous name, where LookAtDrive still finds it. After an error above,
    // this step is skipped and the new set is dropped.
    if (errnum == 0)
        errnum = renameFile(fresh, target);
    SyncDirectory(root);
    if (errnum != 0) {
        QDir(fresh).removeRecursively();
        report.failures.append(
            line(BackupFolderName(), QStringLiteral("la nouvelle sauvegarde n'a pas pu prendre la "
                                                    "place de l'ancienne : ") +
                                         DiskErrorReason(errnum)));
        return failed();
    }
    report.copied = int(manifest.files.size());
    report.folder = target;
    return report;
}

namespace {

// One file of a restore: the copy beside its working file, and what it replaces.
struct RestoreEntry
{
    QString temp;   // bare name of the copy
    QString target; // bare name of the working file
    // True when a working file of this name existed before the restore. An undo then puts the kept
    // file back; when false, it deletes the new file.
    bool replaces = false;
};

// Tells a later run what to do. Preparing means that nothing is replaced yet and only the copies
// must go, Forward means that the replacement is to be completed, and Backward means that it is to
// be undone.
enum class JournalState { Preparing, Forward, Backward };

struct RestoreJournal
{
    JournalState state = JournalState::Preparing;
    QString kept; // bare name of the folder of the replaced files; empty: none
    QList<RestoreEntry> entries;
};

// These words are stored in the journal and compared by readJournal, so changing one makes a
// pending journal unreadable.
const char* stateWord(JournalState s)
{
    switch (s) {
    case JournalState::Preparing:
        return "preparation";
    case JournalState::Forward:
        return "avant";
    case JournalState::Backward:
        return "arriere";
    }
    return "";
}

// Writes four fixed lines (head, state, kept folder, end count) around one line per entry: copy,
// tab, target, tab, then 1 or 0 for `replaces`. Each change of state rewrites the whole file
// atomically, so a reader finds either the old state or the new one.
bool writeJournal(const QString& dataFolder, const RestoreJournal& j, QString* reason)
{
    QByteArray bytes =
        kJournalHead + "\netat " + stateWord(j.state) + "\nconserves " + j.kept.toUtf8() + '\n';
    for (const RestoreEntry& e : j.entries)
        bytes +=
            e.temp.toUtf8() + '\t' + e.target.toUtf8() + '\t' + (e.replaces ? '1' : '0') + '\n';
    bytes += "fin " + QByteArray::number(j.entries.size()) + '\n';
    return WriteFileAtomically(QDir(dataFolder).filePath(RestoreJournalName()), bytes, reason);
}

// On false, `j` may be partly filled and must not be used.
bool readJournal(const QString& path, RestoreJournal* j)
{
    QList<QByteArray> lines;
    int errnum = 0;
    // Four lines are fixed, so two entries make six lines and the last must be "fin 2". A journal
    // that was cut short fails this test.
    if (!readSmallFile(path, &lines, &errnum) || lines.size() < 4 || lines[0] != kJournalHead ||
        !lines[2].startsWith("conserves ") ||
        lines.last() != "fin " + QByteArray::number(lines.size() - 4))
        return false;
    bool known = false;
    for (JournalState s : {JournalState::Preparing, JournalState::Forward, JournalState::Backward})
        if (lines[1] == QByteArray("etat ") + stateWord(s)) {
            j->state = s;
            known = true;
        }
    // Ten is the length of "conserves " with its space. Nothing after it is valid and means that
    // no folder was needed.
    j->kept = QString::fromUtf8(lines[2].mid(10));
    for (qsizetype i = 3; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split('\t');
        // Both names must be bare, because they are joined to the data folder and then renamed or
        // deleted there. One bad line makes the whole journal unusable.
        if (f.size() != 3 || f[0].isEmpty() || f[1].isEmpty() || f[0].contains('/') ||
            f[1].contains('/'))
            return false;
        j->entries.append({QString::fromUtf8(f[0]), QString::fromUtf8(f[1]), f[2] == "1"});
    }
    return known && !j->kept.contains(u'/');
}

// A copy of `from` under the new name `to`: a second name when the file
// system has them, else a checked copy under a name of its own first.
bool copyOrLink(const QString& from, const QString& to, QString* reason)
{
    FileDevice& device = CurrentFileDevice();
    // A hard link copies no data. Both names then share one content, which works here because a
    // working file is replaced by a rename and not rewritten: the other name keeps the old
    // content.
    if (device.link(QFile::encodeName(from), QFile::encodeName(to)) == 0)
        return true;
    const QString temp = TemporaryPathBeside(to);
    CopyHashes hashes;
    if (!CopyFileChecked(from, temp, FileMode(from), false, {}, &hashes, reason))
        return false;
    // The copy gets the name `to` only once it is whole, so an interruption cannot leave a partial
    // file that looks like a kept one.
    if (const int errnum = renameFile(temp, to); errnum != 0) {
        *reason = DiskErrorReason(errnum);
        removeFile(temp);
        return false;
    }
    return true;
}

// Puts `from` in place of `to` in one rename.
bool putBack(const QString& from, const QString& to, QString* reason)
{
    // `from` stays where it is, so the kept file is still there if the undo is interrupted and has
    // to be done again.
    const QString temp = TemporaryPathBeside(to);
    if (!copyOrLink(from, temp, reason))
        return false;
    if (const int errnum = renameFile(temp, to); errnum != 0) {
        *reason = DiskErrorReason(errnum);
        removeFile(temp);
        return false;
    }
    return true;
}

// SQLite names its rollback journal this way, for example "CLIENTS.MDB-journal" beside
// "CLIENTS.MDB".
QString journalOf(const QString& path)
{
    return path + QStringLiteral("-journal");
}

// Each working file replaced by its copy, its journal (kept with it) gone.
// Done again after an interruption, it carries on where it stopped.
QString goForward(const QDir& data, const RestoreJournal& j)
{
    for (const RestoreEntry& e : j.entries) {
        const QString temp = data.filePath(e.temp);
        if (!exists(temp))
            continue; // done
        const QString target = data.filePath(e.target);
        // The old journal goes before the rename. If it were still there afterwards, SQLite could
        // play the old database's pages back into the new file. It was copied to the kept folder
        // earlier, so an undo can bring it back.
        int errnum = e.replaces ? removeFile(journalOf(target)) : 0;
        if (errnum == 0)
            errnum = renameFile(temp, target);
        if (errnum != 0)
            return line(e.target, DiskErrorReason(errnum));
    }
    // The renames are flushed before the caller deletes the restore journal, which is the record
    // that would let them be redone.
    SyncDirectory(data.path());
    return {};
}

// Every working file as it was: the kept ones put back, the new ones
// removed, the copies and the kept folder gone.
QString goBackward(const QDir& data, const RestoreJournal& j)
{
    const QDir kept(data.filePath(j.kept));
    for (const RestoreEntry& e : j.entries) {
        const QString target = data.filePath(e.target);
        QString why;
        // A copy still there never took the place of its working file.
        const bool placed = !exists(data.filePath(e.temp));
        // `placed` has to be read before this removal, since the presence of the copy is what it
        // tests. If a run stops after this line, the next one sees `placed` as true, and then
        // merely puts the same kept file back or removes a file that is not there.
        if (const int errnum = removeFile(data.filePath(e.temp)); errnum != 0)
            return line(e.temp, DiskErrorReason(errnum));
        // Reached from FinishInterruptedRestore after a stop during preparation. Inside a running
        // restore, undo sets Backward before it calls this method.
        if (j.state == JournalState::Preparing)
            continue; // nothing replaced yet
        // This file did not exist before the restore. It is removed only if the copy took the
        // name; otherwise a file found there is not ours to delete.
        if (!e.replaces) {
            if (const int errnum = placed ? removeFile(target) : 0; errnum != 0)
                return line(e.target, DiskErrorReason(errnum));
            continue;
        }
        // The journal of the working file goes just before its rename.
        for (const QString& name : {e.target, journalOf(e.target)}) {
            const QString keptFile = kept.filePath(name);
            // The SQLite journal is put back even when the working file was not replaced, because
            // goForward deletes it just before the rename. The kept file may be missing if the
            // undo began while files were still being kept; that working file was then not
            // replaced.
            if ((placed || name != e.target) && exists(keptFile) &&
                !putBack(keptFile, data.filePath(name), &why))
                return line(name, why);
        }
    }
    SyncDirectory(data.path());
    // With an empty name, `kept` is the data folder itself, so without this test the recursive
    // removal would delete all the data.
    if (!j.kept.isEmpty())
        QDir(kept).removeRecursively();
    return {};
}

QString pendingText(const QString& why)
{
    return QStringLiteral("la restauration n'a pu être ni terminée ni annulée (%1) : Pravelle la "
                          "reprendra à son prochain démarrage")
        .arg(why);
}

} // namespace

// Returns an empty string when nothing was pending or the work is now finished. On failure the
// journal stays in place, so a later call tries again.
QString FinishInterruptedRestore(const QString& dataFolder)
{
    const QDir data(dataFolder);
    const QString path = data.filePath(RestoreJournalName());
    if (!exists(path))
        return {};
    RestoreJournal j;
    if (!readJournal(path, &j))
        return QStringLiteral("le journal de restauration %1 est illisible : les fichiers ont été "
                              "laissés tels quels ; comparez-les avec la sauvegarde, puis "
                              "supprimez ce journal")
            .arg(RestoreJournalName());
    // In the Forward state the copies are checked and the old files kept, so finishing is the
    // shorter way to a consistent folder. From the other two states the way is back.
    const QString why = j.state == JournalState::Forward ? goForward(data, j) : goBackward(data, j);
    if (!why.isEmpty())
        return QStringLiteral("une restauration interrompue n'a pas pu être reprise (%1)").arg(why);
    // The journal goes last. As long as it exists, the steps above can be repeated without harm.
    if (const int errnum = removeFile(path); errnum != 0)
        return line(RestoreJournalName(), DiskErrorReason(errnum));
    SyncDirectory(dataFolder);
    return {};
}

// A failure before the journal is written leaves the working files untouched, and one after it
// goes through undo. `setAtFault` in the report separates a bad backup set from trouble in the
// data folder.
CopyReport RestoreDataFiles(const QString& backupFolder, const QString& dataFolder,
                            const QDateTime& now, const CopyProgress& progress)
{
    CopyReport report;
    const QDir data(dataFolder);
    const auto refuse = [&](const QString& why, bool setAtFault) {
        report.failures.append(why);
        report.setAtFault = setAtFault;
        return report;
    };
    // A new restore would overwrite the journal of an unfinished one, and with it the knowledge of
    // how to finish or undo that one.
    if (const QString why = FinishInterruptedRestore(dataFolder); !why.isEmpty())
        return refuse(why, false);
    const BackupSetState set = LookAtBackupSet(backupFolder);
    if (!set.complete)
        return refuse(set.problem, true);

    const QHash<QString, QString> working = [&] {
        // Maps the lower-case name to the name really on disk. If two working files differ only in
        // case, the later one in name order is used.
        QHash<QString, QString> names;
        for (const QString& name :
             data.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            names.insert(name.toLower(), name);
        return names;
    }();
    RestoreJournal journal;
    QSet<QString> seen;
    for (const ManifestEntry& f : set.manifest.files) {
        const QString lower = f.name.toLower();
        // "a.txt" and "A.TXT" would both be restored to the same working file, and the second
        // would silently replace the first.
        if (seen.contains(lower))
            return refuse(line(f.name, QStringLiteral("la sauvegarde a deux fichiers de ce nom, à "
                                                      "la casse près")),
                          true);
        seen.insert(lower);
        // The working file of that name whatever its case, or a new one under
        // the upper-case name the program opens its files by.
        const QString target = working.value(lower, f.name.toUpper());
        // Each target is tested before the first copy is made, so a refusal here leaves nothing to
        // clean up.
        if (const QString why = WriteRefusal(data.filePath(target)); !why.isEmpty())
            return refuse(line(target, why), false);
        // The name of the copy stays empty until the copy exists, and dropCopies skips empty ones.
        // Entries keep the order of the inventory, so one index serves both lists below.
        journal.entries.append({{}, target, working.contains(lower)});
    }

    // Every copy made and checked before anything is replaced.
    const int total = int(journal.entries.size());
    const auto dropCopies = [&] {
        for (const RestoreEntry& e : std::as_const(journal.entries))
            if (!e.temp.isEmpty())
                removeFile(data.filePath(e.temp));
    };
    for (int i = 0; i < total; ++i) {
        const ManifestEntry& f = set.manifest.files[i];
        RestoreEntry& e = journal.entries[i];
        const QString target = data.filePath(e.target);
        // The copy is made in the data folder itself because a rename works only within one file
        // system, and the replacement relies on renames.
        const QString temp = TemporaryPathBeside(target);
        const DataFileKind* kind = KindOfDataFile(e.target);
        TextLayoutCheck layout(kind);
        CopyHashes hashes;
        QString why;
        const bool copied = CopyFileChecked(
            QDir(backupFolder).filePath(f.name), temp, FileMode(target), true,
            [&layout](const char* d, qint64 n) { layout.add(d, n); }, &hashes, &why);
        if (copied)
            e.temp = QFileInfo(temp).fileName();
        // The first words of the reason tell a read failure, which blames the set, from a failure
        // to write in the data folder. The wording is therefore part of the logic and must stay in
        // step with the messages of the copy functions.
        bool setAtFault = why.startsWith(QStringLiteral("lecture impossible"));
        if (copied) {
            setAtFault = true;
            // The size and hash are compared first, so a file altered on the drive is reported as
            // such and not as a database or layout problem. The checks that follow look at the
            // copy, not at the file on the drive.
            if (hashes.size != f.size || hashes.sha256 != f.sha256)
                why = QStringLiteral("le contenu diffère de celui qui a été sauvegardé (fichier "
                                     "endommagé ou remplacé sur le support)");
            else if (IsDatabaseKind(kind) || isDatabaseName(e.target))
                why = DatabaseFileRefusal(temp, kind);
            else
                why = layout.verdict();
        }
        if (!why.isEmpty()) {
            dropCopies();
            return refuse(line(e.target, why), setAtFault);
        }
        if (progress)
            progress(i + 1, 0, total);
    }

    // The kept folder, recorded first so that an interruption removes it.
    const bool replacing = std::any_of(journal.entries.cbegin(), journal.entries.cend(),
                                       [](const RestoreEntry& e) { return e.replaces; });
    if (replacing) {
        const QString base = KeptFolderName(now);
        journal.kept = base;
        // The name is precise to one second, so a second restore within it finds the name taken
        // and adds "-2", then "-3", and so on.
        for (int n = 2; exists(data.filePath(journal.kept)); ++n)
            journal.kept = QStringLiteral("%1-%2").arg(base).arg(n);
    }
    QString why;
    // This first journal has the state Preparing and names each copy. From here on an interruption
    // is cleaned up by FinishInterruptedRestore, while a failed write still leaves just the copies
    // to drop.
    if (!writeJournal(dataFolder, journal, &why)) {
        dropCopies();
        return refuse(why, false);
    }
    // Records Backward before touching any file, so that a stop in the middle of the undo is not
    // resumed as a forward restore. If the record or the undo fails, the report is marked pending
    // and the journal is left for the next start.
    const auto undo = [&](const QString& failure) {
        journal.state = JournalState::Backward;
        QString why2;
        if (!writeJournal(dataFolder, journal, &why2) || !goBackward(data, journal).isEmpty()) {
            report.pending = true;
            report.folder = journal.kept.isEmpty() ? QString() : data.filePath(journal.kept);
            return refuse(line(failure, pendingText(why2)), false);
        }
        removeFile(data.filePath(RestoreJournalName()));
        SyncDirectory(dataFolder);
        return refuse(failure, false);
    };
    if (replacing) {
        if (const QString mk = mkdirReason(data.filePath(journal.kept)); !mk.isEmpty())
            return undo(QStringLiteral("les fichiers remplacés ne peuvent pas être conservés : ") +
                        mk);
        const QDir kept(data.filePath(journal.kept));
        for (const RestoreEntry& e : std::as_const(journal.entries)) {
            if (!e.replaces)
                continue;
            for (const QString& name : {e.target, journalOf(e.target)}) {
                // A missing SQLite journal is normal and is skipped. A missing working file is
                // not, so it goes on to copyOrLink, whose failure starts the undo.
                if (name != e.target && !exists(data.filePath(name)))
                    continue;
                if (!copyOrLink(data.filePath(name), kept.filePath(name), &why))
                    return undo(line(name, QStringLiteral("le fichier remplacé n'a pas pu être "
                                                          "conservé : ") +
                                               why));
            }
        }
        // The kept files must be on disk before the Forward state allows the originals to be
        // replaced, since an undo depends on them.
        SyncDirectory(kept.path());
    }
    // The turning point: once this state is written, an interrupted restore is completed at the
    // next start instead of being undone.
    journal.state = JournalState::Forward;
    if (!writeJournal(dataFolder, journal, &why)) {
        journal.state = JournalState::Preparing;
        return undo(why);
    }
    if (const QString failure = goForward(data, journal); !failure.isEmpty())
        return undo(failure);
    if (const int errnum = removeFile(data.filePath(RestoreJournalName())); errnum != 0) {
        // The next start finds the journal and finds nothing left to do.
        report.folder = data.filePath(journal.kept);
    }
    SyncDirectory(dataFolder);
    report.copied = total;
    report.folder = journal.kept.isEmpty() ? QString() : data.filePath(journal.kept);
    if (progress)
        progress(total, total, total);
    return report;
}

// Year, month and day come first, so the folders sort by date. The caller deals with a name that
// is already taken.
QString KeptFolderName(const QDateTime& now)
{
    return QStringLiteral("AVANT-RESTAURATION-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString RestoreConfirmationText()
{
    return QStringLiteral(
        "La restauration remplace les fichiers du dossier de données par ceux de la sauvegarde. "
        "Les fichiers remplacés seront conservés dans un dossier daté du dossier de données.\n\n"
        "Confirmez-vous la restauration ?");
}

QString BackupCounterText(int copied)
{
    return QStringLiteral("%1 fichiers ont été sauvegardés").arg(copied);
}

QString RestoreCounterText(int copied)
{
    return QStringLiteral("%1 fichiers ont été restaurés").arg(copied);
}

// `remaining` is filled when a backup fails after the drive was found ready. If the drive was not
// ready, it is empty and the message says nothing about older sets.
QString BackupEndMessage(const CopyReport& report)
{
    if (report.ok())
        return QStringLiteral("Les sauvegardes se sont effectuées correctement");
    QString text = QStringLiteral("L'un des fichiers n'a pas pu être sauvegardé\n\n") +
                   report.failures.join(u'\n') +
                   QStringLiteral("\n\nLa nouvelle sauvegarde n'a pas été mise en place.");
    if (!report.remaining.isEmpty())
        text += QStringLiteral(" Le support garde ce qu'il avait : ") + report.remaining;
    return text;
}

QString RestoreEndMessage(const CopyReport& report)
{
    QString text;
    if (report.ok())
        text = QStringLiteral("La restauration s'est effectuée correctement");
    else if (report.pending)
        text =
            QStringLiteral("La restauration a été interrompue\n\n") + report.failures.join(u'\n');
    else
        text = QStringLiteral("La restauration n'a pas été faite : le dossier de données n'a pas "
                              "été modifié.\n\n") +
               report.failures.join(u'\n');
    // The folder is named after a successful restore that replaced files, and after a pending one.
    // It is empty after a completed undo, which deletes the kept folder.
    if (!report.folder.isEmpty())
        text += QStringLiteral("\n\nLes fichiers remplacés ont été conservés dans le dossier %1")
                    .arg(QDir::toNativeSeparators(report.folder));
    return text;
}

} // namespace pv
