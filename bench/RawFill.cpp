/*
 * Writes rows into RECETTES.MDB through the SQLite C API. CreateRecettes builds the file, AddRows
 * opens a connection of its own and passes the rows to InsertRows, and FillRecettes chains the
 * two. InsertRows also works on a connection the caller got from OpenRecettes, which the caller
 * must then close.
 */
#include "RawFill.h"

#include "store/DataDir.h"
#include "store/EntryDatabases.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace pvbench {

sqlite3* OpenRecettes(int flags)
{
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(pv::DataDir::file(QStringLiteral("RECETTES.MDB")));
    if (sqlite3_open_v2(path.constData(), &db, flags, nullptr) == SQLITE_OK)
        return db;
    // SQLite usually hands back a handle even when the open fails, and that one has to be closed
    // too; a null handle is ignored.
    sqlite3_close(db);
    return nullptr;
}

bool InsertRows(sqlite3* db, const char* insert, int rows,
                const std::function<void(sqlite3_stmt*, int)>& bind)
{
    sqlite3_stmt* s = nullptr;
    bool ok = sqlite3_prepare_v2(db, insert, -1, &s, nullptr) == SQLITE_OK;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // A reset keeps the bound values, so `bind` must set every parameter that changes from row to
    // row. A failed prepare skips the loop and ends in ROLLBACK.
    for (int i = 0; i < rows && ok; ++i) {
        bind(s, i);
        ok = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
    }
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_finalize(s);
    return ok;
}

bool CreateRecettes()
{
    if (!pv::CreateEntryDatabase(QStringLiteral("RECETTES.MDB")))
        return false;
    for (const QString& label : pv::UpgradeStepLabels())
        if (!pv::RunUpgradeStep(label))
            return false;
    return pv::BringToCurrentLayout(QStringLiteral("RECETTES.MDB"));
}

bool AddRows(const char* insert, int rows, const std::function<void(sqlite3_stmt*, int)>& bind)
{
    // Without SQLITE_OPEN_CREATE, a missing file makes this fail instead of creating an empty one.
    sqlite3* db = OpenRecettes(SQLITE_OPEN_READWRITE);
    if (!db)
        return false;
    // No journal, but the commit syncs: the pages of the fill reach the disk
    // now, not in the first commit a benchmark measures (which would wait for
    // the whole file to be written back).
    sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = FULL", nullptr, nullptr,
                 nullptr);
    const bool ok = InsertRows(db, insert, rows, bind);
    sqlite3_close(db);
    return ok;
}

bool FillRecettes(const char* insert, int rows, const std::function<void(sqlite3_stmt*, int)>& bind)
{
    return CreateRecettes() && AddRows(insert, rows, bind);
}

} // namespace pvbench
