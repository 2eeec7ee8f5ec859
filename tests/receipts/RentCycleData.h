#pragma once

// A data directory for the rent-cycle tests: the reference files of
// tests/fixtures/rentcycle and a current RECETTES.MDB, with writers of rent
// history rows and readers of what was stored.

#include "TestSupport.h"

#include "app/Routines.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ReferenceFiles.h"

#include <QVariantMap>

#include <sqlite3.h>

#include <memory>

namespace rctest {

inline const QDateTime kNow(QDate(1997, 5, 15), QTime(10, 30, 0));

class RentCycleData
{
public:
    RentCycleData()
    {
        pvtest::copyFixture(QStringLiteral("rentcycle"), m_dir.path());
        pv::DbError error;
        QVERIFY2(pv::CreateEntryDatabase(QStringLiteral("RECETTES.MDB"), &error),
                 qPrintable(error.text));
        for (const QString& step : pv::UpgradeStepLabels())
            QVERIFY2(pv::RunUpgradeStep(step, &error), qPrintable(error.text));
    }

    QString file(const QString& name) const { return m_dir.file(name); }

    std::unique_ptr<pv::Database> open() const
    {
        pv::DbError error;
        auto db = pv::Database::open(QStringLiteral("RECETTES.MDB"), &error);
        if (!db)
            qWarning("cannot open RECETTES.MDB: %s", qPrintable(error.text));
        return db;
    }

    // "A101|DURAND Paul|01|1997|3000|0|200|0": a row of `appel` stored through
    // SQLite itself, so that values the program would refuse can be left there.
    void addRentRow(const QString& spec) const
    {
        const QStringList f = spec.split(u'|');
        sqlite3* db = nullptr;
        const QByteArray path =
            QFile::encodeName(pv::DataDir::file(QStringLiteral("RECETTES.MDB")));
        QCOMPARE(sqlite3_open(path.constData(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO appel (code, nomlocat, appel_mois, appel_an, appel_loyer, "
                           "appel_db, appel_prov, appel_divers) VALUES (?,?,?,?,?,?,?,?)",
                           -1, &s, nullptr);
        const QByteArray code = f[0].toUtf8(), name = pv::Pad(f[1], 30).toUtf8(),
                         month = f[2].toUtf8(), year = f[3].toUtf8();
        sqlite3_bind_text(s, 1, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, month.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, year.constData(), -1, SQLITE_TRANSIENT);
        for (int i = 0; i < 4; ++i) {
            const QString v = f.value(4 + i);
            if (v.isEmpty())
                sqlite3_bind_null(s, 5 + i);
            else
                sqlite3_bind_double(s, 5 + i, v.toDouble());
        }
        QCOMPARE(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    void addRentRows(const QStringList& specs) const
    {
        for (const QString& spec : specs)
            addRentRow(spec);
    }

    QList<QVariantMap> rows(const QString& table, const QString& order = "cleunik") const
    {
        QList<QVariantMap> result;
        auto db = open();
        pv::DbError error;
        auto rs = db->openQuery(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order),
                                {}, &error);
        if (!rs) {
            qWarning("query on %s failed: %s", qPrintable(table), qPrintable(error.text));
            return result;
        }
        for (; !rs->eof(); rs->moveNext()) {
            QVariantMap row;
            for (int i = 0; i < rs->fieldCount(); ++i)
                row.insert(rs->fieldName(i), rs->value(i));
            result.append(row);
        }
        return result;
    }

    // "AL 3000 0 A101 1997 5 |libelle|" per journal line, in the order written.
    QStringList journal() const
    {
        QStringList lines;
        for (const QVariantMap& r : rows(QStringLiteral("journal")))
            lines.append(QStringLiteral("%1%2 %3 %4 %5 %6 %7 |%8|")
                             .arg(r["type1"].toString(), r["type2"].toString(),
                                  pv::DoubleToText(r["appel"].toDouble()),
                                  pv::DoubleToText(r["encaissement"].toDouble()),
                                  r["code"].toString(), r["annee"].toString(), r["mois"].toString(),
                                  r["libelle"].toString()));
        return lines;
    }

    int count(const QString& table) const { return int(rows(table).size()); }

private:
    pvtest::TempDataDir m_dir;
};

} // namespace rctest
