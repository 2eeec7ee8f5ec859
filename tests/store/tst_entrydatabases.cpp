/*
 * Exercises the whole life of the eight entry databases: creation with a base layout, upgrade
 * steps, repair of a layout that is behind, rollback after a crash, and refusal of files that
 * cannot be used. The helpers before the test class read layouts and rows back, or make files in
 * awkward states with raw SQLite calls and byte copies. They resolve bare file names through
 * DataDir, so a test sets up its temporary data directory before calling them. The usual path is
 * CheckEntryDatabases, then the upgrade steps or BringAllToCurrentLayout, then a comparison with
 * expected names, rows or exact file bytes. Connections are mostly kept in short scopes, so that
 * the next call finds the file closed.
 */
#include "TestSupport.h"

#include "store/DataDir.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"

#include <QDir>
#include <QMap>

#include <algorithm>

#include <sqlite3.h>

using namespace pv;

namespace {

// Opens its own connection, so the answer comes from the file rather than from a Database the test
// holds. A file that cannot be opened gives an empty list, which makes the caller's comparison
// fail instead of crashing.
QStringList fieldNames(const QString& file, const QString& table)
{
    auto db = Database::open(file, nullptr);
    QStringList names;
    if (!db)
        return names;
    for (const FieldDef& f : db->fields(table))
        names.append(f.name);
    return names;
}

// Keeps the order in which Database lists the indexes, and the tests compare that order too. It
// gives an empty list when the file does not open, as fieldNames does.
QStringList indexNames(const QString& file, const QString& table)
{
    auto db = Database::open(file, nullptr);
    QStringList names;
    if (!db)
        return names;
    for (const IndexDef& i : db->indexes(table))
        names.append(i.name);
    return names;
}

void runAllSteps()
{
    // QVERIFY2 returns from this helper only. After a failed step the test is marked as failed,
    // but the calling slot goes on with the remaining steps not run.
    for (const QString& label : UpgradeStepLabels())
        QVERIFY2(RunUpgradeStep(label), qPrintable(label));
}

QByteArray jetLikeFile()
{
    // The length is given because the literal starts with a zero byte and would otherwise be taken
    // as empty: 4 bytes, the 15 characters of the name and a closing zero make 20. The filler then
    // brings the file to 4096 bytes.
    QByteArray b("\0\x01\0\0Standard Jet DB\0", 20);
    return b + QByteArray(4096 - b.size(), '\x42');
}

QByteArray readFile(const QString& name)
{
    return pvtest::readBytes(DataDir::file(name));
}

void writeFile(const QString& name, const QByteArray& bytes)
{
    pvtest::writeBytes(DataDir::file(name), bytes);
}

// Returns -1 when the file does not open or the query fails, so that a file without a usable table
// is not mistaken for an empty table, which gives 0.
int receiptCount(const QString& file)
{
    auto db = Database::open(file, nullptr);
    auto rs = db ? db->openQuery(QStringLiteral("SELECT * FROM recettes"), {}, nullptr) : nullptr;
    return rs ? rs->recordCount() : -1;
}

// Adds `count` receipts straight through the engine, in one transaction.
void addReceipts(sqlite3* db, int count)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
        // The values follow from i: row 27 gets code A027, month 27 % 12 + 1 = 4 and a comment of
        // thirty letters b. Each call starts again at 0, so a second call repeats codes and
        // periods; the base table must accept such duplicates.
        const QByteArray sql = QStringLiteral("INSERT INTO recettes (code, annee, mois, loyer, "
                                              "comment) VALUES ('A%1', 2024, %2, 500, '%3')")
                                   .arg(i % 100, 3, 10, QLatin1Char('0'))
                                   .arg(i % 12 + 1)
                                   .arg(QString(30, QLatin1Char('a' + i % 26)))
                                   .toUtf8();
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// What a crash leaves of RECETTES.MDB: the file part-written by a transaction
// and its journal beside it; `backup`, a copy of the file as it was earlier;
// `sameRows`, an earlier copy that differs only by amounts; `before`, as it
// was when the transaction began; `damaged`, the crashed file with a page the
// transaction did not touch (the period index) spoilt, and `damagedBefore`
// what its rollback gives.
struct CrashImage
{
    QByteArray backup, sameRows, before, file, journal, damaged, damagedBefore;
};
CrashImage crashInTheMiddleOfATransaction(bool schemaChangeFirst)
{
    CrashImage image;
    // On failure all the images stay empty. The tests notice it because they first require two of
    // the images to differ, and two empty arrays are equal.
    if (!CreateEntryDatabase(QStringLiteral("RECETTES.MDB")))
        return image;
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(DataDir::file(QStringLiteral("RECETTES.MDB"))).constData(), &db);
    addReceipts(db, 200);
    // The copies are taken between committed statements, so each is a complete database: 200 rows
    // here, 1000 after the next call. The different row count is what sets this backup apart from
    // the later copies.
    image.backup = readFile(QStringLiteral("RECETTES.MDB"));
    addReceipts(db, 800);
    image.sameRows = readFile(QStringLiteral("RECETTES.MDB"));
    // Outside a transaction this statement commits by itself. The copy before it and the copy
    // after it therefore both hold 1000 rows, with rents of 500 and 700.
    sqlite3_exec(db, "UPDATE recettes SET loyer = 700", nullptr, nullptr, nullptr);
    image.before = readFile(QStringLiteral("RECETTES.MDB"));
    int indexPage = 0;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index'", -1, &s,
                       nullptr);
    // Without an index the page stays 0 and no damage is done below. The tests require the damaged
    // images to differ from the sound ones, so that case shows up as a failure.
    if (sqlite3_step(s) == SQLITE_ROW)
        indexPage = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    // A cache too small for the transaction: pages reach the file before the
    // end. A schema change first puts page 1 in the journal, as a commit does.
    sqlite3_exec(db, "PRAGMA cache_size = 10; BEGIN", nullptr, nullptr, nullptr);
    if (schemaChangeFirst)
        sqlite3_exec(db, "CREATE TABLE extra (x)", nullptr, nullptr, nullptr);
    // Changes all 1000 rows, more than ten cached pages can hold, so SQLite must write changed
    // pages to the file before any commit. It first saves their old contents in the journal. The
    // rent is not part of the period index, which is why the index page stays out of the journal.
    sqlite3_exec(db, "UPDATE recettes SET loyer = loyer + 1", nullptr, nullptr, nullptr);
    // Both copies must be made while the transaction is open. The ROLLBACK below restores the file
    // and removes the journal, and nothing of the crash would be left to copy.
    image.file = readFile(QStringLiteral("RECETTES.MDB"));
    image.journal = readFile(QStringLiteral("RECETTES.MDB-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    image.damaged = image.file;
    image.damagedBefore = image.before;
    // Pages count from 1, so page 5 would start at byte (5 - 1) * 4096 = 16384. The test for more
    // than 1 leaves out the value 0 of a missing index and keeps page 1, which holds the database
    // header, intact.
    if (indexPage > 1) {
        image.damaged.replace((indexPage - 1) * 4096, 4096, QByteArray(4096, '\xff'));
        // The same page is spoilt in the same way in both images. A rollback of `damaged` must
        // therefore give `damagedBefore` byte for byte, since the journal has no copy of that page
        // to put back.
        image.damagedBefore.replace((indexPage - 1) * 4096, 4096, QByteArray(4096, '\xff'));
    }
    return image;
}

// The documented layouts (tests/fixtures/layouts/entry-databases.txt): for
// each file, its tables; for each table, its fields and indexes, each with the
// step that brings it.
struct DocumentedLayouts
{
    struct Line
    {
        QString text; // as the layout reads it, without the step
        // Written as in the fixture: "base", or a bare number such as "2.31". The tests put
        // "Version " before the number to get the label RunUpgradeStep takes.
        QString step;
    };
    struct Table
    {
        QString step;
        QList<Line> lines;
    };
    // The order of the table names matters: expected() lists them as given here, and the result is
    // compared line by line with the order Database reports.
    QMap<QString, QStringList> tablesOfFile;
    QMap<QString, Table> tables;
    QStringList steps; // the upgrade steps, in order

    // Reads the fixture in one pass and stops at the first line it cannot take. `error` must not
    // be null and is written only on failure; what is returned then is partly filled, so the
    // caller has to look at `error` before using it.
    static DocumentedLayouts read(QString* error)
    {
        DocumentedLayouts d;
        QFile f(pvtest::fixturePath(QStringLiteral("layouts/entry-databases.txt")));
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("fixture missing");
            return d;
        }
        QString table;
        int line = 0;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            // Counted before blank lines and comments are skipped, so that the number in the error
            // message is the one an editor shows.
            ++line;
            // simplified() turns runs of blanks and tabs into one space, so the columns of the
            // fixture may be aligned freely.
            const QStringList w =
                QString::fromUtf8(raw).simplified().split(u' ', Qt::SkipEmptyParts);
            if (w.isEmpty() || w[0].startsWith(u'#'))
                continue;
            auto fail = [&] { *error = QStringLiteral("fixture line %1").arg(line); };
            // Stays empty for a "file" line, which belongs to no step; the test after the branches
            // then adds nothing to `steps`.
            QString step;
            if (w[0] == "file" && w.size() >= 3) {
                d.tablesOfFile[w[1]] = w.mid(2);
            } else if (w[0] == "table" && w.size() == 3) {
                // Remains the current table for the field and index lines that follow. Such a line
                // before any table line fails, because the name is still empty.
                table = w[1];
                step = w[2];
                d.tables[table].step = step;
            } else if (w[0] == "field" && w.size() >= 4 && !table.isEmpty()) {
                // POS NAME TYPE [SIZE] STEP [auto]
                QStringList rest = w.mid(1);
                // The step is the last word, or the one before "auto", so the ending is taken off
                // from the right. "field 14 cleunik Long 2.31 auto" becomes step 2.31 and the text
                // "field 14 cleunik Long auto", as actualLayout words it. The minimum of four
                // words leaves at least the position in `rest` after both removals.
                const bool autoKey = rest.last() == "auto";
                if (autoKey)
                    rest.removeLast();
                step = rest.takeLast();
                // Index lines share the same list, so only the field lines are counted. Their
                // number is the zero-based position the next field must have.
                const int fields =
                    int(std::count_if(d.tables[table].lines.cbegin(), d.tables[table].lines.cend(),
                                      [](const Line& l) { return l.text.startsWith("field "); }));
                if (rest[0].toInt() != fields) // positions in order
                    return fail(), d;
                d.tables[table].lines.append(
                    {"field " + rest.join(u' ') + (autoKey ? QStringLiteral(" auto") : QString()),
                     step});
            } else if (w[0] == "index" && w.size() >= 4 && !table.isEmpty()) {
                // NAME FIELDS STEP [flags]
                step = w[3];
                d.tables[table].lines.append(
                    {"index " + w[1] + " " + w[2] + (w.size() > 4 ? " " + w.mid(4).join(u' ') : ""),
                     step});
            } else {
                return fail(), d;
            }
            // Each step is noted once, whichever table mentions it first. "base" is left out
            // because it is the state before any step, not a step to run.
            if (!step.isEmpty() && step != "base" && !d.steps.contains(step))
                d.steps.append(step);
        }
        // The fixture is arranged by table, so steps are met in no particular order. Sorting them
        // by number matters because expected() uses a step's place in this list as its rank, and
        // the test runs them in this order.
        std::sort(d.steps.begin(), d.steps.end(),
                  [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
        return d;
    }

    // The layout of a file once `reached` (a step, or "base") is applied.
    QStringList expected(const QString& file, const QString& reached) const
    {
        // Ranks start at 1 so that 0 can stand for "base". If the list were 2.31, 2.32, 2.60,
        // reaching 2.32 would give 2: lines of 2.31 (rank 1) and 2.32 (rank 2) apply, those of
        // 2.60 (rank 3) do not.
        const int upTo = reached == "base" ? 0 : int(steps.indexOf(reached)) + 1;
        auto applied = [&](const QString& step) {
            return step == "base" || int(steps.indexOf(step)) + 1 <= upTo;
        };
        QStringList out;
        for (const QString& name : tablesOfFile.value(file)) {
            // On a const QMap, operator[] returns a copy and inserts nothing; binding it to a
            // const reference keeps that copy alive for the rest of the loop body.
            const Table& t = tables[name];
            if (!applied(t.step))
                continue;
            out << "table " + name;
            // A table may exist before some of its fields, so each line is tested for its own step
            // as well. The lines keep the fixture's order, which gives the positions.
            for (const Line& l : t.lines)
                if (applied(l.step))
                    out << l.text;
        }
        return out;
    }
};

// The layout a file holds, in the words of the fixture.
QStringList actualLayout(const QString& file)
{
    // A file that does not open gives a single line saying so. It differs from the documented
    // first line and so ends up in the failure message of the comparison.
    auto db = Database::open(file, nullptr);
    if (!db)
        return {QStringLiteral("cannot open ") + file};
    QStringList out;
    for (const QString& table : db->tableNames()) {
        out << "table " + table;
        int pos = 0;
        for (const FieldDef& f : db->fields(table)) {
            // Indexed by the numeric value of FieldType, so the names must stay in the order of
            // its enumerators. The table in narrowJournal depends on the same order and has to
            // change with this one.
            static const char* const kTypes[] = {"Boolean", "Integer", "Long", "Single", "Text"};
            QString line = QStringLiteral("field %1 %2 %3")
                               .arg(pos++)
                               .arg(f.name, QLatin1String(kTypes[int(f.type)]));
            // Only text fields show a size, so the fixture gives one for text and none for the
            // other types.
            if (f.type == FieldType::Text)
                line += " " + QString::number(f.size);
            if (f.autoIncrement)
                line += " auto";
            out << line;
        }
        // Indexes come after all the fields of the table, and the fixture has to list them that
        // way round. The flags are added in a fixed order for the same reason.
        for (const IndexDef& i : db->indexes(table)) {
            QString line = "index " + i.name + " " + i.fields.join(u',');
            if (i.primary)
                line += " primary";
            if (i.unique)
                line += " unique";
            if (i.required)
                line += " required";
            out << line;
        }
    }
    return out;
}

// Starts with a comma because it is appended to the other names: the five owner fields stand last
// in the tables that have them.
const QString kOwner = QStringLiteral(",prop_num,prop_adr1,prop_adr2,prop_ville,prop_nom");

// Every row of a table in key order, every field as read.
QList<QVariantList> rowsOf(Database& db, const QString& table)
{
    QList<QVariantList> rows;
    // Works only for tables with a cleunik field. Sorting by that key makes two readings
    // comparable row by row, even when the table was rebuilt in between. A query that fails gives
    // no rows.
    auto rs =
        db.openQuery(QStringLiteral("SELECT * FROM %1 ORDER BY cleunik").arg(table), {}, nullptr);
    for (; rs && !rs->eof(); rs->moveNext()) {
        QVariantList row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row.append(rs->value(i));
        rows.append(row);
    }
    return rows;
}

// The text SQLite keeps of a table, and where its rows start.
QString tableText(const QString& file, const QString& table, int* rootPage = nullptr)
{
    // Goes through SQLite directly because both answers come from its own catalogue. If the table
    // is not found, the text is empty and `rootPage` keeps the value the caller gave it.
    sqlite3* raw = nullptr;
    sqlite3_open(QFile::encodeName(DataDir::file(file)).constData(), &raw);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT sql, rootpage FROM sqlite_master WHERE name = ?1", -1, &s,
                       nullptr);
    const QByteArray name = table.toUtf8();
    // SQLITE_STATIC tells SQLite not to copy the text, so `name` has to stay alive until the
    // statement is finalized. The pointer must not come from a temporary.
    sqlite3_bind_text(s, 1, name.constData(), -1, SQLITE_STATIC);
    QString text;
    if (sqlite3_step(s) == SQLITE_ROW) {
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        if (rootPage)
            *rootPage = sqlite3_column_int(s, 1);
    }
    sqlite3_finalize(s);
    sqlite3_close(raw);
    return text;
}

