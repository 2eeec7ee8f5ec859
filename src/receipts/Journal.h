#pragma once

// Tenant account lines (table `journal`): forecasts, payments and
// cancellations, built the same way by every writer.

#include "entries/JournalLot.h"
#include "store/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace pv {

struct Settings;

// Longest `libelle` the field holds.
constexpr int kJournalLabelLength = 60;

// The four amounts of a receipt or rent-history row, in line order.
struct JournalAmounts
{
    double rent = 0;       // "L"
    double leaseDuty = 0;  // "B"
    double provisions = 0; // "C"
    double misc = 0;       // "D"
};

// Period and tenant of the lines. The texts go into the label as given
// (trimmed); `annee` and `mois` take their numbers.
struct JournalHeader
{
    QString lotCode;
    QString yearText;
    QString monthText;
    QString tenant; // 30-character form; padded when shorter
};

struct JournalLine
{
    QString code;
    int annee = 0;
    int mois = 0;
    QString nomlocat;
    QString type1, type2;
    QString libelle;
    double appel = 0;
    double encaissement = 0;
    int pointage = 0;
    std::optional<qint64> clerecette; // not written when unset
    QString date;
    std::optional<JournalLot> lot; // address and owner fields left null when unset
};

// "Paiement loyer " + "5/1997" + " " + name: the header's month, year and
// name trimmed, cut to the 60 characters of the field.
QString JournalLabel(const QString& prefix, const JournalHeader& header);

// The date and time written into `date` (and the generation marks): "15/05/1997 14:30:00".
QString JournalDateText(const QDateTime& when);

// The line builders below take `date`, the JournalDateText of the "now" of
// the caller's action: every line an action writes carries the same one.

// Forecast lines ("A"): `appel` the amount; `clerecette` 0.
QList<JournalLine> ForecastLines(const JournalHeader& header, const JournalAmounts& amounts,
                                 const std::optional<JournalLot>& lot, const QString& date);

// Payment lines ("P" and the amount's letter): `encaissement` the amount.
QList<JournalLine> PaymentLines(const JournalHeader& header, const JournalAmounts& amounts,
                                qint64 receiptKey, const std::optional<JournalLot>& lot,
                                const QString& date);

// How a cancelled amount shows in the account.
enum class CancellationForm {
    AmountDue,       // `appel` the amount, `encaissement` 0 (AppelAnnulNeg off)
    NegativePayment, // `appel` 0, `encaissement` minus the amount (AppelAnnulNeg on)
};
CancellationForm CancellationFormFrom(const Settings& settings);

// Cancellation lines ("P", "L" whatever the amount, "annul ..." labels).
QList<JournalLine> CancellationLines(const JournalHeader& header, const JournalAmounts& amounts,
                                     qint64 receiptKey, CancellationForm form,
                                     const std::optional<JournalLot>& lot, const QString& date);

// Header, amounts (null counts as 0) and key of the current row of a
// `recettes` record set.
JournalHeader StoredReceiptHeader(const Recordset& receipts);
JournalAmounts StoredReceiptAmounts(const Recordset& receipts);

// The lines that reverse a receipt being deleted: always the negative-payment
// form, without address or owner fields.
QList<JournalLine> DeletionLines(const Recordset& receipts, const QString& date);

// Sets the fields of one line on the buffer of a `journal` record set (a new
// row or the edited one); stops at the first refused field.
bool SetJournalLineFields(Recordset& journal, const JournalLine& line, DbError* error);

// Adds the lines to a `journal` record set, in order. Stops at the first
// refused line; the caller's transaction then undoes the lines already added.
bool WriteJournalLines(Recordset& journal, const QList<JournalLine>& lines, DbError* error);

} // namespace pv
