#pragma once

// The monthly generations: the forecast lines of the tenant accounts and the
// receipts of the tenants who pay what they owe. Each run is one transaction:
// the month's mark and everything written with it are stored together or not
// at all. A tenant who already has the month is left alone, so a relaunch
// never doubles it.

#include "browse/ReportEngine.h"
#include "receipts/ReceiptComputations.h"
#include "receipts/RentLookups.h"
#include "store/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace pv {

enum class GenerationKind {
    Forecasts, // `histoappel`, forecast lines in `journal`
    Receipts,  // `histopaie`, receipts in `recettes` with their payment lines
};

// The checks of the typed month and year; empty when both are right. The
// month is two digits from "01" to "12" (or "1"), the year four digits from
// "1980" on.
QString GenerationPeriodRefusal(const QString& month, const QString& year);
inline const QString kBadGenerationMonth = QString::fromUtf8("Le mois selectionné est incorrect");
inline const QString kBadGenerationYear = QString::fromUtf8("l'année introduite est incorrecte");

// The question asked when the month's mark exists.
QString RelaunchQuestion(GenerationKind kind);

// Whether the mark of the month (year on four digits, month on two) exists.
bool HasGenerationMark(Database& db, GenerationKind kind, const QString& year, const QString& month,
                       bool* exists, DbError* error);

struct GenerationResult
{
    enum class Status {
        Done,
        Refused,  // the month or year typed: `message`; nothing written
        Declined, // the relaunch question answered No; nothing written
        Failed,   // `message` says why; the databases are as they were
    };
    Status status = Status::Failed;
    QString message;
    DbError error;
    bool relaunched = false;   // the month's mark existed
    int written = 0;           // tenants given their lines or receipt
    int alreadyDone = 0;       // tenants that had the month already, left alone
    QList<qint64> receiptKeys; // receipts written, in lot and name order
};

// "La génération est terminée", with how many tenants were written and how
// many already had the month.
QString GenerationEndMessage(const GenerationResult& result);

// Asked only when the month's mark exists; true goes on.
using RelaunchConfirmation = std::function<bool()>;

// Forecast lines of the month for every acting rent-history row of a tenant
// who has no forecast line (type1 "A") of that month yet.
GenerationResult GenerateForecasts(Database& db, const QString& month, const QString& year,
                                   const RentLookups& lookups, const QDateTime& now,
                                   const RelaunchConfirmation& confirmRelaunch);

// A receipt with its payment lines for every acting rent-history row of a
// tenant who has no receipt of that month yet (keyed or generated); lease
// duty, fees and TVA computed as for a keyed receipt.
GenerationResult GenerateReceipts(Database& db, const QString& month, const QString& year,
                                  const RentLookups& lookups, const FeeSettings& fees,
                                  const QDateTime& now,
                                  const RelaunchConfirmation& confirmRelaunch);

// The letters of the month's forecasts ("APPEL.RPT").
ReportRequest ForecastLettersRequest(const QString& month, const QString& year, int copies);
// The rent receipts of the month (MonthQuittancesRequest, the month and year
// as the form checked them) among the receipts a generation wrote (its keys
// follow each other: one run writes them in one transaction).
ReportRequest GeneratedQuittancesRequest(const QString& month, const QString& year,
                                         const QList<qint64>& receiptKeys, int copies);
// Copies typed in the form, by the rule of every print (CopiesOf); a negative
// number gives the setting's copies, 0 one copy.
int GenerationCopies(const QString& typed, float settingCopies);

} // namespace pv