// RECETTES.MDB with its journal as the files of earlier versions hold it:
// the matching number in 16 bits, no comparison index; `byHand`: the table
// made by another tool, its text in other words than ours. Its lines carry
// the matching numbers `pointages` (null: unset); the last line written was
// deleted, so that its key is given no more.
void narrowJournal(const QList<QVariant>& pointages, bool byHand)
{
    // The checks in this helper end the helper alone, not the test that called it. The test finds
    // an incomplete preparation by counting the rows and looking at the field type afterwards.
    QVERIFY(CheckEntryDatabases().ok());
    runAllSteps();
    QList<FieldDef> fields = CurrentTableFields(QStringLiteral("journal"));
    // Position 9 is `pointage`, a Long in the current layout. It is the one field changed here, so
    // the layout differs from the current one in nothing else among the fields.
    fields[9].type = FieldType::Integer;
    QStringList columns;
    for (const FieldDef& f : fields) {
        static const char* const kTypes[] = {"boolean", "integer16", "long", "single", "text"};
        QString column = f.name + u' ' + QLatin1String(kTypes[int(f.type)]);
        if (f.type == FieldType::Text)
            column += QStringLiteral("(%1) collate nocase").arg(f.size);
        // SQLite accepts AUTOINCREMENT only on a column declared INTEGER PRIMARY KEY, so the whole
        // column text is replaced rather than extended.
        if (f.autoIncrement)
            column = f.name + QStringLiteral(" integer primary key autoincrement");
        columns << column;
    }
    sqlite3* raw = nullptr;
    QCOMPARE(
        sqlite3_open(QFile::encodeName(DataDir::file(QStringLiteral("RECETTES.MDB"))).constData(),
                     &raw),
        SQLITE_OK);
    // Dropping the table takes its indexes with it and also its entry in SQLite's sequence table,
    // so keys start again from 1. The indexes of the layout are made again further down.
    QCOMPARE(sqlite3_exec(raw, "DROP TABLE journal", nullptr, nullptr, nullptr), SQLITE_OK);
    if (byHand)
        QCOMPARE(
            sqlite3_exec(raw,
                         ("create table journal (" + columns.join(", ") + ")").toUtf8().constData(),
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
    sqlite3_close(raw);
    // Opened only after the raw connection is closed, so the table made by hand is already part of
    // the schema this connection reads.
    auto db = Database::open(QStringLiteral("RECETTES.MDB"), nullptr);
    if (!byHand)
        QVERIFY(db->createTable(QStringLiteral("journal"), fields, nullptr));
    // Both ways of making the table must read back as the same field definitions. What differs
    // between the two cases is then the wording of the stored text, which is what the widening has
    // to cope with.
    QCOMPARE(db->fields(QStringLiteral("journal")), fields);
    for (const IndexDef& i : CurrentTableIndexes(QStringLiteral("journal")))
        QVERIFY(db->createIndex(QStringLiteral("journal"), i, nullptr));
    auto rs = db->openTable(QStringLiteral("journal"), nullptr);
    // Runs once more than there are numbers. With six numbers, seven lines are written with keys 1
    // to 7, and the seventh, which has no number, is the one deleted at the end.
    for (qsizetype i = 0; i <= pointages.size(); ++i) {
        QVERIFY(rs->addNew());
        rs->setValue(QStringLiteral("code"), QStringLiteral("A%1").arg(i));
        rs->setValue(QStringLiteral("libelle"), QStringLiteral("ligne %1").arg(i));
        rs->setValue(QStringLiteral("appel"), 12.5 * double(i));
        // The bound is tested first because the extra line has no entry in the list. A null entry
        // is not set at all, so the field stays null in the file instead of becoming 0.
        if (i < pointages.size() && !pointages[i].isNull())
            QVERIFY(rs->setValue(QStringLiteral("pointage"), pointages[i]));
        QVERIFY(rs->update());
    }
    QVERIFY(rs->deleteCurrent());
}

} // namespace

// No slot relies on what another leaves behind: each test begins with its own TempDataDir or
// SmallDisk, so they can be run singly or in any order.
class TestEntryDatabases : public QObject
{
    Q_OBJECT

private slots:
    void firstCreationThenAllSteps_data()
    {
        QTest::addColumn<QString>("file");
        // The two lists that follow are names joined by commas, in position order. One string
        // comparison then checks the names, their number and their order together.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("indexes");
        const QString recettes = QStringLiteral("code,annee,mois,loyer,droit_bail,prov_charges,"
                                                "divers,honoraires,tva,comment,adr1,adr2,"
                                                "ville,occupant,cleunik") +
                                 kOwner;
        const QString depenses =
            QStringLiteral("code,annee,mois,comment,paiement,reference,montant,tva,datefact,"
                           "deductible,pnom,padr1,"
                           "padr2,pville,adr1,adr2,ville,cleunik,comment2,factnum") +
            kOwner;
        const QString divers =
            QStringLiteral(
                "code,annee,mois,libelle,montant,comment,adr1,adr2,ville,recette,cleunik") +
            kOwner;
        const QString charges =
            QStringLiteral(
                "code,annee,mois,libelle,montant,comment,adr1,adr2,ville,occupant,cleunik") +
            kOwner;
        // An archive file holds a table of the same name and layout as its current counterpart, so
        // one field list serves both rows. A field added to one must be added to the other.
        QTest::newRow("recettes") << "RECETTES.MDB"
                                  << "recettes" << recettes << "recettes,Icleunik";
        QTest::newRow("arc recettes") << "ARCRECET.MDB"
                                      << "recettes" << recettes << "recettes,Icleunik";
        QTest::newRow("depenses") << "DEPENSES.MDB"
                                  << "depenses" << depenses << "depenses,Icleunik";
        QTest::newRow("arc depenses") << "ARCDEPEN.MDB"
                                      << "depenses" << depenses << "depenses,Icleunik";
        QTest::newRow("divers") << "DIVERS.MDB"
                                << "divers" << divers << "divers,Icleunik";
        QTest::newRow("arc divers") << "ARCDIVER.MDB"
                                    << "divers" << divers << "divers,Icleunik";
        QTest::newRow("charges") << "CHARGES.MDB"
                                 << "charges" << charges << "charges,Icleunik";
        QTest::newRow("arc charges") << "ARCCHARG.MDB"
                                     << "charges" << charges << "charges,Icleunik";
        QTest::newRow("appel") << "RECETTES.MDB"
                               << "appel"
                               << "code,nomlocat,date_appli,appel_loyer,appel_db,appel_prov,"
                                  "appel_divers,datemaj,cleunik,appel_mois,appel_an"
                               << "Icleunik";
        QTest::newRow("histoappel") << "RECETTES.MDB"
                                    << "histoappel"
                                    << "ha_mois,ha_an,ha_date,cleunik"
                                    << "Icleunik,ihistoappel";
        // Other tests read this table by position: `pointage` is 9, `clerecette` 10 and `cleunik`
        // 11. A field inserted before them changes those numbers.
        QTest::newRow("journal") << "RECETTES.MDB"
                                 << "journal"
                                 << QStringLiteral(
                                        "code,annee,mois,nomlocat,type1,type2,libelle,appel,"
                                        "encaissement,pointage,clerecette,cleunik,date,adr1,"
                                        "adr2,ville") +
                                        kOwner
                                 << "Icleunik,iclerecette,ijournal";
        QTest::newRow("histopaie") << "RECETTES.MDB"
                                   << "histopaie"
                                   << "hp_mois,hp_an,hp_date,cleunik"
                                   << "Icleunik,ihistopaie";
        QTest::newRow("reddition")
            << "RECETTES.MDB"
            << "reddition"
            << "code,annee,mois,libelle,prov_charges,montant,comment,adr1,adr2,"
               "ville,occupant,cleunik"
            << "Icleunik,reddition";
    }
    void firstCreationThenAllSteps()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QString, fields);
        QFETCH(QString, indexes);
        pvtest::TempDataDir dir;
        QStringList seen;
        // The progress call must count from 1 and name the files in the order of
        // EntryDatabaseFiles, also when the files are being created. A failed QCOMPARE in here
        // leaves only the lambda, but the test is still marked as failed.
        const DbCheckResult check = CheckEntryDatabases([&](int done, const QString& name) {
            QCOMPARE(done, seen.size() + 1);
            seen.append(name);
        });
        QVERIFY(check.ok());
        QCOMPARE(seen, EntryDatabaseFiles());
        // Created with the base layout only.
        QCOMPARE(indexNames(file, table).contains(QStringLiteral("Icleunik")), false);
        runAllSteps();
        QCOMPARE(fieldNames(file, table).join(QLatin1Char(',')), fields);
        QCOMPARE(indexNames(file, table).join(QLatin1Char(',')), indexes);
        // Both questions are asked because they can differ: narrowMatchingNumberIsWidened has a
        // file that lacks no upgrade step and still does not have the current layout.
        QVERIFY(HasCurrentLayout(file));
        QVERIFY(MissingUpgradeSteps(file).isEmpty());
    }

    // Each file holds the documented layout after its creation and after
    // each upgrade step: tables, fields in position with type and size,
    // indexes with their flags.
    void documentedLayoutAtEachStep()
    {
        QString error;
        const DocumentedLayouts doc = DocumentedLayouts::read(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // These two counts guard the fixture itself. A file or a step left out of it would
        // otherwise simply not be compared, and the test would pass.
        QCOMPARE(doc.tablesOfFile.keys().size(), 8);
        QCOMPARE(doc.steps.size(), UpgradeStepLabels().size());
        pvtest::TempDataDir dir;
        // The first line that differs, with the file and the step.
        auto check = [&](const QString& step) {
            for (const QString& file : doc.tablesOfFile.keys()) {
                const QStringList actual = actualLayout(file), expected = doc.expected(file, step);
                for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i)
                    if (actual.value(i) != expected.value(i))
                        return QStringLiteral("%1 after %2: \"%3\" where \"%4\" is documented")
                            .arg(file, step, actual.value(i), expected.value(i));
            }
            return QString();
        };
        QVERIFY(CheckEntryDatabases().ok());
        QString difference = check("base");
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // The layout is compared straight after each step rather than once at the end, so a
        // failure names the step that went wrong even if a later one would hide it.
        for (const QString& step : doc.steps) {
            QVERIFY2(RunUpgradeStep("Version " + step), qPrintable(step));
            difference = check(step);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }

    void fieldTypes()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CheckEntryDatabases().ok());
        runAllSteps();
        auto db = Database::open(QStringLiteral("DEPENSES.MDB"), nullptr);
        const QList<FieldDef> f = db->fields(QStringLiteral("depenses"));
        // The twenty fields of the expenses table itself and the five owner fields; the positions
        // tested below count from 0 to 24.
        QCOMPARE(f.size(), 25);
        QCOMPARE(f[0], (FieldDef{QStringLiteral("code"), FieldType::Text, 4}));
        QCOMPARE(f[1].type, FieldType::Integer);
        QCOMPARE(f[5], (FieldDef{QStringLiteral("reference"), FieldType::Text, 10}));
        QCOMPARE(f[6].type, FieldType::Single);
        QCOMPARE(f[9].type, FieldType::Boolean);
        QCOMPARE(f[17], (FieldDef{QStringLiteral("cleunik"), FieldType::Long, 0, true}));
        QCOMPARE(f[18], (FieldDef{QStringLiteral("comment2"), FieldType::Text, 30}));
        QCOMPARE(f[19], (FieldDef{QStringLiteral("factnum"), FieldType::Text, 20}));
        QCOMPARE(f[20], (FieldDef{QStringLiteral("prop_num"), FieldType::Text, 2}));
        const QList<IndexDef> idx = db->indexes(QStringLiteral("depenses"));
        QCOMPARE(idx[0], (IndexDef{QStringLiteral("depenses"),
                                   {QStringLiteral("code"), QStringLiteral("annee"),
                                    QStringLiteral("mois")}}));
        // The key index has its three flags set, whereas the period index above leaves them at
        // their defaults.
        QCOMPARE(
            idx[1],
            (IndexDef{QStringLiteral("Icleunik"), {QStringLiteral("cleunik")}, true, true, true}));
        auto rdb = Database::open(QStringLiteral("RECETTES.MDB"), nullptr);
        const QList<FieldDef> j = rdb->fields(QStringLiteral("journal"));
        QCOMPARE(j[10], (FieldDef{QStringLiteral("clerecette"), FieldType::Long}));
        QCOMPARE(j[9], (FieldDef{QStringLiteral("pointage"), FieldType::Long}));
    }

    void stepKeyOnTableWithRows()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CreateEntryDatabase(QStringLiteral("RECETTES.MDB")));
        {
            // The braces close the record set and the connection before the upgrade step opens the
            // file to alter the table.
            auto db = Database::open(QStringLiteral("RECETTES.MDB"), nullptr);
            auto rs = db->openTable(QStringLiteral("recettes"), nullptr);
            for (int m = 1; m <= 3; ++m) {
                rs->addNew();
                rs->setValue(QStringLiteral("code"), QStringLiteral("AB01"));
                rs->setValue(QStringLiteral("annee"), 1997);
                rs->setValue(QStringLiteral("mois"), m);
                rs->setValue(QStringLiteral("loyer"), 500.5);
                QVERIFY(rs->update());
            }
        }
        QVERIFY(RunUpgradeStep(QStringLiteral("Version 2.31")));
        auto db = Database::open(QStringLiteral("RECETTES.MDB"), nullptr);
        // The table has fourteen fields before the step, at positions 0 to 13, so the key must be
        // appended at 14 and leave the positions of the others as they were.
        QCOMPARE(fieldNames(QStringLiteral("RECETTES.MDB"), QStringLiteral("recettes"))
                     .indexOf("cleunik"),
                 14);
        QCOMPARE(indexNames(QStringLiteral("RECETTES.MDB"), QStringLiteral("recettes")),
                 (QStringList{QStringLiteral("recettes"), QStringLiteral("Icleunik")}));
        // The names are written with a capital on purpose here: the table and its index, created
        // as "recettes", must be found whatever the case.
        auto rs = db->openTable(QStringLiteral("Recettes"), nullptr);
        QVERIFY(rs->setIndex(QStringLiteral("Recettes")));
        QSet<int> keys;
        int month = 0;
        // The rows share one code and one year, so in the order of the period index the months
        // must come out as 1, 2, 3. The rent can be compared exactly, because 500.5 has an exact
        // value in single precision.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            QCOMPARE(rs->value(QStringLiteral("mois")).toInt(), ++month);
            QCOMPARE(rs->value(QStringLiteral("loyer")).toFloat(), 500.5f);
            QVERIFY(!rs->value(QStringLiteral("cleunik")).isNull());
            // Rows that existed before the step must each receive a key. Putting the keys in a set
            // shows that they are distinct: three rows must leave three entries.
            keys.insert(rs->value(QStringLiteral("cleunik")).toInt());
        }
        QCOMPARE(month, 3);
        QCOMPARE(keys.size(), 3);
        // New rows get keys after the existing ones.
        rs->addNew();
        rs->setValue(QStringLiteral("code"), QStringLiteral("AB02"));
        QVERIFY(rs->update());
        QVERIFY(!keys.contains(int(rs->lastModified())));
        // Running the step again adds nothing.
        QVERIFY(RunUpgradeStep(QStringLiteral("Version 2.31")));
        QCOMPARE(db->fields(QStringLiteral("recettes")).size(), 15);
    }

    void recreatedFileIsRepaired()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CheckEntryDatabases().ok());
        runAllSteps();
        // DEPENSES.MDB deleted and made again with the base layout, while the
        // stored version says every step is done.
        QVERIFY(QFile::remove(dir.file(QStringLiteral("DEPENSES.MDB"))));
        QVERIFY(CheckEntryDatabases().ok());
        {
            // A row is written while the file still has the base layout, so that the repair has
            // data to carry over and a key to assign.
            auto db = Database::open(QStringLiteral("DEPENSES.MDB"), nullptr);
            auto rs = db->openTable(QStringLiteral("depenses"), nullptr);
            rs->addNew();
            rs->setValue(QStringLiteral("code"), QStringLiteral("AB01"));
            rs->setValue(QStringLiteral("montant"), 120);
            rs->setValue(QStringLiteral("deductible"), true);
            QVERIFY(rs->update());
        }
        // Version 2.50 is a step too but is not listed, since the answer holds only the steps this
        // file lacks.
        QCOMPARE(MissingUpgradeSteps(QStringLiteral("DEPENSES.MDB")),
                 (QStringList{"Version 2.31", "Version 2.32", "Version 2.60"}));
        QVERIFY(!HasCurrentLayout(QStringLiteral("DEPENSES.MDB")));
        QVERIFY(HasCurrentLayout(QStringLiteral("RECETTES.MDB")));
        const QByteArray recettesBefore =
            pvtest::readBytes(dir.file(QStringLiteral("RECETTES.MDB")));

        QVERIFY(BringAllToCurrentLayout().ok());
        QVERIFY(HasCurrentLayout(QStringLiteral("DEPENSES.MDB")));
        // The archive file went through all the steps in the usual way, so it shows the field
        // order that the repaired file must end up with.
        QCOMPARE(fieldNames(QStringLiteral("DEPENSES.MDB"), QStringLiteral("depenses")),
                 fieldNames(QStringLiteral("ARCDEPEN.MDB"), QStringLiteral("depenses")));
        // Files already current are not touched.
        QCOMPARE(pvtest::readBytes(dir.file(QStringLiteral("RECETTES.MDB"))), recettesBefore);
        auto db = Database::open(QStringLiteral("DEPENSES.MDB"), nullptr);
        auto q = db->openQuery(QStringLiteral("SELECT * FROM depenses WHERE deductible = True"), {},
                               nullptr);
        QCOMPARE(q->recordCount(), 1);
        // Position 17 is the key, which the row did not have when it was written; the repair must
        // have given it one.
        QCOMPARE(q->value(17).toInt() > 0, true);
        QCOMPARE(q->value(QStringLiteral("montant")).toFloat(), 120.f);
    }

    void laterStepOnOlderFileKeepsPositions()
    {
        // Version says 2.50 but DEPENSES.MDB was re-created: step 2.60 must
        // first give it what 2.31 and 2.32 add, so positions stay right.
        pvtest::TempDataDir dir;
        QVERIFY(CheckEntryDatabases().ok());
        // Step 2.60 is left out here. It is run only after the file has been deleted and made
        // again, which is the case under test.
        for (const char* s : {"Version 2.31", "Version 2.32", "Version 2.50"})
            QVERIFY(RunUpgradeStep(QLatin1String(s)));
        QVERIFY(QFile::remove(dir.file(QStringLiteral("DEPENSES.MDB"))));
        QVERIFY(CheckEntryDatabases().ok());
        QVERIFY(RunUpgradeStep(QStringLiteral("Version 2.60")));
        const QStringList f =
            fieldNames(QStringLiteral("DEPENSES.MDB"), QStringLiteral("depenses"));
        // With the owner fields appended directly to the base layout, the key would have come
        // after them. The total of 25 and the three positions below show that the earlier fields
        // were put in first.
        QCOMPARE(f.size(), 25);
        QCOMPARE(f.indexOf(QStringLiteral("cleunik")), 17);
        QCOMPARE(f.indexOf(QStringLiteral("comment2")), 18);
        QCOMPARE(f.indexOf(QStringLiteral("factnum")), 19);
    }

    void fieldsOutOfPlaceAreMovedBack()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CreateEntryDatabase(QStringLiteral("DEPENSES.MDB")));
        {
            // Owner fields present, 2.31 and 2.32 missing (a file mended by hand).
            auto db = Database::open(QStringLiteral("DEPENSES.MDB"), nullptr);
            // The current layout has the owner fields at positions 20 to 24. Appended now, they
            // come directly after the base fields, ahead of the key and the other fields still
            // missing.
            for (const FieldDef& f : CurrentTableFields(QStringLiteral("depenses")).mid(20))
                QVERIFY(db->appendField(QStringLiteral("depenses"), f, nullptr));
            auto rs = db->openTable(QStringLiteral("depenses"), nullptr);
            rs->addNew();
            rs->setValue(QStringLiteral("code"), QStringLiteral("AB01"));
            rs->setValue(QStringLiteral("prop_nom"), QStringLiteral("Durand"));
            QVERIFY(rs->update());
        }
        QVERIFY(BringToCurrentLayout(QStringLiteral("DEPENSES.MDB")));
        QVERIFY(HasCurrentLayout(QStringLiteral("DEPENSES.MDB")));
        auto db = Database::open(QStringLiteral("DEPENSES.MDB"), nullptr);
        auto rs = db->openTable(QStringLiteral("depenses"), nullptr);
        QCOMPARE(rs->recordCount(), 1);
        // The value has to follow its field to the last position, 24, while position 18 now
        // belongs to `comment2`, which is new and therefore null.
        QCOMPARE(rs->value(24).toString(), QStringLiteral("Durand"));
        QVERIFY(rs->value(18).isNull());
    }

    void unusableFileLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("old engine file") << jetLikeFile() << "ancien format";
        QTest::newRow("not a database") << QByteArray("hello") << "pas une base";
        // The journal is what makes this case unusable. The same empty file without one counts as
        // missing and is created again, as emptyFileIsMadeAgain shows.
        QTest::newRow("empty, beside a journal") << QByteArray() << "vide";
    }
    void unusableFileLeftAlone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        pvtest::TempDataDir dir;
        const QString path = dir.file(QStringLiteral("DIVERS.MDB"));
        pvtest::writeBytes(path, bytes);
        if (bytes.isEmpty())
            pvtest::writeBytes(path + "-journal", QByteArray(512, '\x11'));
        const DbFileStatus status = ClassifyEntryDatabase(QStringLiteral("DIVERS.MDB"));
        QCOMPARE(status.state, DbFileState::Unusable);
        QVERIFY2(status.reason.contains(reason), qPrintable(status.reason));
        int calls = 0;
        const DbCheckResult check = CheckEntryDatabases([&](int, const QString&) { ++calls; });
        // The callback runs for the unusable file as well, so a progress display still reaches the
        // full count of eight.
        QCOMPARE(calls, 8);
        QCOMPARE(check.unusable.size(), 1);
        QVERIFY(check.unusable[0].startsWith(QLatin1String("DIVERS.MDB : ")));
        runAllSteps(); // the other files go on
        // A file that cannot be used does not count as a failure here; it is passed over, and the
        // comparison of bytes below proves that nothing was written to it.
        QVERIFY(BringAllToCurrentLayout().ok());
        QCOMPARE(pvtest::readBytes(path), bytes);
        QVERIFY(HasCurrentLayout(QStringLiteral("ARCDIVER.MDB")));
        QVERIFY(HasCurrentLayout(QStringLiteral("RECETTES.MDB")));
        QCOMPARE(ClassifyEntryDatabase(QStringLiteral("RECETTES.MDB")).state, DbFileState::Usable);
        QCOMPARE(ClassifyEntryDatabase(QStringLiteral("NOPE.MDB")).state, DbFileState::Missing);
    }

    // A first start killed while creating the files used to leave an empty
    // database, reported ever after; with no journal it is made again.
    void emptyFileIsMadeAgain()
    {
        pvtest::TempDataDir dir;
        writeFile(QStringLiteral("ARCRECET.MDB"), QByteArray());
        QCOMPARE(ClassifyEntryDatabase(QStringLiteral("ARCRECET.MDB")).state, DbFileState::Missing);
        const DbCheckResult check = CheckEntryDatabases();
        QVERIFY2(check.ok(), qPrintable(check.unusable.join('\n')));
        QVERIFY(check.usable.contains(QStringLiteral("ARCRECET.MDB")));
        // Zero rather than -1: the file opens and has its table, with no rows in it.
        QCOMPARE(receiptCount(QStringLiteral("ARCRECET.MDB")), 0);
    }

    // The file takes its name only once complete: nothing under the real name
    // while it is built, nothing left when the building fails.
    void creationIsWholeOrNothing()
    {
        pvtest::TempDataDir dir;
        // Starts as true so that the check after the creation also fails if the builder is not
        // called at all.
        bool seenDuringBuild = true;
        QVERIFY(Database::create(
            QStringLiteral("A.MDB"),
            [&](Database& db, DbError* e) {
                seenDuringBuild = QFile::exists(dir.file(QStringLiteral("A.MDB")));
                return db.createTable(QStringLiteral("t"), {{QStringLiteral("x"), FieldType::Long}},
                                      e);
            },
            nullptr));
        QVERIFY(!seenDuringBuild);
        QVERIFY(Database::open(QStringLiteral("A.MDB"), nullptr)->hasTable(QStringLiteral("t")));
        DbError e;
        QVERIFY(!Database::create(
            QStringLiteral("B.MDB"),
            [](Database& db, DbError* e) {
                // The first call succeeds and the second must fail because the table already
                // exists. The builder thus gives up after something has been written, and the
                // directory listing below shows that none of it remains.
                db.createTable(QStringLiteral("t"), {{QStringLiteral("x"), FieldType::Long}}, e);
                return db.createTable(QStringLiteral("t"), {{QStringLiteral("x"), FieldType::Long}},
                                      e);
            },
            &e));
        QCOMPARE(e.number, int(DbErr::TableExists));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("A.MDB")}));
    }

    // A journal left by a crash is rolled back when it belongs to the file; a
    // backup put back over the file meanwhile is reported and left alone.
    // Damage elsewhere in the file is not the journal's: it is rolled back,
    // and the pages are checked after.
    void journalLeftByACrash_data()
    {
        QTest::addColumn<bool>("schemaChange");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("usable");
        // Both kinds of transaction are tried with each file, since the journal can be matched to
        // its file by page 1 only if the transaction saved that page.
        for (bool schema : {false, true}) {
            const char* kind = schema ? "page 1 journaled: " : "page 1 untouched: ";
            QTest::addRow("%sthe crashed file", kind) << schema << "file" << true;
            QTest::addRow("%sthe file as the transaction found it", kind)
                << schema << "before" << true;
            QTest::addRow("%san older backup put back", kind) << schema << "backup" << false;
        }
        // Only the journal's page 1 tells this one from the file it was made for.
        QTest::newRow("page 1 journaled: a backup with the same rows put back")
            << true << "same rows" << false;
    }
    void journalLeftByACrash()
    {
        QFETCH(bool, schemaChange);
        QFETCH(QString, file);
        QFETCH(bool, usable);
        pvtest::TempDataDir dir;
        // The image is built inside the data directory, so `dir` must exist first. The
        // RECETTES.MDB left there by the building is overwritten below.
        const CrashImage image = crashInTheMiddleOfATransaction(schemaChange);
        QVERIFY(image.file != image.before); // pages did reach the file
        QVERIFY(image.damaged != image.file);
        QVERIFY(image.journal.size() > 0);
        const QByteArray put = file == "file"     ? image.file
                               : file == "before" ? image.before
                               : file == "backup" ? image.backup
                                                  : image.sameRows;
        writeFile(QStringLiteral("RECETTES.MDB"), put);
        writeFile(QStringLiteral("RECETTES.MDB-journal"), image.journal);

        // Classifying does more than look: when the journal belongs to the file, it is rolled back
        // here, and the file on disk changes as a result.
        const DbFileStatus status = ClassifyEntryDatabase(QStringLiteral("RECETTES.MDB"));
        QCOMPARE(status.state, usable ? DbFileState::Usable : DbFileState::Unusable);
        if (usable) {
            QCOMPARE(receiptCount(QStringLiteral("RECETTES.MDB")), 1000);
            // Comparing the bytes covers more than the row count, which would be 1000 with the
            // changed rents as well. The rollback must give exactly the file from before the
            // transaction.
            QCOMPARE(readFile(QStringLiteral("RECETTES.MDB")), image.before);
            QVERIFY(!QFile::exists(dir.file(QStringLiteral("RECETTES.MDB-journal"))));
        } else {
            QVERIFY2(status.reason.contains(QStringLiteral("RECETTES.MDB-journal")),
                     qPrintable(status.reason));
            DbError e;
            QVERIFY(!Database::open(QStringLiteral("RECETTES.MDB"), &e));
            QCOMPARE(e.number, int(DbErr::Corrupt));
            const DbCheckResult check = CheckEntryDatabases();
            QCOMPARE(check.unusable.size(), 1);
            QVERIFY(check.unusable[0].startsWith(QStringLiteral("RECETTES.MDB : ")));
            // Neither the check nor the steps may write to the pair. Both files are compared,
            // because opening the database in SQLite could apply the journal to the wrong file or
            // delete it.
            runAllSteps();
            QCOMPARE(readFile(QStringLiteral("RECETTES.MDB")), put);
            QCOMPARE(readFile(QStringLiteral("RECETTES.MDB-journal")), image.journal);
        }
        QStringList files = QDir(dir.path()).entryList(QDir::Files);
        // No temporary file made along the way may remain in the directory, whether the journal
        // was rolled back or refused.
        QVERIFY2(files.filter(QStringLiteral("pvtmp")).isEmpty(), qPrintable(files.join(' ')));
    }

    // Damage the journal does not explain: the journal is the file's, so it is
    // rolled back, and the damage is left for the page check to find.
    void crashedFileDamagedElsewhere()
    {
        pvtest::TempDataDir dir;
        const CrashImage image = crashInTheMiddleOfATransaction(false);
        // Fails if no index page was found to spoil, in which case the rest of the test would
        // prove nothing.
        QVERIFY(image.damagedBefore != image.before);
        writeFile(QStringLiteral("RECETTES.MDB"), image.damaged);
        writeFile(QStringLiteral("RECETTES.MDB-journal"), image.journal);
        const DbFileStatus status = ClassifyEntryDatabase(QStringLiteral("RECETTES.MDB"));
        // The pages of the transaction are restored and the spoilt one is still spoilt. The
        // rollback has therefore taken place even though the file is then reported as unusable.
        QCOMPARE(readFile(QStringLiteral("RECETTES.MDB")), image.damagedBefore);
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("RECETTES.MDB-journal"))));
        QCOMPARE(status.state, DbFileState::Unusable);
        QVERIFY(status.damaged);
    }

    // Damage deep in a file, where opening does not look, is found when the
    // pages are read: the file is reported, with what to do, and takes no
    // more writes; reading it still works. Without the reading of the pages
    // it goes unnoticed.
    void damagedPagesFound()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CheckEntryDatabases().ok());
        runAllSteps();
        QVERIFY(pvtest::DamageLastLeaf(dir.file(QStringLiteral("RECETTES.MDB")), "reddition"));
        // The second argument turns the reading of the pages off, and the same file then passes as
        // usable. The check below reads them.
        QCOMPARE(ClassifyEntryDatabase(QStringLiteral("RECETTES.MDB"), false).state,
                 DbFileState::Usable);

        int calls = 0;
        const DbCheckResult check = CheckEntryDatabases([&](int, const QString&) { ++calls; });
        QCOMPARE(calls, 8);
        // `damaged` holds the bare file name, whereas the entry in `unusable` is the name followed
        // by the message for the user. Here one file appears in both lists.
        QCOMPARE(check.damaged, QStringList{QStringLiteral("RECETTES.MDB")});
        QCOMPARE(check.unusable.size(), 1);
        QVERIFY2(check.unusable[0].startsWith(QStringLiteral("RECETTES.MDB : le fichier est "
                                                             "endommagé")) &&
                     check.unusable[0].contains(QStringLiteral("Sauvegardes/Restaurations")),
                 qPrintable(check.unusable[0]));
        QVERIFY(!check.usable.contains(QStringLiteral("RECETTES.MDB")));
        QCOMPARE(check.usable.size(), 7);

        auto db = Database::open(QStringLiteral("RECETTES.MDB"), nullptr);
        QVERIFY(db);
        QVERIFY(db->openQuery(QStringLiteral("SELECT * FROM recettes"), {}, nullptr));
        // Starting a transaction reports failure through the object rather than a return value, so
        // isActive() has to be asked before writing, and beginError() gives the cause.
        Database::Transaction t(*db);
        QVERIFY(!t.isActive());
        QCOMPARE(t.beginError().number, int(DbErr::Corrupt));
    }

    // Marked read-only: reported, and no step writes to it.
    void readOnlyFileReported()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CreateEntryDatabase(QStringLiteral("CHARGES.MDB")));
        const QString path = dir.file(QStringLiteral("CHARGES.MDB"));
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray before = pvtest::readBytes(path);
        const DbCheckResult check = CheckEntryDatabases();
        QCOMPARE(check.unusable.size(), 1);
        QVERIFY2(check.unusable[0].startsWith(QStringLiteral("CHARGES.MDB : ")) &&
                     check.unusable[0].contains(QStringLiteral("lecture seule")),
                 qPrintable(check.unusable[0]));
        runAllSteps();
        QVERIFY(BringAllToCurrentLayout().ok());
        QCOMPARE(pvtest::readBytes(path), before);
        DbError e;
        QVERIFY(!Database::open(QStringLiteral("CHARGES.MDB"), &e));
        QCOMPARE(e.number, int(DbErr::ReadOnly));
        // Write permission is given back so that the temporary directory can be removed; Windows
        // does not delete a file marked read-only.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    }

    // A full disk at the first start is said as such.
    void fullDiskAtCreation()
    {
        pvtest::SmallDisk disk(64);
        // Where the small disk cannot be set up, the test is skipped with the reason instead of
        // being counted as a failure.
        if (!disk.ok())
            QSKIP(qPrintable(disk.whyNot()));
        disk.fill();
        const DbCheckResult check = CheckEntryDatabases();
        QCOMPARE(check.unusable.size(), 8);
        for (const QString& l : check.unusable)
            QVERIFY2(l.contains(QStringLiteral("création impossible (disque plein)")),
                     qPrintable(l));
        // The file that fills the disk must be the only one there: a creation that fails for lack
        // of room leaves no partial database behind.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files), QStringList({QStringLiteral("filler")}));
    }

    // The matching number of an older file is widened to 32 bits by the
    // layout check, every line and key kept, the numbers read back the same:
    // in place, or by rebuilding a table whose text is not as we write it.
    void narrowMatchingNumberIsWidened_data()
    {
        QTest::addColumn<bool>("byHand");
        QTest::newRow("made by the program") << false;
        QTest::newRow("made by another tool") << true;
    }
    void narrowMatchingNumberIsWidened()
    {
        QFETCH(bool, byHand);
        pvtest::TempDataDir dir;
        // The two ends of the 16-bit range, -32768 and 32767, with ordinary numbers between them,
        // and a null that must stay null and not turn into 0.
        const QList<QVariant> numbers = {0, 7, 999, 32767, -32768, QVariant()};
        narrowJournal(numbers, byHand);
        int rootBefore = 0;
        const QString textBefore =
            tableText(QStringLiteral("RECETTES.MDB"), QStringLiteral("journal"), &rootBefore);
        QList<QVariantList> before;
        {
            auto db = Database::open(QStringLiteral("RECETTES.MDB"), nullptr);
            QCOMPARE(db->fields(QStringLiteral("journal"))[9].type, FieldType::Integer);
            before = rowsOf(*db, QStringLiteral("journal"));
            QCOMPARE(before.size(), numbers.size());
            // The narrow field refuses the next number.
            auto rs = db->openTable(QStringLiteral("journal"), nullptr);
            // 32768 is one more than 16 bits with a sign can hold. The refusal has to come from
            // setValue itself, and the edit is then cancelled so that the row keeps its number.
            QVERIFY(rs->edit());
            DbError e;
            QVERIFY(!rs->setValue(QStringLiteral("pointage"), 32768, &e));
            QCOMPARE(e.number, int(DbErr::Overflow));
            rs->cancelUpdate();
        }
        const QStringList indexesBefore =
            indexNames(QStringLiteral("RECETTES.MDB"), QStringLiteral("journal"));
        QVERIFY(!HasCurrentLayout(QStringLiteral("RECETTES.MDB")));
        // No version step covers this difference, so running the steps again would not widen the
        // field. Only the comparison with the current layout finds it.
        QVERIFY(MissingUpgradeSteps(QStringLiteral("RECETTES.MDB")).isEmpty());

        // As the start-up does it.
        QVERIFY(BringAllToCurrentLayout().ok());
        QVERIFY(HasCurrentLayout(QStringLiteral("RECETTES.MDB")));
        auto db = Database::open(QStringLiteral("RECETTES.MDB"), nullptr);
        QCOMPARE(db->fields(QStringLiteral("journal")), CurrentTableFields("journal"));
        QCOMPARE(indexNames(QStringLiteral("RECETTES.MDB"), QStringLiteral("journal")),
                 indexesBefore);
        // The prepared table had no comparison index, so finding the code here shows that the same
        // pass added it.
        QCOMPARE(db->comparedFields(QStringLiteral("journal")), QStringList({"code"}));
        int rootAfter = 0;
        const QString textAfter =
            tableText(QStringLiteral("RECETTES.MDB"), QStringLiteral("journal"), &rootAfter);
        if (byHand) {
            // A rebuilt table is a new one with its own first page, so a changed root page is the
            // sign that the rows were copied.
            QVERIFY(rootAfter != rootBefore);
        } else {
            // Only the declaration changed: the rows were not copied.
            QCOMPARE(rootAfter, rootBefore);
            QCOMPARE(textAfter,
                     QString(textBefore).replace("\"pointage\" INTEGER16", "\"pointage\" LONG"));
        }
        const QList<QVariantList> after = rowsOf(*db, QStringLiteral("journal"));
        QCOMPARE(after, before);
        for (qsizetype i = 0; i < numbers.size(); ++i)
            QCOMPARE(after[i][9], numbers[i]);

        auto rs = db->openTable(QStringLiteral("journal"), nullptr);
        QVERIFY(rs->addNew());
        QVERIFY(rs->setValue(QStringLiteral("pointage"), 32768));
        QVERIFY(rs->update());
        // A new key past the deleted line's.
        QCOMPARE(rs->lastModified(), after.last()[11].toLongLong() + 2);
        QVERIFY(rs->moveToKey(rs->lastModified()));
        QCOMPARE(rs->value(QStringLiteral("pointage")), QVariant(32768));

        // Done once: a current file is left as it is.
        const QByteArray widened = readFile(QStringLiteral("RECETTES.MDB"));
        // The record set is released before the database it came from, and both before the next
        // call, so that the layout check finds the file closed.
        rs.reset();
        db.reset();
        QVERIFY(BringAllToCurrentLayout().ok());
        QCOMPARE(readFile(QStringLiteral("RECETTES.MDB")), widened);
    }

    // Each table with a lot code has the index of the code as the selections
    // compare it; a file without one is brought up to date, and the index is
    // no index a record set seeks on.
    void comparisonIndexOfTheLotCode()
    {
        pvtest::TempDataDir dir;
        QVERIFY(CheckEntryDatabases().ok());
        runAllSteps();
        for (const QString& file : EntryDatabaseFiles()) {
            auto db = Database::open(file, nullptr);
            for (const QString& table : EntryDatabaseTables(file)) {
                // value(0) gives a blank definition if a table has no fields, so the test for
                // "code" is then simply false. Tables such as `histoappel`, which start with
                // another field, must have no compared field.
                const bool hasCode = db->fields(table).value(0).name == QLatin1String("code");
                QCOMPARE(db->comparedFields(table),
                         hasCode ? QStringList({"code"}) : QStringList());
                // An empty name among the fields of an index would mean that an index on an
                // expression had slipped into the list that record sets choose from.
                for (const IndexDef& i : db->indexes(table))
                    QVERIFY2(!i.fields.contains(QString()), qPrintable(i.name));
            }
        }
        sqlite3* raw = nullptr;
        sqlite3_open(QFile::encodeName(dir.file(QStringLiteral("DEPENSES.MDB"))).constData(), &raw);
        // The index is dropped through SQLite under its stored name, which contains the table, a
        // bar and the field. The layout is otherwise complete, so this index alone decides the
        // next check.
        QCOMPARE(
            sqlite3_exec(raw, "DROP INDEX \"depenses|compare code\"", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(raw);
        QVERIFY(!HasCurrentLayout(QStringLiteral("DEPENSES.MDB")));
        QVERIFY(BringAllToCurrentLayout().ok());
        QVERIFY(HasCurrentLayout(QStringLiteral("DEPENSES.MDB")));
        auto db = Database::open(QStringLiteral("DEPENSES.MDB"), nullptr);
        QCOMPARE(db->comparedFields(QStringLiteral("depenses")), QStringList({"code"}));
    }

    void unknownNamesRefused()
    {
        pvtest::TempDataDir dir;
        // Only the known file names have a layout to create. The refusal must also come before
        // anything is written, so no OTHER.MDB may appear.
        QVERIFY(!CreateEntryDatabase(QStringLiteral("OTHER.MDB")));
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("OTHER.MDB"))));
        QVERIFY(!RunUpgradeStep(QStringLiteral("Version 9.99")));
    }
};

// The include after this line is needed because a class with Q_OBJECT is declared in a .cpp file;
// without its generated code the test would not link.
PV_TEST_MAIN(TestEntryDatabases)
#include "tst_entrydatabases.moc"
