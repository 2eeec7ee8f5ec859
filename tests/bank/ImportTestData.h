/*
 * Builds a complete data directory for the import tests and writes statements into it. Agency does
 * the work in its constructor: reference text files first, then the entry databases and their
 * upgrade steps, then the management database, and last the rent rows, which need the tables made
 * before them. Tests then call statement() to turn short text lines into a QIF file, whose path
 * they hand to the import.
 */
#pragma once

// The agency of the import tests, on 20 March 2024: lots A101, A102 and B201
// let since January 2024 to DUPONT (750 + 50 of provisions), MARTIN (700 +
// 100: the same 800 a month) and PETIT (500 + 30); nothing received yet, so
// each owes January to March. Two providers, EDF and PLOMBERIE DURAND. The
// entry databases and GESTION.MDB of the current layout.

#include "TestSupport.h"

#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QDateTime>
#include <QVariantMap>

namespace imptest {

// Tests use it as the current time too: a later month would add rent due and change what matching
// proposes.
inline const QDateTime kNow(QDate(2024, 3, 20), QTime(10, 30));
// The names are shared by the tenancy file, the rent rows and the expected results, so they must
// be spelt alike in all three.
inline const QString kDupont = QStringLiteral("DUPONT Jean");
inline const QString kMartin = QStringLiteral("MARTIN Anne");
inline const QString kPetit = QStringLiteral("PETIT Luc");

// One QIF line: "05/01/2024|800,00|VIR SEPA DUPONT JEAN".
inline QByteArray qif(const QStringList& lines)
{
    // The example becomes "D05/01/2024", "T800,00", "PVIR SEPA DUPONT JEAN", then "^", which ends
    // a record in QIF. A line needs its three parts, and an empty list gives the header alone.
    QByteArray out = "!Type:Bank\n";
    for (const QString& line : lines) {
        const QStringList parts = line.split(u'|');
        out += "D" + parts.at(0).toUtf8() + "\nT" + parts.at(1).toUtf8() + "\nP" +
               parts.at(2).toUtf8() + "\n^\n";
    }
    return out;
}

class Agency
{
public:
    Agency()
    {
        using namespace pv;
        // The last field, "01", is the code of the owner written below.
        QVERIFY(WriteLines(
            RefFile::Lots,
            {LotRecord{"A101", "3 place Bellecour", "2e étage", "69002 Lyon", "01"}.toLine(),
             LotRecord{"A102", "3 place Bellecour", "3e étage", "69002 Lyon", "01"}.toLine(),
             LotRecord{"B201", "12 rue Nationale", "", "59000 Lille", "01"}.toLine()}));
        QVERIFY(WriteLines(RefFile::Tenancies,
                           {TenancyRecord{"A101", kDupont, "2024/01", "9999/99"}.toLine(),
                            TenancyRecord{"A102", kMartin, "2024/01", "9999/99"}.toLine(),
                            TenancyRecord{"B201", kPetit, "2024/01", "9999/99"}.toLine()}));
        QVERIFY(WriteLines(
            RefFile::Owners,
            {OwnerRecord{"01", "LEROY Marc", "8 avenue Foch", "", "69006 Lyon"}.toLine()}));
        QVERIFY(WriteLines(
            RefFile::Providers,
            {ProviderRecord{"EDF", "22 avenue de Wagram", "", "75008 Paris"}.toLine(),
             ProviderRecord{"PLOMBERIE DURAND", "4 rue Vaubecour", "", "69002 Lyon"}.toLine()}));
        DbError e;
        // Tables are created first, then brought to the current layout by the upgrade steps; the
        // rent rows below rely on the result.
        for (const QString& file : EntryDatabaseFiles())
            QVERIFY2(CreateEntryDatabase(file, &e), qPrintable(e.text));
        for (const QString& step : UpgradeStepLabels())
            QVERIFY2(RunUpgradeStep(step, &e), qPrintable(e.text));
        // Has to succeed before a test can learn a text or record an imported line, as those
        // tables are in GESTION.MDB.
        const ManagementCheck management = CheckManagementDatabase(kNow);
        QVERIFY2(management.ok(), qPrintable(management.unusable));
        // 750 + 50 and 700 + 100 both make 800, so an amount of 800 alone cannot tell A101 from
        // A102, whereas 530 points to B201.
        rentRow("A101", kDupont, 750, 50);
        rentRow("A102", kMartin, 700, 100);
        rentRow("B201", kPetit, 500, 30);
    }

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.file(name); }

    QString statement(const QString& name, const QStringList& lines) const
    {
        // Writes the file and leaves it unread: the import opens it by the path returned.
        pvtest::writeBytes(file(name), qif(lines));
        return file(name);
    }

    qint64 store(const QString& database, const QString& table, const QVariantMap& fields) const
    {
        return pvtest::storeRow(database, table, fields);
    }

    // The rent history row of a tenancy from January 2024.
    void rentRow(const char* lot, const QString& tenant, double rent, double provisions) const
    {
        // The starting month is held twice, as "202401" and as "01" with "2024", and the two must
        // agree. The tenant's name is padded to 30 characters.
        store(QStringLiteral("RECETTES.MDB"), QStringLiteral("appel"),
              {{"code", lot},
               {"nomlocat", pv::Pad(tenant, 30)},
               {"date_appli", "202401"},
               {"appel_loyer", rent},
               {"appel_db", 0.0},
               {"appel_prov", provisions},
               {"appel_divers", 0.0},
               {"datemaj", "01/01/2024 09:00:00"},
               {"appel_mois", "01"},
               {"appel_an", "2024"}});
    }

private:
    // Being a member, it is constructed before the constructor's body runs, so the files written
    // there already have their directory.
    pvtest::TempDataDir m_dir;
};

} // namespace imptest
