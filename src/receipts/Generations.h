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
#include "store/Period.h"
#include "store/TenancyKey.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace pv {

enum class GenerationKind {
    Forecasts, // `histoappel`, forecast lines in `journal`
    Receipts,  // `histopaie`, receipts in `recettes` with their payment lines
};

inline const QString kBadGenerationMonth = QString::fromUtf8("Le mois sélectionné est incorrect");
inline const QString kBadGenerationYear = QString::fromUtf8("L'année introduite est incorrecte");

// The month of a generation, made from the form's boxes once they passed the
// check: the period, and the month as typed, which the labels of the lines
// repeat ("Prévision loyer 1/1998", "Prévision loyer 05/1997").
class GenerationMonth
{
public:
    // The month is two digits from "01" to "12" (or "1"), checked first; the
    // year four digits from "1980" on. Nothing when refused, and `refusal`
    // says why.
    static std::optional<GenerationMonth> check(const PeriodTexts& typed, QString* refusal);

    const Period& period() const { return m_period; }
    const QString& typedMonth() const { return m_typedMonth; }

private:
    GenerationMonth(const Period& period, const QString& typedMonth)
        : m_period(period), m_typedMonth(typedMonth)
    {
    }
    Period m_period;
    QString m_typedMonth;
};

// The question asked when the month's mark exists.
QString RelaunchQuestion(GenerationKind kind);

// Whether the mark of the month (year on four digits, month on two) exists.
bool HasGenerationMark(Database& db, GenerationKind kind, const Period& month, bool* exists,
                       DbError* error);

struct GenerationResult
{
    enum class Status {
        Done,
        Declined, // the relaunch question answered No; nothing written
        Failed,   // `message` says why; the databases are as they were
    };
    Status status = Status::Failed;
    QString message;
    DbError error;
    bool relaunched = false;   // the month's mark existed
    int written = 0;           // tenants given their lines or receipt
    int alreadyDone = 0;       // tenants that had the month already, left alone
    int keyedPayment = 0;      // tenants who do not pay by standing order, left alone
    QList<qint64> receiptKeys; // receipts written, in lot and name order
    // The occupants of the month (neither blank nor VACANT) left out for want
    // of a rent-history row: "A102 MARTIN Anne", in lot order.
    QStringList withoutRentRow;
};

// "La génération est terminée", with how many tenants were written (0
// included), how many already had the month, how many were left for their
// payment to be keyed, and who was left out for want of a rent-history row.
QString GenerationEndMessage(const GenerationResult& result);

// Asked only when the month's mark exists; true goes on.
using RelaunchConfirmation = std::function<bool()>;

// Forecast lines of the month for every acting rent-history row of a tenant
// who has no forecast line (type1 "A") of that month yet.
GenerationResult GenerateForecasts(Database& db, const GenerationMonth& month,
                                   const RentLookups& lookups, const QDateTime& now,
                                   const RelaunchConfirmation& confirmRelaunch);

// A receipt with its payment lines for every acting rent-history row of a
// tenant who pays by standing order (`standingOrders`, as ReadStandingOrders
// gives them: no row is on) and has no receipt of that month yet (keyed or
// generated); lease duty, fees and TVA computed as for a keyed receipt. The
// others get their receipt when their payment is keyed. A standing order
// pays its month: each receipt's payment note says so, in GESTION.MDB,
// which `db` (RECETTES.MDB) must have joined (JoinManagementDatabase), so
// that the notes are stored with the receipts or not at all.
GenerationResult GenerateReceipts(Database& db, const GenerationMonth& month,
                                  const RentLookups& lookups, const FeeSettings& fees,
                                  const QHash<TenancyKey, bool>& standingOrders,
                                  const QDateTime& now,
                                  const RelaunchConfirmation& confirmRelaunch);

// The letters of the month's forecasts ("APPEL.RPT").
ReportRequest ForecastLettersRequest(const Period& month, int copies);
// The rent receipts of the month (MonthQuittancesRequest) among the receipts
// a generation wrote (its keys follow each other: one run writes them in one
// transaction).
ReportRequest GeneratedQuittancesRequest(const Period& month, const QList<qint64>& receiptKeys,
                                         int copies);
// Copies typed in the form, by the rule of every print (CopiesOf); a negative
// number gives the setting's copies, 0 one copy.
int GenerationCopies(const QString& typed, float settingCopies);

} // namespace pv
