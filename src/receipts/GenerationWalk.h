#pragma once

// The choice of one rent-history row per lot and tenant for a month, shared
// by the forecast and the receipt generations.

#include "receipts/Journal.h"
#include "store/Database.h"
#include "store/Period.h"

#include <QList>
#include <QString>

#include <functional>

namespace pv {

// One row of `appel`: what a tenant owes each month from an application month on.
struct RentRow
{
    qint64 key = -1; // cleunik
    QString code;
    QString nomlocat;
    QString month;                                            // appel_mois as stored (typed)
    QString year;                                             // appel_an as stored (typed)
    double rent = 0, leaseDuty = 0, provisions = 0, misc = 0; // a null reads 0

    JournalAmounts amounts() const { return {rent, leaseDuty, provisions, misc}; }
    // The application month's key: the year on four digits followed by the
    // month on two ("1997" and "5" give "199705"); a part that is not a whole
    // number is kept as it stands.
    QString periodKey() const;
};

// The parts of that key: "1997" and "05".
QString PeriodYearText(const QString& year);
QString PeriodMonthText(const QString& month);

// Occupant of a lot in a month: the 30-character name, or blanks.
using OccupantLookup = std::function<QString(const QString& lotCode, const Period& period)>;

// For each lot and tenant, the most recent row whose application month is at
// or before the target month, when that tenant occupies the lot in the target
// month (names compared without their blanks). Rows are ordered by their
// formatted period, the last one stored first among rows of the same month;
// a row of zeros still acts. The result is in lot code, then name order.
QList<RentRow> ActingRentRows(const QList<RentRow>& rows, const Period& target,
                              const OccupantLookup& occupant);

// Every row of `appel`.
bool ReadRentRows(Database& db, QList<RentRow>* rows, DbError* error);

} // namespace pv
