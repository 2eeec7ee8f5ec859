/*
 * Compares BackUpDataFiles with cp followed by sync on one folder of data files. fillFolder builds
 * the folder while a temporary directory is the current one, and the earlier directory is put back
 * before the measuring starts. Both sides then copy the same file list into a temporary directory
 * of their own, each after warm has read the sources. A side that fails is reported as -1.
 */
#include "Bench.h"
#include "RawFill.h"

#include "store/DataBackup.h"
#include "store/DataDir.h"
#include "store/EntryDatabases.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A managing agent's folder of about 600 MB: receipts and their journal
// lines in RECETTES.MDB, the other databases and the reference files.
constexpr int kReceipts = 600'000;

// Stops at the first failure. RECETTES.MDB has to come first: the journal lines are selected from
// its receipts, and the loop over the entry databases passes over files that already exist.
bool fillFolder()
{
    const QByteArray comment(40, 'c');
    if (!pvbench::FillRecettes(
            "INSERT INTO recettes (code, annee, mois, loyer, droit_bail, prov_charges, comment, "
            "adr1, ville, occupant, prop_nom) VALUES (?, ?, ?, 512.5, 12.5, 40, ?, "
            "'3 place d''Italie', '75013 Paris', ?, 'PROPRIETAIRE')",
            kReceipts, [&](sqlite3_stmt* s, int i) {
                // Receipt 50,000 falls on lot 0000, year 2000 + 50000 / 24000 = 2002 and month
                // 50000 % 12 + 1 = 9. The 600,000 receipts run from 2000 to 2024.
                const QByteArray code = QByteArray::number(i % 2000).rightJustified(4, '0');
                sqlite3_bind_text(s, 1, code.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(s, 2, 2000 + i / 24000);
                sqlite3_bind_int(s, 3, i % 12 + 1);
                sqlite3_bind_text(s, 4, comment.constData(), -1, SQLITE_STATIC);
                const QByteArray tenant = "LOCATAIRE " + QByteArray::number(i % 2000);
                sqlite3_bind_text(s, 5, tenant.constData(), -1, SQLITE_TRANSIENT);
            }))
        return false;
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READWRITE);
    if (!db)
        return false;
    const int rc = sqlite3_exec(
        db,
        "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN;"
        // Four journal lines a receipt.
        "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 4) "
        "INSERT INTO journal (code, annee, mois, nomlocat, type1, type2, libelle, appel, "
        "encaissement, clerecette, date, adr1, ville, prop_nom) "
        "SELECT code, annee, mois, occupant, 'A', 'L', 'Loyer et charges du mois', loyer, 0, "
        "cleunik, '2024-05-17 14:30:05', adr1, ville, prop_nom FROM recettes, n; COMMIT",
        nullptr, nullptr, nullptr);
    // Closed before `rc` is looked at, so that both outcomes release the handle.
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        return false;
    for (const QString& name : pv::EntryDatabaseFiles())
        if (!QFile::exists(pv::DataDir::file(name)) && !pv::CreateEntryDatabase(name))
            return false;
    QFile lots(pv::DataDir::file(QStringLiteral("RESIDENC.DTA")));
    if (!lots.open(QIODevice::WriteOnly))
        return false;
    // Fixed-width lines: 4 + 1 + 30 + 1 + 30 + 1 + 30 characters, then a blank, 01 and the line
    // end, 102 bytes in all.
    for (int i = 0; i < 2000; ++i)
        lots.write(QByteArray::number(i).rightJustified(4, '0') + ' ' +
                   QByteArray("3 place d'Italie").leftJustified(30) + ' ' + QByteArray(30, ' ') +
                   ' ' + QByteArray("75013 Paris").leftJustified(30) + " 01\r\n");
    lots.close();
    // The destructor closes this file on return, so its bytes are written out before the folder is
    // listed.
    QFile ini(pv::DataDir::file(QStringLiteral("PV.INI")));
    return ini.open(QIODevice::WriteOnly) &&
           ini.write("[Pravelle]\r\nVersion=Version 2.64\r\n") > 0;
}

qint64 folderBytes(const QList<pv::DataFile>& files)
{
    qint64 n = 0;
    for (const pv::DataFile& f : files)
        n += f.size;
    return n;
}

// The source read once before each run, so that both start from the cache.
void warm(const QList<pv::DataFile>& files)
{
    // Reads pieces of 1 MB and drops them until an empty one ends the file. A file that does not
    // open is passed over.
    for (const pv::DataFile& f : files) {
        QFile in(f.path);
        if (in.open(QIODevice::ReadOnly))
            while (!in.read(1 << 20).isEmpty()) {
            }
    }
}

// cp of the same files, then each copy synced (sync with file arguments).
double copyWithSync(const QList<pv::DataFile>& files, const QString& to)
{
    // `--` ends the options of cp, so that no path can be taken for one. The target directory must
    // be the last argument; sync gets the paths of the copies, not of the sources.
    QStringList cp{QStringLiteral("--")}, sync;
    for (const pv::DataFile& f : files) {
        cp << f.path;
        sync << QDir(to).filePath(f.name);
    }
    cp << to;
    QElapsedTimer t;
    t.start();
    // sync runs only after a cp that succeeded. The time includes starting both processes.
    if (QProcess::execute(QStringLiteral("cp"), cp) != 0 ||
        QProcess::execute(QStringLiteral("sync"), sync) != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

void benchBackup()
{
    QTemporaryDir data, drive, baselineDrive;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(data.path());
    const bool filled = fillFolder();
    QDir::setCurrent(previous);
    const QList<pv::DataFile> files = pv::ListDataFiles(data.path());
    if (!filled) {
        std::printf("BENCH backup failed: the folder could not be filled\n");
        return;
    }
    const qint64 bytes = folderBytes(files);

    warm(files);
    const double baseline = copyWithSync(files, baselineDrive.path());
    // Read again, since the first copy may have pushed some of the sources out of the cache.
    warm(files);
    QElapsedTimer t;
    t.start();
    const pv::CopyReport report =
        pv::BackUpDataFiles(files, drive.path(), QDateTime::currentDateTime());
    const double ours = double(t.nsecsElapsed()) / 1e6;
    if (!report.ok())
        std::printf("BENCH backup failed: %s\n", qPrintable(report.failures.join(u'\n')));
    // The shift by 20 turns bytes into whole MB, rounded down.
    pvbench::report("backup", report.ok() ? ours : -1, baseline,
                    QStringLiteral("files=%1 mb=%2").arg(files.size()).arg(bytes >> 20));
}

const pvbench::Register reg("backup", benchBackup);

} // namespace
