#include "store/DataBackup.h"

#include "store/DiskFiles.h"
#include "store/SqliteHandle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {

const QStringList& DataFilePatterns()
{
    static const QStringList patterns{QStringLiteral("*.mdb"), QStringLiteral("*.txt"),
                                      QStringLiteral("*.dta"), QStringLiteral("*.ini")};
    return patterns;
}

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
            if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
                matching.append({name, fi.absoluteFilePath(), fi.lastModified(), fi.size()});
        }
        std::sort(matching.begin(), matching.end(), [](const DataFile& a, const DataFile& b) {
            const int c = a.name.compare(b.name, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a.name < b.name;
        });
        out += matching;
    }
    return out;
}

QStringList DataFileCells(const DataFile& file)
{
    const QString folder = QFileInfo(file.path).absolutePath();
    return {folder + u'/' + file.name.toUpper(),
            file.modified.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
            QString::number(file.size)};
}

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
    DIR* d = ::opendir(QFile::encodeName(folder).constData());
    if (!d)
        return errno;
    ::closedir(d);
    return 0;
}

QString fileReason(int errnum)
{
    return errnum == ENOENT ? QStringLiteral("fichier introuvable") : DiskErrorReason(errnum);
}

} // namespace

DriveState CheckDrive(const QString& root)
{
    if (root.isEmpty())
        return DriveState::NotReady;
    switch (listingError(root)) {
    case 0:
        return DriveState::Ready;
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

DriveState FindBackup(const QString& root, QString* folder)
{
    const DriveState drive = CheckDrive(root);
    if (drive != DriveState::Ready)
        return drive;
    const QDir dir(root);
    QString found = dir.filePath(BackupFolderName());
    if (!QFileInfo(found).isDir()) {
        found.clear();
        const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& name : names)
            if (name.compare(BackupFolderName(), Qt::CaseInsensitive) == 0)
                found = dir.filePath(name);
    }
    if (found.isEmpty())
        return DriveState::NoBackup;
    if (listingError(found) != 0)
        return DriveState::Unlisted;
    if (folder)
        *folder = found;
    return DriveState::Ready;
}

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

namespace {

constexpr qint64 kChunk = 1 << 16;

// SHA-256 and size of a byte stream. For a database, the header fields that
// an online copy rewrites (change counter, schema cookie, the two version
// fields) are left out, so that a copy compares equal to its source.
class Digest
{
public:
    explicit Digest(bool database) : m_database(database) {}

    void add(const char* data, qint64 n)
    {
        static constexpr qint64 kHeader = 100;
        if (m_database && m_size < kHeader) {
            char head[kHeader];
            const qint64 k = std::min(n, kHeader - m_size);
            std::copy(data, data + k, head);
            static constexpr std::pair<qint64, qint64> kRewritten[] = {
                {24, 28}, {40, 44}, {92, 100}};
            for (const auto& [from, to] : kRewritten)
                for (qint64 at = std::max(from, m_size); at < std::min(to, m_size + k); ++at)
                    head[at - m_size] = 0;
            m_hash.addData(QByteArrayView(head, k));
            m_size += k;
            data += k;
            n -= k;
        }
        m_hash.addData(QByteArrayView(data, n));
        m_size += n;
    }
    qint64 size() const { return m_size; }
    bool operator==(const Digest& other) const
    {
        return m_size == other.m_size && m_hash.result() == other.m_hash.result();
    }

private:
    bool m_database;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_size = 0;
};

// Reads `fd` to its end, handing each chunk to `take`, which returns 0 or
// the errno value that stops. Gives that value, and whether reading failed.
template <typename Take> std::pair<int, bool> readChunks(int fd, Take take)
{
    char buffer[kChunk];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {errno, true};
        if (n == 0)
            return {0, false};
        if (const int errnum = take(buffer, qint64(n)))
            return {errnum, false};
    }
}

// Reads the whole file into `digest`; 0 or the errno value.
int digestFile(const QString& path, Digest* digest)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int errnum = readChunks(fd, [&](const char* data, qint64 n) {
                           digest->add(data, n);
                           return 0;
                       }).first;
    ::close(fd);
    return errnum;
}

// Databases go through SQLite, never through a descriptor of our own: closing
// one would drop the locks that the program's connections hold on the file.
bool isDatabaseName(const QString& name)
{
    return name.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive);
}

