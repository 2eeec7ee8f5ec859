#pragma once

// A small estate for the explorer's tests: two owners, two residences, a lot
// of another owner inside the first residence, a lot without owner, tenants
// past and present, a vacancy.

#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QStringList>
#include <QtTest>

namespace pvtest {

inline QStringList explorerOwners()
{
    return {
        pv::OwnerRecord{"01", "DUPONT Jean", "12 rue des Lilas", "", "75011 PARIS"}.toLine(),
        pv::OwnerRecord{"02", "MARTINEZ Ana", "4 place du Marché", "Bât. B", "69002 LYON"}.toLine(),
    };
}

inline QStringList explorerLots()
{
    return {
        // Residence AB: its first lot is Jean Dupont's, the second Ana Martinez's.
        pv::LotRecord{"AB01", "3 avenue Foch", "1er étage", "75016 PARIS", "01"}.toLine(),
        pv::LotRecord{"AB02", "3 avenue Foch", "2e étage", "75016 PARIS", "02"}.toLine(),
        pv::LotRecord{"CD01", "8 quai Saint-Antoine", "", "69002 LYON", "02"}.toLine(),
        // No owner chosen, and an owner that does not exist.
        pv::LotRecord{"EF01", "1 impasse Verte", "", "13001 MARSEILLE", ""}.toLine(),
        pv::LotRecord{"GH01", "5 rue Haute", "", "67000 STRASBOURG", "99"}.toLine(),
    };
}

inline QStringList explorerTenancies()
{
    return {
        pv::TenancyRecord{"AB01", "MARTIN Paul", "1995/01", "1996/12"}.toLine(),
        pv::TenancyRecord{"AB01", " vacant ", "1997/01", "1997/03"}.toLine(),
        pv::TenancyRecord{"AB01", "BERNARD Lucie", "1997/04", "9999/99"}.toLine(),
        pv::TenancyRecord{"AB02", "Martinet Luc", "2001/09", "9999/99"}.toLine(),
        pv::TenancyRecord{"EF01", "ORPHELIN Max", "2000/01", "9999/99"}.toLine(),
        pv::TenancyRecord{"ZZ99", "PERDU Léa", "2000/01", "9999/99"}.toLine(),
    };
}

// 100 owners; `count` lots coded "0000" onwards spread over them, 100 to a
// residence; one tenant a lot. Written in the current data directory.
inline void writeLargeEstate(int count)
{
    QStringList owners, lots, tenancies;
    for (int o = 0; o < 100; ++o)
        owners << pv::OwnerRecord{QString::number(o).rightJustified(2, '0'), "PROPRIETAIRE", "", "",
                                  ""}
                      .toLine();
    for (int i = 0; i < count; ++i) {
        const QString code = QString::number(i).rightJustified(4, '0');
        lots << pv::LotRecord{code, "rue", "", "VILLE",
                              QString::number(i % 100).rightJustified(2, '0')}
                    .toLine();
        tenancies << pv::TenancyRecord{code, QStringLiteral("LOCATAIRE %1").arg(i), "2000/01",
                                       "9999/99"}
                         .toLine();
    }
    QVERIFY(pv::WriteLines(pv::RefFile::Owners, owners));
    QVERIFY(pv::WriteLines(pv::RefFile::Lots, lots));
    QVERIFY(pv::WriteLines(pv::RefFile::Tenancies, tenancies));
}

// RECETTES.MDB in the current layout with the receipts of the estate's lots
// (month 3; comment "CODE YEAR"), the names padded as the program stores them.
inline void writeEstateReceipts()
{
    QVERIFY(pv::CreateEntryDatabase("RECETTES.MDB"));
    for (const QString& label : pv::UpgradeStepLabels())
        QVERIFY(pv::RunUpgradeStep(label));
    auto db = pv::Database::open("RECETTES.MDB", nullptr);
    QVERIFY(db);
    auto rs = db->openTable("recettes", nullptr);
    QVERIFY(rs);
    const struct
    {
        QString code;
        int year;
        QString occupant;
        QString owner;
    } rows[] = {{"AB01", 2024, "BERNARD Lucie", "01"},
                {"AB01", 2023, "MARTIN Paul", "01"},
                {"AB02", 2024, "Martinet Luc", "02"},
                {"ABZ1", 2024, "NOUVEAU", "01"},
                {"CD01", 2024, "", "02"},
                {"AC01", 2024, "", "01"}};
    for (const auto& r : rows) {
        QVERIFY(rs->addNew());
        rs->setValue("code", r.code);
        rs->setValue("annee", r.year);
        rs->setValue("mois", 3);
        rs->setValue("occupant", pv::Pad(r.occupant, 30));
        rs->setValue("prop_num", r.owner);
        rs->setValue("comment", QStringLiteral("%1 %2").arg(r.code).arg(r.year));
        QVERIFY(rs->update());
    }
}

} // namespace pvtest
