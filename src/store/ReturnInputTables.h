#pragma once

// The tables of GESTION.MDB (its step "declaration-2044", ManagementSteps.cpp)
// that keep what the property-income return
// (form 2044) needs and no entry holds: the loans, the co-ownership figures
// and the deficits carried forward, owner by owner and year by year. Amounts
// in whole cents (Long); a property is its key, a residence key ("AB") or a
// lot code ("ABCD").

#include <QString>

namespace pv {

namespace ReturnTable {
// A loan's figures for a year: proprietaire, annee, bien, preteur,
// interets, assurance, rang (the order typed).
inline const QString Loans = QStringLiteral("emprunts");
// A property's co-ownership figures for a year: proprietaire, annee, bien,
// provisions (line 229), regularisation (line 230).
inline const QString Coownership = QStringLiteral("copropriete");
// The deficits carried forward on 1 January of `annee`: proprietaire,
// annee, origine (the year of the deficit), montant.
inline const QString CarryForwards = QStringLiteral("deficits_reportables");
// The years whose deficits are stored, and how: proprietaire, annee,
// origine_saisie ("saisie" typed, "declaration" by the return of the year
// before), datemaj.
inline const QString CarryForwardYears = QStringLiteral("deficits_annees");
} // namespace ReturnTable

inline constexpr int kLenderLength = 60;

} // namespace pv