// Writes a new file `temp` with the bytes of `from`, synced and closed,
// through the current file device; `source` receives what was read.
bool writeCopy(const QString& from, const QString& temp, mode_t mode, Digest* source,
               QString* reason)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *reason = QStringLiteral("lecture impossible : ") + fileReason(errno);
        return false;
    }
    FileDevice& device = CurrentFileDevice();
    const int out = device.createNew(QFile::encodeName(temp), mode);
    if (out < 0) {
        *reason = DiskErrorReason(errno);
        ::close(in);
        return false;
    }
    auto [errnum, readFailed] = readChunks(in, [&](const char* data, qint64 n) {
        // What reaches the disk is checked against what was read.
        source->add(data, n);
        for (qint64 done = 0; done < n;) {
            const qint64 w = device.write(out, data + done, n - done);
            if (w <= 0)
                return w < 0 ? errno : ENOSPC;
            done += w;
        }
        return 0;
    });
    ::close(in);
    if (errnum == 0 && device.sync(out) != 0)
        errnum = errno;
    if (device.close(out) != 0 && errnum == 0)
        errnum = errno;
    if (errnum != 0) {
        *reason = readFailed ? QStringLiteral("lecture impossible : ") + fileReason(errnum)
                             : DiskErrorReason(errnum);
        ::unlink(QFile::encodeName(temp).constData());
        return false;
    }
    return true;
}

// Reads the copy back and compares it with what its source gave; then puts
// it in place of `to`. The temporary is removed on failure.
bool checkAndPlace(const QString& temp, const QString& to, const Digest& source, bool database,
                   QString* reason)
{
    Digest copy(database);
    const int errnum = digestFile(temp, &copy);
    bool ok = false;
    if (errnum != 0)
        *reason = QStringLiteral("relecture de la copie impossible : ") + DiskErrorReason(errnum);
    else if (!(copy == source))
        *reason = QStringLiteral("la copie relue diffère de l'original");
    else if (CurrentFileDevice().rename(QFile::encodeName(temp), QFile::encodeName(to)) != 0)
        *reason = DiskErrorReason(errno);
    else
        ok = true;
    if (!ok)
        ::unlink(QFile::encodeName(temp).constData());
    return ok;
}

// The rights a new version of `to` gets: those of the file it replaces.
mode_t modeFor(const QString& to)
{
    struct stat st;
    if (::stat(QFile::encodeName(to).constData(), &st) == 0)
        return st.st_mode & 07777;
    return 0666;
}

// Copies a file as it is, replacing `to` only once the copy is checked.
bool copyChecked(const QString& from, const QString& to, QString* reason)
{
    if (const QString refusal = WriteRefusal(to); !refusal.isEmpty()) {
        *reason = refusal;
        return false;
    }
    const QString temp = TemporaryPathBeside(to);
    Digest source(false);
    return writeCopy(from, temp, modeFor(to), &source, reason) &&
           checkAndPlace(temp, to, source, false, reason);
}

QString databaseReason(sqlite3* db, int rc)
{
    if (rc == SQLITE_READONLY_ROLLBACK)
        return QStringLiteral("une écriture interrompue doit d'abord être reprise : relancez le "
                              "programme avant de sauvegarder");
    return SqliteReason(db, rc);
}

bool singleValue(sqlite3* db, const QString& sql, qint64* value, QString* reason)
{
    const SqliteStmt s = PrepareSqlite(db, sql, reason);
    if (!s)
        return false;
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) {
        *reason = databaseReason(db, rc);
        return false;
    }
    *value = sqlite3_column_int64(s.get(), 0);
    return true;
}

// The source's pages as its connection reads them, without a descriptor of
// our own (closing one would drop the locks SQLite holds on the file).
bool digestDatabase(sqlite3* db, qint64 size, Digest* digest, QString* reason)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods) {
        *reason = QStringLiteral("lecture de la base impossible");
        return false;
    }
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        const int n = int(std::min(kChunk, size - at));
        const int rc = file->pMethods->xRead(file, buffer.data(), n, at);
        if (rc != SQLITE_OK) {
            *reason = SqliteReason(db, rc);
            return false;
        }
        digest->add(buffer.data(), n);
        at += n;
    }
    return true;
}

// Copies a database through the online backup, inside one read transaction
// of the source: the copy and the pages it is checked against are the same
// state of the file, whatever another connection does meanwhile.
enum class DbCopy { Done, Failed, NotADatabase };

