#pragma once

// A small estate for the explorer's tests: two owners, two residences, a lot
// of another owner inside the first residence, a lot without owner, tenants
// past and present, a vacancy.

#include "store/ReferenceFiles.h"

#include <QStringList>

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

} // namespace pvtest
