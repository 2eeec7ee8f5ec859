#include "Bench.h"
#include "JournalFill.h"
#include "RawFill.h"

#include "store/DataDir.h"
#include "store/EntryDatabases.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kTenants = 2000;
constexpr int kLinesPerTenant = 500; // 1,000,000 lines

// The journal's matching number put back in 16 bits, as earlier versions
// made it: only the declared type changes, the stored values stay.
bool narrowMatchingNumber()
{
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READWRITE);
    if (!db)
        return false;
    int version = 0;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &s, nullptr);
    if (sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    const QByteArray sql =
        QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                       "replace(sql, '\"pointage\" LONG', '\"pointage\" INTEGER16') WHERE name = "
                       "'journal'; PRAGMA schema_version = %1; PRAGMA writable_schema = OFF")
            .arg(version + 1)
            .toUtf8();
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok && !pv::HasCurrentLayout(QStringLiteral("RECETTES.MDB"));
}

// The same rows copied into a new table and indexed, straight through SQLite.
double baseline()
{
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READWRITE);
    if (!db)
        return -1;
    QElapsedTimer t;
    t.start();
    const bool ok =
        sqlite3_exec(db,
                     "PRAGMA synchronous = EXTRA; BEGIN IMMEDIATE; CREATE TABLE copy AS SELECT * "
                     "FROM journal ORDER BY rowid; CREATE INDEX c1 ON copy (clerecette); CREATE "
                     "INDEX c2 ON copy (code, annee, mois, nomlocat, type1, type2); CREATE INDEX "
                     "c3 ON copy (rtrim(code) COLLATE NOCASE); COMMIT",
                     nullptr, nullptr, nullptr) == SQLITE_OK;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_exec(db, "DROP TABLE copy", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok ? ms : -1;
}

// What the start-up pays once for a file of an earlier version: the whole
// file's layout check, the journal's matching number widened to 32 bits in
// place, against a copy of the journal.
void journalWiden()
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    pv::DataDir::use(dir.path());
    double oursMs = -1, baselineMs = -1;
    if (pvbench::FillJournal(kTenants, kTenants * kLinesPerTenant, true)) {
        baselineMs = baseline();
        if (narrowMatchingNumber()) {
            QElapsedTimer t;
            t.start();
            pv::DbError e;
            const bool ok = pv::BringToCurrentLayout(QStringLiteral("RECETTES.MDB"), &e);
            oursMs = double(t.nsecsElapsed()) / 1e6;
            if (!ok || !pv::HasCurrentLayout(QStringLiteral("RECETTES.MDB"))) {
                std::fprintf(stderr, "journal_widen: %s\n", qPrintable(e.text));
                oursMs = -1;
            }
        }
    }
    pv::DataDir::use(previous);
    pvbench::report("journal_widen lines=1000000", oursMs, baselineMs);
}

const pvbench::Register reg("journal_widen", journalWiden);

} // namespace
