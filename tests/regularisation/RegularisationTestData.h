#pragma once

// The residence AB of the regularisation tests, in 2024: lot AB01 whose
// tenant DURAND leaves on 30 June, vacant in July and August, PETIT from 1
// September; AB02 let to MARTIN all year; AB03 let to nobody; AB04 in the
// key with no share. The entry databases, empty archives and GESTION.MDB.

#include "TestSupport.h"

#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QDateTime>
#include <QVariantMap>

namespace regtest {

inline const QString kDurand = QStringLiteral("DURAND Paul");
inline const QString kPetit = QStringLiteral("PETIT Luc");
inline const QString kMartin = QStringLiteral("MARTIN Anne");
// Statements and applications are made on 15 March 2025.
inline const QDateTime kNow(QDate(2025, 3, 15), QTime(10, 30));

class Residence
{
public:
    Residence()
    {
        using namespace pv;
        QVERIFY(WriteLines(
            RefFile::Lots,
            {LotRecord{"AB01", "3 place Bellecour", "2e étage", "69002 Lyon", "07"}.toLine(),
             LotRecord{"AB02", "3 place Bellecour", "3e étage", "69002 Lyon", "07"}.toLine(),
             LotRecord{"AB03", "3 place Bellecour", "4e étage", "69002 Lyon", "07"}.toLine(),
             LotRecord{"AB04", "3 place Bellecour", "Cave", "69002 Lyon", "07"}.toLine(),
             LotRecord{"AC01", "12 rue Nationale", "", "59000 Lille", "07"}.toLine()}));
        QVERIFY(WriteLines(RefFile::Tenancies,
                           {TenancyRecord{"AB01", kDurand, "2019/01", "2024/06"}.toLine(),
                            TenancyRecord{"AB01", "VACANT", "2024/07", "2024/08"}.toLine(),
                            TenancyRecord{"AB01", kPetit, "2024/09", "9999/99"}.toLine(),
                            TenancyRecord{"AB02", kMartin, "2020/01", "9999/99"}.toLine()}));
        QVERIFY(WriteLines(
            RefFile::Owners,
            {OwnerRecord{"07", "LEROY Marc", "8 avenue Foch", "", "69006 Lyon"}.toLine()}));
        DbError e;
        for (const QString& file : EntryDatabaseFiles())
            QVERIFY2(CreateEntryDatabase(file, &e), qPrintable(e.text));
        for (const QString& step : UpgradeStepLabels())
            QVERIFY2(RunUpgradeStep(step, &e), qPrintable(e.text));
        const ManagementCheck management = CheckManagementDatabase(kNow);
        QVERIFY2(management.ok(), qPrintable(management.unusable));
    }

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.file(name); }

    // A row stored as an entry form would have stored it; its key.
    qint64 store(const QString& database, const QString& table, const QVariantMap& fields) const
    {
        return pvtest::storeRow(database, table, fields);
    }

    qint64 charge(const char* lot, int year, int month, const char* label, double amount) const
    {
        return store(QStringLiteral("CHARGES.MDB"), QStringLiteral("charges"),
                     {{"code", lot},
                      {"annee", year},
                      {"mois", month},
                      {"libelle", QString::fromUtf8(label)},
                      {"montant", amount},
                      {"comment", " "}});
    }

    qint64 receipt(const char* lot, int year, int month, const QString& tenant,
                   double provisions) const
    {
        return store(QStringLiteral("RECETTES.MDB"), QStringLiteral("recettes"),
                     {{"code", lot},
                      {"annee", year},
                      {"mois", month},
                      {"occupant", pv::Pad(tenant, 30)},
                      {"loyer", 500.0},
                      {"prov_charges", provisions}});
    }

    // AB01 in 2024: 366,01 € of water and 120 € of lift; DURAND paid 50 € of
    // provisions a month to June, PETIT 20 € a month from September.
    void lotOfTheIssue() const
    {
        charge("AB01", 2024, 3, "Eau froide", 366.00);
        charge("AB01", 2024, 11, "Eau froide", 0.01);
        charge("AB01", 2024, 12, "Ascenseur", 120.00);
        provisionsOfTheIssue();
    }
    void provisionsOfTheIssue() const
    {
        for (int month = 1; month <= 6; ++month)
            receipt("AB01", 2024, month, kDurand, 50);
        for (int month = 9; month <= 12; ++month)
            receipt("AB01", 2024, month, kPetit, 20);
    }

private:
    pvtest::TempDataDir m_dir;
};

inline QList<QVariantMap> rows(const QString& database, const QString& table)
{
    return pvtest::tableRows(database, table);
}

} // namespace regtest