DbCopy backUpDatabase(const QString& from, const QString& to, QString* reason)
{
    if (const QString refusal = WriteRefusal(to); !refusal.isEmpty()) {
        *reason = refusal;
        return DbCopy::Failed;
    }
    const SqliteDb source = OpenSqlite(from, SQLITE_OPEN_READONLY, reason);
    if (!source)
        return DbCopy::Failed;
    {
        const int rc = sqlite3_exec(source.get(), "BEGIN; SELECT count(*) FROM sqlite_master",
                                    nullptr, nullptr, nullptr);
        if ((rc & 0xff) == SQLITE_NOTADB)
            return DbCopy::NotADatabase;
        if (rc != SQLITE_OK) {
            *reason = databaseReason(source.get(), rc);
            return DbCopy::Failed;
        }
    }
    qint64 pageSize = 0;
    qint64 pageCount = 0;
    if (!singleValue(source.get(), QStringLiteral("PRAGMA page_size"), &pageSize, reason) ||
        !singleValue(source.get(), QStringLiteral("PRAGMA page_count"), &pageCount, reason))
        return DbCopy::Failed;
    // An empty file holds no database yet; the online copy would write one
    // page into its copy, which could never compare equal to it.
    if (pageCount == 0)
        return DbCopy::NotADatabase;

    const QString temp = TemporaryPathBeside(to);
    const QByteArray tempName = QFile::encodeName(temp);
    const auto fail = [&](const QString& why) {
        *reason = why;
        ::unlink(tempName.constData());
        ::unlink((tempName + "-journal").constData());
        return DbCopy::Failed;
    };
    {
        // Made here first, so that a refusal of the drive has its own reason
        // (SQLite reports the fallback it tries next).
        FileDevice& device = CurrentFileDevice();
        const int made = device.createNew(tempName, 0666);
        if (made < 0)
            return fail(DiskErrorReason(errno));
        device.close(made);
        QString why;
        const SqliteDb copy = OpenSqlite(temp, SQLITE_OPEN_READWRITE, &why);
        if (!copy)
            return fail(why);
        // The copy is synced and checked as a whole below; a journal of its
        // own would only double the writes on a slow drive.
        if (!ExecSqlite(copy.get(),
                        QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF"),
                        &why))
            return fail(why);
        sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
        if (!backup)
            return fail(SqliteReason(copy.get(), sqlite3_errcode(copy.get())));
        const int step = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (step != SQLITE_DONE)
            return fail(databaseReason(copy.get(), step));
    }
    const int fd = ::open(tempName.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(DiskErrorReason(errno));
    const int synced = CurrentFileDevice().sync(fd);
    const int syncError = errno;
    ::close(fd);
    if (synced != 0)
        return fail(DiskErrorReason(syncError));
    ::chmod(tempName.constData(), modeFor(to));

    Digest original(true);
    QString why;
    if (!digestDatabase(source.get(), pageSize * pageCount, &original, &why))
        return fail(why);
    return checkAndPlace(temp, to, original, true, reason) ? DbCopy::Done : DbCopy::Failed;
}

// Names of the files of `folder` by their lower-case form.
QHash<QString, QString> namesWithoutCase(const QString& folder)
{
    QHash<QString, QString> names;
    const QStringList entries =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : entries)
        names.insert(name.toLower(), name);
    return names;
}

QString mkdirReason(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0 || errno == EEXIST)
        return {};
    return QStringLiteral("le dossier %1 ne peut pas être créé : %2")
        .arg(path, DiskErrorReason(errno));
}

// The folder of the data directory that receives the working files a
// restore replaces, made at the first one.
class KeptFolder
{
public:
    KeptFolder(const QString& dataFolder, const QDateTime& now)
        : m_dataFolder(dataFolder), m_now(now)
    {
    }

    // Copies the working file `path` (and the journal beside it) there.
    bool keep(const QString& path, QString* reason)
    {
        if (m_path.isEmpty() && !make(reason))
            return false;
        const QString name = QFileInfo(path).fileName();
        QString why;
        bool ok = copyChecked(path, QDir(m_path).filePath(name), &why);
        const QString journal = path + QStringLiteral("-journal");
        if (ok && QFileInfo::exists(journal))
            ok = copyChecked(journal, QDir(m_path).filePath(name + QStringLiteral("-journal")),
                             &why);
        if (!ok)
            *reason = QStringLiteral("le fichier remplacé n'a pas pu être conservé : ") + why;
        return ok;
    }
    const QString& path() const { return m_path; }

private:
    bool make(QString* reason)
    {
        const QString base = QDir(m_dataFolder).filePath(KeptFolderName(m_now));
        QString candidate = base;
        for (int n = 2; QFileInfo::exists(candidate); ++n)
            candidate = QStringLiteral("%1-%2").arg(base).arg(n);
        *reason = mkdirReason(candidate);
        if (!reason->isEmpty())
            return false;
        m_path = candidate;
        return true;
    }

