#pragma once

// Fixtures of the declaration tests: entry databases with a few rows, lot and
// owner files, in the current data directory.

#include "TestSupport.h"

#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"
#include "tax/ReturnInputs.h"
#include "tax/RubricGrid.h"

#include <QVariantMap>

namespace taxtest {

// An amount in cents: 184025_c is 1 840,25 €.
constexpr pv::Money operator""_c(unsigned long long cents)
{
    return pv::Money::fromCents(qint64(cents));
}

// The three databases the declarations read and their archives, current and empty.
inline void createEntryDatabases()
{
    pv::DbError err;
    for (const char* name : {"RECETTES.MDB", "DEPENSES.MDB", "DIVERS.MDB", "ARCRECET.MDB",
                             "ARCDEPEN.MDB", "ARCDIVER.MDB"})
        QVERIFY2(pv::CreateEntryDatabase(QString::fromLatin1(name), &err), qPrintable(err.text));
    for (const QString& step : pv::UpgradeStepLabels())
        QVERIFY2(pv::RunUpgradeStep(step, &err), qPrintable(err.text));
}

inline void addRows(const QString& database, const QString& table, const QList<QVariantMap>& rows)
{
    pv::DbError err;
    auto db = pv::Database::open(database, &err);
    QVERIFY2(db, qPrintable(err.text));
    // One transaction: a sync per row would make a year of rows slow.
    pv::Database::Transaction transaction(*db);
    auto rs = db->openTable(table, &err);
    QVERIFY2(rs, qPrintable(err.text));
    for (const QVariantMap& row : rows) {
        QVERIFY(rs->addNew(&err));
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            QVERIFY2(rs->setValue(it.key(), it.value(), &err), qPrintable(err.text));
        QVERIFY2(rs->update(&err), qPrintable(err.text));
    }
    QVERIFY2(transaction.commit(&err), qPrintable(err.text));
}

// The code goes in exactly as given, trailing blanks included, which lets a test store "AB  " for
// a residence. `duty` is the amount collected with the rent, not one worked out from it.
inline QVariantMap receipt(const QString& code, int year, int month, double rent, double duty = 0,
                           double fees = 0, double tva = 0, const QString& tenant = "DURAND Paul")
{
    return {{"code", code},       {"annee", year},      {"mois", month}, {"loyer", rent},
            {"droit_bail", duty}, {"honoraires", fees}, {"tva", tva},    {"occupant", tenant},
            {"prov_charges", 0},  {"divers", 0}};
}

inline QVariantMap expense(const QString& code, int year, int month, double amount, double tva,
                           bool deductible)
{
    return {{"code", code},        {"annee", year}, {"mois", month},
            {"montant", amount},   {"tva", tva},    {"deductible", deductible},
            {"comment", "Travaux"}};
}

// A receipt item ("Recettes") or a deduction ("Déductions, frais et charges").
inline QVariantMap miscItem(const QString& code, int year, int month, const QString& label,
                            double amount, bool receipt = false)
{
    return {{"code", code},     {"annee", year},     {"mois", month},
            {"libelle", label}, {"montant", amount}, {"recette", receipt}};
}

// The same entry entered for the owner `owner` (`prop_num`).
inline QVariantMap ofOwner(QVariantMap entry, const QString& owner)
{
    entry.insert("prop_num", owner);
    return entry;
}

// `owner` has to equal the code of an ownerLine() for a declaration to find the owner's name.
inline QString lotLine(const QString& code, const QString& address, const QString& town,
                       const QString& owner)
{
    pv::LotRecord lot;
    lot.code = code;
    lot.address = address;
    lot.complement = QString();
    lot.town = town;
    lot.ownerCode = owner;
    return lot.toLine();
}

// The code comes first here as in lotLine(), but the name precedes the address; these are all
// strings, so the compiler does not notice a swap.
inline QString ownerLine(const QString& code, const QString& name, const QString& address,
                         const QString& complement, const QString& town)
{
    pv::OwnerRecord o;
    o.code = code;
    o.name = name;
    o.address = address;
    o.complement = complement;
    o.town = town;
    return o.toLine();
}

// The name has no folder, so the file lands in the data directory; a failed write fails the test
// with its reason.
inline void writeFile(const QString& bareName, const QStringList& lines)
{
    QString error;
    QVERIFY2(pv::WriteLines(bareName, lines, &error), qPrintable(error));
}

inline QString tenancyLine(const QString& code, const QString& name, const QString& entry,
                           const QString& exit)
{
    return pv::TenancyRecord{code, name, entry, exit}.toLine();
}

// The worked year of the property-income return: owner 07 (MARTIN Anne) has
// residence AB (AB01 let all year, AB02 let to June then empty) and the house
// MAIS outside any residence (let from September); owner 08 has residence
// AC. The delivered grid is FONCIER.TXT; fees and their TVA are stored
// negative (HonoTVANeg), deductions positive. Amounts as in the return's
// test, where each line is worked out by hand.
inline void writeWorkedYear2025()
{
    createEntryDatabases();
    writeFile("RESIDENC.DTA", {lotLine("AB01", "12 rue des Lilas", "69003 LYON", "07"),
                               lotLine("AB02", "12 rue des Lilas", "69003 LYON", "07"),
                               lotLine("AC01", "1 rue Haute", "69001 LYON", "08"),
                               lotLine("MAIS", "4 chemin des Vignes", "69140 RILLIEUX", "07")});
    writeFile("PROPRIET.DTA",
              {ownerLine("07", "MARTIN Anne", "3 place Bellecour", "", "69002 LYON"),
               ownerLine("08", "LEROY Jean", "1 rue Neuve", "", "75001 PARIS")});
    writeFile("LOCATAIR.DTA", {tenancyLine("AB01", "DURAND Paul", "2023/04", "9999/99"),
                               tenancyLine("AB02", "PETIT Luc", "2021/01", "2025/06"),
                               tenancyLine("AB02", "VACANT", "2025/07", "9999/99"),
                               tenancyLine("MAIS", "BERNARD Eve", "2025/09", "9999/99"),
                               tenancyLine("AC01", "ROUX Ida", "2020/01", "9999/99")});
    QList<QVariantMap> receipts;
    for (int month = 1; month <= 12; ++month) {
        receipts << receipt("AB01", 2025, month, 650, 0, -52, -10.4);
        if (month <= 6)
            receipts << receipt("AB02", 2025, month, 500, 0, -40, -8);
        if (month >= 9)
            receipts << receipt("MAIS", 2025, month, 1100);
        receipts << receipt("AC01", 2025, month, 700, 0, -56, -11.2);
    }
    receipts << receipt("AB01", 2024, 12, 650, 0, -52, -10.4);
    addRows("RECETTES.MDB", "recettes", receipts);
    addRows("DEPENSES.MDB", "depenses",
            {expense("AB02", 2025, 3, 2500, 250, true), expense("AB01", 2025, 5, 4000, 800, false),
             expense("MAIS", 2025, 10, 18000, 1800, true),
             expense("AC01", 2025, 4, 900, 90, true)});
    addRows("DIVERS.MDB", "divers",
            {miscItem("AB01", 2025, 2, "23 Assurance propriétaire non occupant", 185.4),
             miscItem("AB01", 2025, 10, "33 Taxe foncière", 1230),
             miscItem("MAIS", 2025, 3, "23 Assurance habitation", 312),
             miscItem("MAIS", 2025, 10, "33 Taxe foncière", 980),
             miscItem("AC01", 2025, 10, "33 Taxe foncière", 640)});
    bool installed = false;
    QString error;
    QVERIFY2(pv::InstallRubricGrid(&installed, &error) && installed, qPrintable(error));
}

// The typed inputs of that year: the loans of AB and MAIS, AB's
// co-ownership figures.
inline pv::ReturnInputs workedInputs2025()
{
    pv::ReturnInputs in;
    in.loans = {{"AB", "Crédit Lyonnais", 184025_c, 21000_c},
                {"MAIS", "Banque Populaire", 310050_c, {}}};
    in.coownership = {{"AB", 160000_c, 32000_c}};
    return in;
}

} // namespace taxtest
