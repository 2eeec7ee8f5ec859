/*
 * Times the insertion of 100,000 journal lines in one transaction, through the program's record
 * set and through a prepared SQLite statement. journalInsert builds the rows once, so both sides
 * write identical data and the cost of making the strings stays out of the measure. Each side
 * starts from a newly created file and opens it before its clock starts; the commit is inside the
 * timed part. A failure on either side shows as -1 in place of its time.
 */
#include "Bench.h"
#include "RawFill.h"

#include "store/DataDir.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kRows = 100000;

// One journal line, with a member for each of the twenty columns that the two insert functions
// fill. A column added here has to be added to both of them, or the sides stop doing the same
// work.
struct JournalRow
{
    QString code, nomlocat, type1, type2, libelle, date, adr1, adr2, ville;
    QString propNum, propAdr1, propAdr2, propVille, propNom;
    int annee, mois, pointage, clerecette;
    float appel, encaissement;
};

std::vector<JournalRow> makeRows()
{
    std::vector<JournalRow> rows;
    rows.reserve(kRows);
    // The values depend on i alone. Row 1234 has code AB34, year 2009, month 11, LOCATAIRE 234,
    // type P, amounts 234.25 and 534.5, and pointage 34.
    for (int i = 0; i < kRows; ++i) {
        JournalRow r;
        r.code = QStringLiteral("AB%1").arg(i % 100, 2, 10, QLatin1Char('0'));
        r.annee = 2000 + i % 25;
        r.mois = 1 + i % 12;
        r.nomlocat = QStringLiteral("LOCATAIRE %1").arg(i % 500).leftJustified(30);
        r.type1 = i % 2 ? QStringLiteral("A") : QStringLiteral("P");
        r.type2 = QStringLiteral("L");
        r.libelle = QStringLiteral("Loyer du mois %1").arg(r.mois);
        // Quarters and halves of this size are exact in a float, so widening them to double for
        // SQLite changes nothing.
        r.appel = float(i % 1000) + 0.25f;
        r.encaissement = float(i % 700) + 0.5f;
        r.pointage = i % 300;
        r.clerecette = i;
        r.date = QStringLiteral("12/03/2024 10:15:00");
        r.adr1 = QStringLiteral("12 rue des Lilas");
        r.adr2 = QStringLiteral("Bâtiment B");
        r.ville = QStringLiteral("75011 PARIS");
        r.propNum = QStringLiteral("01");
        r.propAdr1 = QStringLiteral("3 avenue Foch");
        r.propAdr2 = QStringLiteral(" ");
        r.propVille = QStringLiteral("69001 LYON");
        r.propNom = QStringLiteral("DURAND Jean");
        rows.push_back(r);
    }
    return rows;
}

// A fresh RECETTES.MDB in the current directory with the journal table.
bool freshJournalFile()
{
    // Clears the file the previous side filled; on the first call there is none, and the result is
    // ignored. The path follows pv::DataDir, so the temporary directory must be in use by then.
    QFile::remove(pv::DataDir::file(QStringLiteral("RECETTES.MDB")));
    if (!pv::CreateEntryDatabase(QStringLiteral("RECETTES.MDB")))
        return false;
    // The steps run in the order the list gives them, and the first failure abandons the file,
    // since a half-upgraded layout may lack what the inserts need.
    for (const QString& label : pv::UpgradeStepLabels())
        if (!pv::RunUpgradeStep(label))
            return false;
    return true;
}

