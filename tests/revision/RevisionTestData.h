#pragma once

// Index tables, the law, and a small data directory shared by the revision
// tests.

#include "TestSupport.h"

#include "revision/RentIndex.h"
#include "revision/RentRevision.h"
#include "revision/RevisionStore.h"
#include "store/DataDir.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QList>

#include <sqlite3.h>

namespace rvtest {

inline QString S(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The values INSEE published, 2019 Q1 to 2025 Q3, in hundredths.
inline const QList<QList<int>> kPublished = {
    {12938, 12972, 12999, 13026}, // 2019
    {13057, 13057, 13059, 13052}, // 2020
    {13069, 13112, 13167, 13262}, // 2021
    {13393, 13584, 13627, 13726}, // 2022
    {13861, 14059, 14103, 14206}, // 2023
    {14346, 14517, 14451, 14464}, // 2024
    {14547, 14668, 14577},        // 2025
};
inline constexpr int kFirstPublishedYear = 2019;

// Each value of `years` (one list per year from `firstYear`) published on
// INSEE's usual day.
inline pv::IndexTable TableOf(int firstYear, const QList<QList<int>>& years)
{
    pv::IndexTable table;
    for (int y = 0; y < years.size(); ++y) {
        for (int q = 0; q < years[y].size(); ++q) {
            const pv::Quarter quarter{firstYear + y, q + 1};
            table.add({quarter, years[y][q], quarter.usualPublicationDate()});
        }
    }
    return table;
}

inline pv::IndexTable PublishedTable()
{
    return TableOf(kFirstPublishedYear, kPublished);
}

// The law of 16 August 2022 (changes of the index of 2022 Q3 to 2024 Q1
// capped at 3.5 %, 2.5 % overseas) and the ban on raising the rent of lots
// rated F or G from 24 August 2022, overseas from 1 July 2024: what the
// delivered files hold.
inline pv::RevisionLaw Law2022()
{
    pv::RevisionLaw law;
    law.caps.append({{2022, 3}, {2024, 1}, 350, 250, QDate(2022, 8, 16)});
    using pv::EnergyClass;
    law.bans = {{EnergyClass::F, false, QDate(2022, 8, 24)},
                {EnergyClass::G, false, QDate(2022, 8, 24)},
                {EnergyClass::F, true, QDate(2024, 7, 1)},
                {EnergyClass::G, true, QDate(2024, 7, 1)}};
    return law;
}

// A data directory of four lots and their tenants, revised in May:
//   A101 DURAND Paul, entered 2019/05, rent 612,35 (terms by default);
//   A102 MARTIN Anne, entered 2020/05, rated F (no increase);
//   A103 PETIT Claire, entered 2021/05, lease without a revision clause;
//   A104 BLANC Luc, entered 2022/05, whose lot is no longer a lot;
// and in A101 before them LEROY Marc (2010/01 to 2019/04). RECETTES.MDB
// holds their rent history; GESTION.MDB was made at a start on 2025-01-02.
class RevisionData
{
public:
    RevisionData()
    {
        const QStringList lots = {
            pv::LotRecord{"A101", "3 place Bellecour", "2e étage", "69002 Lyon", "01"}.toLine(),
            pv::LotRecord{"A102", "3 place Bellecour", "3e étage", "69002 Lyon", "01"}.toLine(),
            pv::LotRecord{"A103", "12 rue Nationale", "RDC", "59000 Lille", "02"}.toLine()};
        const QStringList owners = {
            pv::OwnerRecord{"01", "MARTIN Jean", "5 rue de la Paix", "", "75002 Paris"}.toLine(),
            pv::OwnerRecord{"02", "BERNARD Léa", "8 avenue Foch", "Bât. B", "69006 Lyon"}.toLine()};
        QVERIFY(pv::WriteLines(pv::RefFile::Lots, lots));
        QVERIFY(pv::WriteLines(pv::RefFile::Owners, owners));
        writeTenancies({tenancy("A101", "DURAND Paul", "2019/05"),
                        tenancy("A101", "LEROY Marc", "2010/01", "2019/04"),
                        tenancy("A102", "MARTIN Anne", "2020/05"),
                        tenancy("A103", "PETIT Claire", "2021/05"),
                        tenancy("A104", "BLANC Luc", "2022/05")});
        pv::DbError error;
        QVERIFY2(pv::CreateEntryDatabase(QStringLiteral("RECETTES.MDB"), &error),
                 qPrintable(error.text));
        for (const QString& step : pv::UpgradeStepLabels())
            QVERIFY2(pv::RunUpgradeStep(step, &error), qPrintable(error.text));
        const pv::ManagementCheck check = pv::CheckManagementDatabase(
            QDateTime(QDate(2025, 1, 2), QTime(9, 0)), false, pv::RevisionStepFills());
        QVERIFY2(check.ok(), qPrintable(check.unusable));
        addRent("A101", "DURAND Paul", 5, 2019, 580.00, 0, 40, 0);
        addRent("A101", "DURAND Paul", 5, 2024, 612.35, 0, 45, 5);
        addRent("A102", "MARTIN Anne", 5, 2020, 700, 0, 50, 0);
        addRent("A103", "PETIT Claire", 5, 2021, 450, 0, 30, 0);
        addRent("A104", "BLANC Luc", 5, 2022, 500, 0, 30, 0);
        pv::RevisionTerms f;
        f.revisionMonth = 5;
        f.referenceQuarter = {2020, 1};
        f.energyClass = pv::EnergyClass::F;
        saveTerms("A102", "MARTIN Anne", f);
        pv::RevisionTerms noClause;
        noClause.revisionMonth = 5;
        noClause.referenceQuarter = {2021, 1};
        noClause.revisionClause = false;
        saveTerms("A103", "PETIT Claire", noClause);
    }

    QString file(const QString& name) const { return m_dir.file(name); }

    static QString tenancy(const char* lot, const char* name, const char* entry,
                           const char* exit = "9999/99")
    {
        return pv::TenancyRecord{QString::fromUtf8(lot), QString::fromUtf8(name),
                                 QString::fromUtf8(entry), QString::fromUtf8(exit)}
            .toLine();
    }
    static void writeTenancies(const QStringList& lines)
    {
        QVERIFY(pv::WriteLines(pv::RefFile::Tenancies, lines));
    }

    // A row of the rent history, as the rent history screen stores one.
    static void addRent(const char* lot, const char* name, int month, int year, double rent,
                        double leaseDuty, double provisions, double misc)
    {
        sqlite3* db = nullptr;
        QCOMPARE(
            sqlite3_open(QFile::encodeName(pv::DataDir::file("RECETTES.MDB")).constData(), &db),
            SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db,
                                    "INSERT INTO appel (code, nomlocat, date_appli, appel_loyer, "
                                    "appel_db, appel_prov, appel_divers, datemaj, appel_mois, "
                                    "appel_an) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                    -1, &s, nullptr),
                 SQLITE_OK);
        const QByteArray texts[] = {
            QByteArray(lot),
            pv::Pad(QString::fromUtf8(name), 30).toUtf8(),
            QStringLiteral("%1%2").arg(year).arg(month, 2, 10, QLatin1Char('0')).toUtf8(),
            QByteArrayLiteral("01/01/2019 10:00:00"),
            QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')).toUtf8(),
            QByteArray::number(year)};
        sqlite3_bind_text(s, 1, texts[0].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, texts[1].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, texts[2].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(s, 4, rent);
        sqlite3_bind_double(s, 5, leaseDuty);
        sqlite3_bind_double(s, 6, provisions);
        sqlite3_bind_double(s, 7, misc);
        sqlite3_bind_text(s, 8, texts[3].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 9, texts[4].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 10, texts[5].constData(), -1, SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    static void saveTerms(const char* lot, const char* name, const pv::RevisionTerms& terms)
    {
        auto db = pv::OpenManagementDatabase(nullptr);
        QVERIFY(db);
        QHash<pv::TenancyKey, pv::RevisionTerms> all;
        QVERIFY(pv::ReadRevisionTerms(*db, QString::fromUtf8(lot), &all, nullptr));
        all.insert(pv::TenancyKey::of(QString::fromUtf8(lot), QString::fromUtf8(name)), terms);
        QCOMPARE(pv::SaveLotRevisionTerms(*db, QString::fromUtf8(lot), all,
                                          QDateTime(QDate(2025, 1, 2), QTime(9, 0)))
                     .status,
                 pv::RowOutcome::Status::Saved);
    }

    // "A101 DURAND Paul 05/2025 612.35 0 45 5": the rows of `appel`, in the order stored.
    static QStringList rentRows()
    {
        QStringList out;
        for (const QVariantMap& r : pvtest::tableRows("RECETTES.MDB", "appel"))
            out << QStringLiteral("%1 %2 %3/%4 %5 %6 %7 %8")
                       .arg(r["code"].toString(), r["nomlocat"].toString().trimmed(),
                            r["appel_mois"].toString(), r["appel_an"].toString())
                       .arg(r["appel_loyer"].toDouble())
                       .arg(r["appel_db"].toDouble())
                       .arg(r["appel_prov"].toDouble())
                       .arg(r["appel_divers"].toDouble());
        return out;
    }

    // "A101 DURAND Paul 2025 2025/05 61235>62093 2024T1:14346>2025T1:14547 -" per record.
    static QStringList records()
    {
        QStringList out;
        for (const QVariantMap& r : pvtest::tableRows("GESTION.MDB", "revisions"))
            out << QStringLiteral("%1 %2 %3 %4 %5>%6 %7:%8>%9:%10 %11")
                       .arg(r["code"].toString(), r["nomlocat"].toString(), r["annee"].toString(),
                            r["mois_effet"].toString(), r["ancien_loyer"].toString(),
                            r["nouveau_loyer"].toString(), r["ancien_trimestre"].toString(),
                            r["ancien_indice"].toString(), r["nouveau_trimestre"].toString())
                       .arg(r["nouvel_indice"].toString(), r["regle"].toString().isEmpty()
                                                               ? QStringLiteral("-")
                                                               : r["regle"].toString());
        return out;
    }

private:
    pvtest::TempDataDir m_dir;
};

} // namespace rvtest