    QString m_dataFolder;
    QDateTime m_now;
    QString m_path;
};

} // namespace

CopyReport BackUpDataFiles(const QList<DataFile>& files, const QString& root,
                           const CopyProgress& progress)
{
    CopyReport report;
    QString folder;
    QString folderReason;
    const DriveState drive = FindBackup(root, &folder);
    if (drive == DriveState::NoBackup) {
        folder = QDir(root).filePath(BackupFolderName());
        folderReason = mkdirReason(folder);
    } else if (drive != DriveState::Ready) {
        folderReason = DriveStateMessage(drive);
    }
    report.folder = folder;
    const QHash<QString, QString> existing =
        folderReason.isEmpty() ? namesWithoutCase(folder) : QHash<QString, QString>();
    const int total = int(files.size());
    for (int i = 0; i < total; ++i) {
        const DataFile& file = files[i];
        QString reason = folderReason;
        if (reason.isEmpty()) {
            // One copy per name: on a drive that tells letter cases apart,
            // the copy of another case is the one replaced.
            const QString target =
                QDir(folder).filePath(existing.value(file.name.toLower(), file.name));
            bool ok = false;
            if (isDatabaseName(file.name)) {
                const DbCopy copy = backUpDatabase(file.path, target, &reason);
                ok = copy == DbCopy::Done;
                if (copy == DbCopy::NotADatabase) // empty, or another program's: copied as it is
                    ok = copyChecked(file.path, target, &reason);
            } else {
                ok = copyChecked(file.path, target, &reason);
            }
            if (ok)
                ++report.copied;
        }
        if (!reason.isEmpty())
            report.failures.append(QStringLiteral("%1 : %2").arg(file.name.toUpper(), reason));
        if (progress)
            progress(i + 1, report.copied, total);
    }
    if (folderReason.isEmpty())
        SyncDirectory(folder);
    return report;
}

CopyReport RestoreDataFiles(const QString& backupFolder, const QString& dataFolder,
                            const QDateTime& now, const CopyProgress& progress)
{
    CopyReport report;
    const QList<DataFile> files = ListDataFiles(backupFolder);
    const QHash<QString, QString> working = namesWithoutCase(dataFolder);
    QSet<QString> restored;
    KeptFolder kept(dataFolder, now);
    const int total = int(files.size());
    for (int i = 0; i < total; ++i) {
        const DataFile& file = files[i];
        const QString lower = file.name.toLower();
        // The working file of that name whatever its case, or a new one under
        // the upper-case name the program opens its files by.
        const QString name = working.value(lower, file.name.toUpper());
        const QString target = QDir(dataFolder).filePath(name);
        QString reason;
        if (restored.contains(lower))
            reason =
                QStringLiteral("un fichier du même nom, à la casse près, vient d'être restauré");
        else
            reason = WriteRefusal(target);
        if (reason.isEmpty() && working.contains(lower))
            kept.keep(target, &reason);
        if (reason.isEmpty() && copyChecked(file.path, target, &reason)) {
            restored.insert(lower);
            const QByteArray journal = QFile::encodeName(target + QStringLiteral("-journal"));
            if (::unlink(journal.constData()) != 0 && errno != ENOENT)
                reason = QStringLiteral("restauré, mais le journal %1-journal de l'ancien fichier "
                                        "n'a pas pu être supprimé : %2")
                             .arg(name, DiskErrorReason(errno));
            else
                ++report.copied;
        }
        if (!reason.isEmpty())
            report.failures.append(QStringLiteral("%1 : %2").arg(name.toUpper(), reason));
        if (progress)
            progress(i + 1, report.copied, total);
    }
    report.folder = kept.path();
    SyncDirectory(dataFolder);
    return report;
}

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

QString BackupEndMessage(const CopyReport& report)
{
    if (report.ok())
        return QStringLiteral("Les sauvegardes se sont effectuées correctement");
    return QStringLiteral("L'un des fichiers n'a pas pu être sauvegardé\n\n") +
           report.failures.join(u'\n');
}

QString RestoreEndMessage(const CopyReport& report)
{
    QString text = report.ok() ? QStringLiteral("La restauration s'est effectuée correctement")
                               : QStringLiteral("L'un des fichiers n'a pas pu être restauré\n\n") +
                                     report.failures.join(u'\n');
    if (!report.folder.isEmpty())
        text += QStringLiteral("\n\nLes fichiers remplacés ont été conservés dans le dossier %1")
                    .arg(QDir::toNativeSeparators(report.folder));
    return text;
}

} // namespace pv