double insertOurs(const std::vector<JournalRow>& rows)
{
    pv::DbError e;
    auto db = pv::Database::open(QStringLiteral("RECETTES.MDB"), &e);
    if (!db)
        return -1;
    QElapsedTimer t;
    t.start();
    auto rs = db->openTable(QStringLiteral("journal"), &e);
    // One transaction covers all the rows, as in the baseline. A commit per row would mostly
    // measure the disk.
    pv::Database::Transaction tr(*db);
    for (const JournalRow& r : rows) {
        // Each row goes through addNew, its values, then update, whose result tells whether the
        // row was accepted. Columns are found by name here, while the baseline binds by position;
        // that is part of what is compared.
        rs->addNew();
        rs->setValue(QStringLiteral("code"), r.code);
        rs->setValue(QStringLiteral("annee"), r.annee);
        rs->setValue(QStringLiteral("mois"), r.mois);
        rs->setValue(QStringLiteral("nomlocat"), r.nomlocat);
        rs->setValue(QStringLiteral("type1"), r.type1);
        rs->setValue(QStringLiteral("type2"), r.type2);
        rs->setValue(QStringLiteral("libelle"), r.libelle);
        rs->setValue(QStringLiteral("appel"), r.appel);
        rs->setValue(QStringLiteral("encaissement"), r.encaissement);
        rs->setValue(QStringLiteral("pointage"), r.pointage);
        rs->setValue(QStringLiteral("clerecette"), r.clerecette);
        rs->setValue(QStringLiteral("date"), r.date);
        rs->setValue(QStringLiteral("adr1"), r.adr1);
        rs->setValue(QStringLiteral("adr2"), r.adr2);
        rs->setValue(QStringLiteral("ville"), r.ville);
        rs->setValue(QStringLiteral("prop_num"), r.propNum);
        rs->setValue(QStringLiteral("prop_adr1"), r.propAdr1);
        rs->setValue(QStringLiteral("prop_adr2"), r.propAdr2);
        rs->setValue(QStringLiteral("prop_ville"), r.propVille);
        rs->setValue(QStringLiteral("prop_nom"), r.propNom);
        if (!rs->update(&e)) {
            std::fprintf(stderr, "journal_insert: %s\n", qPrintable(e.text));
            return -1;
        }
    }
    if (!tr.commit(&e))
        return -1;
    // The time is read after the commit, so the final write to the file is counted.
    return double(t.nsecsElapsed()) / 1e6;
}

void bindText(sqlite3_stmt* s, int i, const QString& v)
{
    // The UTF-8 copy lives only until this function returns, while the statement is stepped later,
    // so SQLite has to take its own copy. The index i counts from 1, as SQLite parameters do.
    const QByteArray b = v.toUtf8();
    sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

double insertBaseline(const std::vector<JournalRow>& rows)
{
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READWRITE);
    if (!db)
        return -1;
    // Sets a rollback journal and full syncs, so the baseline pays for a durable commit. This must
    // come before BEGIN, because SQLite refuses to change the sync level inside a transaction.
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", nullptr, nullptr,
                 nullptr);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO journal (code, annee, mois, nomlocat, type1, type2, libelle, appel, "
        "encaissement, pointage, clerecette, date, adr1, adr2, ville, prop_num, "
        "prop_adr1, prop_adr2, prop_ville, prop_nom) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        -1, &s, nullptr);
    // IMMEDIATE takes the write lock at once instead of at the first insert.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const JournalRow& r : rows) {
        bindText(s, 1, r.code);
        sqlite3_bind_int(s, 2, r.annee);
        sqlite3_bind_int(s, 3, r.mois);
        bindText(s, 4, r.nomlocat);
        bindText(s, 5, r.type1);
        bindText(s, 6, r.type2);
        bindText(s, 7, r.libelle);
        sqlite3_bind_double(s, 8, r.appel);
        sqlite3_bind_double(s, 9, r.encaissement);
        sqlite3_bind_int(s, 10, r.pointage);
        sqlite3_bind_int(s, 11, r.clerecette);
        bindText(s, 12, r.date);
        bindText(s, 13, r.adr1);
        bindText(s, 14, r.adr2);
        bindText(s, 15, r.ville);
        bindText(s, 16, r.propNum);
        bindText(s, 17, r.propAdr1);
        bindText(s, 18, r.propAdr2);
        bindText(s, 19, r.propVille);
        bindText(s, 20, r.propNom);
        if (sqlite3_step(s) != SQLITE_DONE) {
            std::fprintf(stderr, "baseline: %s\n", sqlite3_errmsg(db));
            return -1;
        }
        // A reset makes the statement ready to step again but keeps its bindings. All twenty are
        // bound anew for the next row, so no value carries over.
        sqlite3_reset(s);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return ms;
}

// Both sides write into a fresh file of the same layout (indexes included).
void journalInsert()
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    pv::DataDir::use(dir.path());
    const std::vector<JournalRow> rows = makeRows();
    double ours = -1, baseline = -1;
    // The file is recreated for each side; otherwise the second one would insert into tables and
    // indexes that already hold 100,000 lines.
    if (freshJournalFile())
        ours = insertOurs(rows);
    if (freshJournalFile())
        baseline = insertBaseline(rows);
    pv::DataDir::use(previous);
    pvbench::report("journal_insert", ours, baseline);
}

const pvbench::Register reg("journal_insert", journalInsert);

} // namespace
