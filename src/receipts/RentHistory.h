#pragma once

// The rent history of one lot and tenant (table `appel`): the rows the
// generations read, typed in a grid and written one at a time through here.

#include "base/Money.h"
#include "browse/GridModel.h"
#include "entries/RowWrites.h"
#include "receipts/ReceiptComputations.h"
#include "store/Database.h"
#include "store/Period.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace pv {

inline const QString kRentMonthRefused =
    QString::fromUtf8("Le mois doit être compris entre 01 et 12");
inline const QString kRentYearRefused = QString::fromUtf8("L'année est incorrecte");

// A month typed as a whole number from 1 to 12; a year as a whole number of at
// most four digits from 1980 on (blanks around allowed).
bool IsMonthText(const QString& month);
bool IsYearText(const QString& year);

// An amount cell once typed: the amount it reads (Money::fromCell: the number
// it begins with, empty 0) in the form the editor shows again, "1200,5"; a
// text with no number as it is, for the check of its row to refuse.
QString RentAmountCell(const QString& typed);

// What the user types in a row, in the order of the grid.
struct RentRowTexts
{
    QString month, year;
    QString rent, leaseDuty, provisions, misc;
};

// The check of a row before it is written: the month (whole number 1 to 12)
// first, then the year (whole number from 1980, at most four digits). The
// application month, or nothing when the row may not be written and
// `refusal` says why.
std::optional<Period> RentRowPeriod(const RentRowTexts& texts, QString* refusal);

// The four amounts of a row, each cell read once (Money::fromCell). With the
// lease-duty switch on, the lease duty of the rent replaces the typed one,
// which is not read. Nothing when a cell is not an amount or the lease duty
// is beyond what the field holds: `refusal` then says "Une des valeurs n'est
// pas numérique".
struct RentRowAmounts
{
    Money rent, leaseDuty, provisions, misc;
};
std::optional<RentRowAmounts> ReadRentRowAmounts(const RentRowTexts& texts, const FeeSettings& fees,
                                                 QString* refusal);

// A row completed with the columns the program fills.
struct CompletedRentRow
{
    QString code;        // the lot code, trimmed
    QString nomlocat;    // the 30-character name of the tenancy choice line
    QString month, year; // as typed, without surrounding blanks
    QString dateAppli;   // year on four digits, month on two: "199705"
    QString datemaj;     // now
    RentRowAmounts amounts;
};
// `period` and `amounts` are the ones RentRowPeriod and ReadRentRowAmounts
// read from the texts.
CompletedRentRow CompleteRentRow(const RentRowTexts& texts, const Period& period,
                                 const RentRowAmounts& amounts, const QString& lotCode,
                                 const QString& tenantLine, const QDateTime& now);

// Stores a new row (no `key`) or changes the stored one, in one transaction.
// A refused or failed row leaves the stored row as it was.
RowOutcome SaveRentRow(Database& db, std::optional<qint64> key, const QString& lotCode,
                       const QString& tenantLine, const RentRowTexts& texts,
                       const FeeSettings& fees, const QDateTime& now);
RowOutcome DeleteRentRow(Database& db, qint64 key);

// Tenancy choice line of a LOCATAIR.DTA record: "1997/01 9999/99 " and the
// 30-character name, which stands at characters 17 to 46.
QString TenancyChoiceLine(const QString& tenancyRecord);
// The choice lines of a lot, the most recent entry period first.
QStringList TenancyChoiceLines(const QStringList& tenancyRecords, const QString& lotCode);
// The 30-character name of a choice line.
QString ChoiceLineTenant(const QString& choiceLine);

// The rows of one lot and tenant, for the grid.
GridSource RentHistorySource(const QString& lotCode, const QString& tenantLine);

// The columns of the rent-history grid, in order: code, nomlocat, month
// ("00"), year ("0000"), the four amounts ("Standard"), datemaj, date_appli.
QList<GridColumn> RentHistoryColumns();
enum RentHistoryColumn {
    kRentCodeColumn,
    kRentTenantColumn,
    kRentMonthColumn,
    kRentYearColumn,
    kRentRentColumn,
    kRentLeaseDutyColumn,
    kRentProvisionsColumn,
    kRentMiscColumn,
    kRentUpdatedColumn,
    kRentPeriodColumn,
};

// A stored amount as typed text (decimal comma, no grouping); null gives "".
QString StoredAmountText(const QVariant& stored);

// The lines of RESIDENC.DTA as the lot lists show them: 100 characters, by lot code.
QStringList LotChoiceLines(const QStringList& lotRecords);

} // namespace pv
