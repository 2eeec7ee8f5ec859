#pragma once

// The law's figures that the property-income return (form 2044) applies. They
// are delivered in resources/tax/LOI2044.TXT, which a user may edit when the
// law changes: no figure of the law is written in code.

#include "base/Money.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace pv {

struct PropertyIncomeLaw
{
    Money flatCostPerLot;          // line 222: per let unit
    Money totalIncomeCeiling;      // a deficit's part against total income
    int carryYears = 0;            // how long a deficit carries forward
    Money microCeiling;            // micro-foncier: gross receipts up to this
    int microAllowancePercent = 0; // its flat allowance
    int realRegimeYears = 0;       // the real regime, once chosen, binds this long
};

// The figures read from a law file, or why the file is refused (the line
// named). Lines "clé=valeur"; "#" starts a comment; every key once.
struct PropertyIncomeLawFile
{
    PropertyIncomeLaw law;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
PropertyIncomeLawFile ParsePropertyIncomeLaw(const QByteArray& text);

// The delivered file, read once by the program; its error is the one the
// return's windows show before refusing to open.
const PropertyIncomeLawFile& DeliveredPropertyIncomeLaw();
inline const PropertyIncomeLaw& CurrentPropertyIncomeLaw()
{
    return DeliveredPropertyIncomeLaw().law;
}

// The years whose deficits may stand on 1 January of `year`: the ten before
// it, oldest first.
QList<int> CarryForwardOrigins(int year, const PropertyIncomeLaw& law = CurrentPropertyIncomeLaw());
// The last year against which the deficit of `origin` may be used.
inline int LastYearOfDeficit(int origin, const PropertyIncomeLaw& law = CurrentPropertyIncomeLaw())
{
    return origin + law.carryYears;
}

} // namespace pv
