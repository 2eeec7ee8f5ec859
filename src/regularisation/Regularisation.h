#pragma once

// The yearly regularisation of the rental charges of a lot: the recoverable
// charges of the year by kind, shared among the year's occupants by their
// days, against the provisions each tenant paid with the rents. The days no
// tenant occupied are the owner's and their part stays with him. Amounts in
// whole cents.

#include "regularisation/Occupancy.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace pv {

// A year older than three years before the current one is refused: claims
// for charges are barred after three years (law of 6 July 1989, art. 7-1).
// So is a year to come. Empty when `year` may be regularised on `today`.
QString RegularisationYearRefusal(int year, const QDate& today);
// The years that may be regularised on `today`, oldest first.
int FirstRegularisableYear(const QDate& today);

// A charge of the lot in the year (a row of `charges`): every row of the
// table is a recoverable charge, its kind the label.
struct LotCharge
{
    qint64 key = 0; // cleunik
    QString kind;   // trimmed label
    qint64 cents = 0;
};

// How a building's charge was shared into one lot's charge.
struct SharingNote
{
    QString keyName;
    qint64 shares = 0, totalShares = 0;
    qint64 buildingCents = 0; // the amount shared among the lots
};
using SharingNotes = QHash<qint64, SharingNote>; // by the key of the lot's charge

// A provision for charges received with a rent (a row of `recettes`).
struct ReceivedProvision
{
    QString tenant; // the receipt's occupant, trimmed
    qint64 cents = 0;
};

// What is known of a lot for a year.
struct LotYearFacts
{
    QString lotCode;
    int year = 0;
    QList<Occupancy> occupancies; // as SplitDays takes them
    QList<LotCharge> charges;
    QList<ReceivedProvision> provisions;
};

// A kind of charge of the lot: its total, the building's, and how it was
// shared ("Tantièmes généraux : 100/1000", or kOwnLotCharge for a charge
// keyed for the lot itself).
struct ChargeKind
{
    QString kind;
    qint64 lotCents = 0;
    qint64 buildingCents = 0;
    QStringList keys;
};
inline const QString kOwnLotCharge = QStringLiteral("propre au lot");

// One occupant's result; the vacancy (empty tenant) is the owner's part.
struct OccupantResult
{
    QString tenant;
    int days = 0;
    QDate first, last;       // null when the occupant had no day (provisions only)
    QList<qint64> kindCents; // the occupant's part of each kind, in the order of `kinds`
    qint64 charges = 0;      // the sum of kindCents
    qint64 provisions = 0;   // paid with the rents of the year
    bool isVacancy() const { return tenant.isEmpty(); }
    // Above 0: due by the tenant; below 0: to refund to him.
    qint64 balance() const { return charges - provisions; }
};

struct LotRegularisation
{
    QString lotCode;
    int year = 0;
    int daysInYear = 0;
    QList<ChargeKind> kinds;         // in the order first met
    QList<OccupantResult> occupants; // tenants by first day, then the vacancy
    qint64 charges = 0, provisions = 0;
    const OccupantResult* occupant(const QString& tenant) const;
};

// Each kind's total is shared by days among the occupants of the year, the
// cents by largest remainder, so that the parts add up to the lot's total.
// Each tenant's provisions are his own receipts'; a tenant with provisions
// but no day of the year gets a line of his own (his provisions come back to
// him); provisions received while the lot was vacant go to the vacancy's line.
LotRegularisation RegulariseLot(const LotYearFacts& facts, const SharingNotes& notes);

} // namespace pv
