/*
 * Builds a temporary data directory and fills its receipts database from short texts with fields
 * separated by bars. Each text is split into named column values, which rawInsert writes over its
 * own SQLite connection, while the readers go through the shared test helpers. Everything depends
 * on the directory held by the object, so a RentCycleData has to exist before a test opens the
 * database and has to outlive that use.
 */
#pragma once

// A data directory for the rent-cycle tests: the reference files of
// tests/fixtures/rentcycle, a current RECETTES.MDB and GESTION.MDB, with writers of rent
// history rows and readers of what was stored.

#include "ReceiptTestData.h"
#include "TestSupport.h"

#include "base/Routines.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ReferenceFiles.h"

#include <QVariantMap>

#include <sqlite3.h>

#include <memory>

namespace rctest {

// A fixed moment that tests can pass where the current time is asked for, so that results do not
// depend on the day they run.
inline const QDateTime kNow(QDate(1997, 5, 15), QTime(10, 30, 0));

class RentCycleData
{
public:
    // The directory member is constructed before this body runs, so the fixture and the databases
    // find it ready.
    RentCycleData()
    {
        pvtest::copyFixture(QStringLiteral("rentcycle"), m_dir.path());
        rtest::createCurrentReceipts();
        pvtest::createManagementDatabase();
    }

    QString file(const QString& name) const { return m_dir.file(name); }

    std::unique_ptr<pv::Database> open() const
    {
        return pvtest::openDatabase(QStringLiteral("RECETTES.MDB"));
    }

    // A row stored through SQLite itself, so that values the program would
    // refuse can be left there; a null QVariant stores a null.
    void rawInsert(const QString& table, const QList<std::pair<QString, QVariant>>& values) const
    {
        sqlite3* db = nullptr;
        const QByteArray path =
            QFile::encodeName(pv::DataDir::file(QStringLiteral("RECETTES.MDB")));
        QCOMPARE(sqlite3_open(path.constData(), &db), SQLITE_OK);
        QStringList names, marks;
        // Table and column names are pasted into the SQL text, so they must come from the test
        // code; the values are bound to the question marks.
        for (const auto& [name, value] : values) {
            names.append(name);
            marks.append(QStringLiteral("?"));
        }
        const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, names.join(u','), marks.join(u','))
                                   .toUtf8();
        sqlite3_stmt* s = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr), SQLITE_OK);
        // SQLite numbers its parameters from 1, hence i + 1 for the value at i.
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i].second;
            // Null is tested first, since a null QVariant would otherwise be bound as the number
            // 0. Whatever is not text, whole numbers included, is bound as a double. The UTF-8
            // bytes are a temporary that dies with the statement, so SQLITE_TRANSIENT makes SQLite
            // take its own copy.
            if (v.isNull())
                sqlite3_bind_null(s, i + 1);
            else if (v.typeId() == QMetaType::QString)
                sqlite3_bind_text(s, i + 1, v.toString().toUtf8().constData(), -1,
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_double(s, i + 1, v.toDouble());
        }
        QCOMPARE(sqlite3_step(s), SQLITE_DONE);
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // one.
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    // Keeps a missing amount apart from a zero: "" gives null, "0" gives 0.
    static QVariant amountOrNull(const QString& text)
    {
        return text.isEmpty() ? QVariant() : QVariant(text.toDouble());
    }

    // "A101|DURAND Paul|01|1997|3000|0|200|0": a row of `appel`; an empty amount is null.
    void addRentRow(const QString& text) const
    {
        // The first four fields are required, as they are read by index.
        const QStringList f = text.split(u'|');
        QList<std::pair<QString, QVariant>> values = {{"code", f[0]},
                                                      {"nomlocat", pv::Pad(f[1], 30)},
                                                      {"appel_mois", f[2]},
                                                      {"appel_an", f[3]}};
        const char* amounts[] = {"appel_loyer", "appel_db", "appel_prov", "appel_divers"};
        // value() gives an empty text past the end, so amounts left off are null: "A101|DURAND
        // Paul|01|1997|3000" stores a rent of 3000 and three nulls.
        for (int i = 0; i < 4; ++i)
            values.append({QString::fromLatin1(amounts[i]), amountOrNull(f.value(4 + i))});
        rawInsert(QStringLiteral("appel"), values);
    }

    // "A101|1997|5|DURAND Paul|A|L|libelle|3000|0|0": a journal line; empty
    // amounts are null. An eleventh field is the receipt's key (`clerecette`).
    void addJournalLine(const QString& text) const
    {
        // Ten fields are required. Year and month are stored as numbers here, whereas addRentRow
        // stores them as text, "01" keeping its zero.
        const QStringList f = text.split(u'|');
        QList<std::pair<QString, QVariant>> values = {{"code", f[0]},
                                                      {"annee", f[1].toInt()},
                                                      {"mois", f[2].toInt()},
                                                      {"nomlocat", pv::Pad(f[3], 30)},
                                                      {"type1", f[4]},
                                                      {"type2", f[5]},
                                                      {"libelle", f[6]},
                                                      {"appel", amountOrNull(f[7])},
                                                      {"encaissement", amountOrNull(f[8])},
                                                      {"pointage", f[9].toInt()}};
        // Without the eleventh field the column is left out of the INSERT altogether.
        if (f.size() > 10)
            values.append({"clerecette", f[10].toLongLong()});
        rawInsert(QStringLiteral("journal"), values);
    }

    // Rows are written in the order of the list.
    void addRentRows(const QStringList& texts) const
    {
        for (const QString& text : texts)
            addRentRow(text);
    }
    void addJournalLines(const QStringList& texts) const
    {
        for (const QString& text : texts)
            addJournalLine(text);
    }

    QList<QVariantMap> rows(const QString& table) const
    {
        return pvtest::tableRows(QStringLiteral("RECETTES.MDB"), table);
    }

    // "AL 3000 0 A101 1997 5 |libelle|" per journal line, in the order written.
    QStringList journal() const
    {
        return rtest::journalTexts(rows(QStringLiteral("journal")), QString());
    }

    // Reads the whole table to count it, which is fine for a handful of rows.
    int count(const QString& table) const { return int(rows(table).size()); }

private:
    pvtest::TempDataDir m_dir;
};

} // namespace rctest
