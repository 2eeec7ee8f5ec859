#pragma once

// Fixtures of the declaration tests: entry databases with a few rows, lot and
// owner files, in the current data directory.

#include "TestSupport.h"

#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QVariantMap>

namespace taxtest {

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
    auto rs = db->openTable(table, &err);
    QVERIFY2(rs, qPrintable(err.text));
    for (const QVariantMap& row : rows) {
        QVERIFY(rs->addNew(&err));
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            QVERIFY2(rs->setValue(it.key(), it.value(), &err), qPrintable(err.text));
        QVERIFY2(rs->update(&err), qPrintable(err.text));
    }
}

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

inline void writeFile(const QString& bareName, const QStringList& lines)
{
    QString error;
    QVERIFY2(pv::WriteLines(bareName, lines, &error), qPrintable(error));
}

} // namespace taxtest
