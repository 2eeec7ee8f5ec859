#pragma once

// The rent receipt "QUITTANC.RPT": one page per `recettes` row that can be
// certified. A quittance says that a named tenant paid a named landlord a sum
// for a period; a receipt of a lot empty at that period (no tenant, or
// "VACANT"), of a lot without a known owner, or whose total received is not
// above 0 is still a receipt, but it gets no quittance. Every print of
// quittances runs through this definition, so the rule holds wherever they
// are printed: the shaping leaves such receipts out and the notice tells the
// user which and why (RunReport shows it).

#include "browse/ReportEngine.h"
#include "browse/SelectionFormula.h"
#include "store/Period.h"

#include <memory>
#include <optional>

namespace pv {

struct DocumentPlan; // receipts/ReceiptDocuments.h
struct PlannedDocument;

// A quittance for every receipt that certifies something (below).
const ReportDefinition& QuittanceReport();
// The quittances of a print planned by PlanReceiptDocuments: the receipts the
// plan gives a quittance, with its payment date and the date it bears; those
// it gives a reçu are left out without a word (RecuReport prints them), those
// without any document are told as above.
ReportDefinition QuittanceReport(std::shared_ptr<const DocumentPlan> plan);

// Why a receipt gets no quittance.
enum class QuittanceGap {
    None,
    NoTenant,        // no occupant, or "VACANT"
    NoLandlord,      // no owner name on the receipt
    NothingReceived, // the total received is 0
    NegativeTotal,   // the total received is below 0
};

// The facts of a receipt row the rule looks at.
struct QuittanceFacts
{
    QString lotCode;
    int year = 0;
    int month = 0;
    QString tenant;   // trimmed
    QString landlord; // trimmed
    qint64 totalCents = 0;

    static QuittanceFacts of(const QVariantMap& row);
    QuittanceGap gap() const;
};

// What both documents of a receipt say of its row: the parties, the lot,
// the period, the tenant's sums (the rent always, the others when not 0),
// the total in figures and in words, the issue date today.
QVariantMap ReceiptDocumentFields(const QVariantMap& row, const QuittanceFacts& facts);
// What the plan adds: the payment date when known, the date the document bears.
void AddPlannedFields(const PlannedDocument& planned, QVariantMap* item);

// "Aucun locataire n'occupe ce lot en mai 2025 : la quittance n'est pas
// éditée" for one receipt; for several, how many and a line for each (lot,
// month, reason). Empty when no receipt is left out.
QString QuittanceNotice(const ReportRows& rows);

// The rows as the template lays them out: the tenant's sums only (the agent's
// fees and their TVA are not the tenant's business), the rent always and the
// other sums when they are not 0, texts formatted the French way, the issue
// date today. Receipts without a quittance are left out.
QVariantMap ShapeQuittances(const ReportRows& rows);

// A report on RECETTES.MDB, to the printer.
ReportRequest ReceiptsPrinterRequest(const ReportDefinition& report, const QString& formula,
                                     int copies);

// The rent receipt of one stored receipt, to the printer.
ReportRequest QuittanceRequest(qint64 receiptKey, int copies);

// The receipts of a month: "{recettes.ANNEE} = Y And {recettes.MOIS} = M",
// every lot; with a lot, "{recettes.CODE} in 'code' to 'code' And ..." first.
QString MonthQuittancesFormula(const Period& month,
                               const std::optional<QString>& lotCode = std::nullopt);
// Their rent receipts on RECETTES.MDB, to the printer.
ReportRequest MonthQuittancesRequest(const Period& month, const std::optional<QString>& lotCode,
                                     int copies);

} // namespace pv
