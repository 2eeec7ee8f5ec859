#pragma once

// The law's figures that the property-income return (form 2044) applies, as
// data: a change of the law is a change here.

#include "base/Money.h"

#include <QList>

namespace pv {

struct PropertyIncomeLaw
{
    Money flatCostPerLot = Money::fromCents(2000);        // line 222: 20 € per let unit
    Money totalIncomeCeiling = Money::fromCents(1070000); // a deficit's part against total income
    int carryYears = 10;                                  // a deficit carries forward ten years
    Money microCeiling = Money::fromCents(1500000);       // micro-foncier: gross up to 15 000 €
    int microAllowancePercent = 30;                       // its flat allowance
    int realRegimeYears = 3; // the real regime, once chosen, binds three years
};
const PropertyIncomeLaw& CurrentPropertyIncomeLaw();

// The years whose deficits may stand on 1 January of `year`: the ten before
// it, oldest first.
QList<int> CarryForwardOrigins(int year, const PropertyIncomeLaw& law = CurrentPropertyIncomeLaw());
// The last year against which the deficit of `origin` may be used.
inline int LastYearOfDeficit(int origin, const PropertyIncomeLaw& law = CurrentPropertyIncomeLaw())
{
    return origin + law.carryYears;
}

} // namespace pv
