#pragma once

// The document a receipt gets. The law (loi n° 89-462 du 6 juillet 1989,
// article 21) allows a quittance only once the period's rent and charges are
// paid in full, and asks for a reçu for a part payment: what the payment paid
// is the ledger's (receipts/TenantLedger.h), so the choice is a plain
// function of it. The refusal of QuittanceFacts::gap() (no tenant, no owner,
// nothing received) comes first: such a receipt gets no document at all.
//
// A document printed is never changed: a receipt printed before gets the kind
// it had (from GESTION.MDB's `documents_imprimes`) and the date it bore; a
// later payment of the rest is a receipt of its own, with its own document.
// Every print of receipts' documents (the receipt form, the automatic
// receipts, the quittance printing window) plans them here, then runs the
// quittances and the reçus (receipts/ui/ReceiptDocumentPrint.h).

#include "browse/ReportEngine.h"
#include "entries/RowWrites.h"
#include "receipts/LedgerRecords.h"
#include "receipts/TenantLedger.h"
#include "store/Period.h"

#include <QDate>
#include <QHash>
#include <QList>

#include <memory>
#include <optional>

namespace pv {

struct DocumentMonth
{
    Period month;
    qint64 paid = 0;      // set against it by this receipt, in cents
    qint64 remaining = 0; // what it still owes once this receipt is set
};

struct DocumentChoice
{
    ReceiptDocument kind = ReceiptDocument::Quittance;
    // The months the receipt paid and its own month, in month order.
    QList<DocumentMonth> months;
    qint64 credited = 0; // left as a credit on the account
    // Its own month: what it called, and what the payments set before this
    // one paid of it (the quittance that ends a month paid in parts says so).
    qint64 periodCalled = 0;
    qint64 paidBefore = 0;
    qint64 remaining() const;
};

// A quittance when, once this receipt is set, nothing is left of its month
// (`period`) nor of any earlier month it paid; a reçu otherwise. Months it
// paid ahead do not make a reçu of it. `ledger` must be computed up to the
// receipt's payment date and the end of its month at least.
DocumentChoice ChooseReceiptDocument(const TenantLedger& ledger, qint64 receiptKey,
                                     const Period& period);

struct PlannedDocument
{
    qint64 receiptKey = 0;
    DocumentChoice choice; // for a reprint, of the kind first printed
    std::optional<QDate> paidOn;
    QDate issued;         // the date it bears: today, or that of its first print
    bool reprint = false; // printed before: nothing more to record
};

// What the receipts of one print get.
struct DocumentPlan
{
    int rows = 0;    // receipts selected
    int leftOut = 0; // of them, those without any document (QuittanceFacts::gap)
    QHash<qint64, PlannedDocument> documents; // by receipt key
    const PlannedDocument* of(qint64 receiptKey) const;
    int count(ReceiptDocument kind) const;
};

// Reads the receipts `formula` selects on RECETTES.MDB (as the quittance
// report reads them), the ledgers of their tenancies, their payment notes and
// the documents printed for them (a missing GESTION.MDB holds none). False
// with the French reason when a file cannot be read.
bool PlanReceiptDocuments(const QString& formula, const QDate& today, DocumentPlan* plan,
                          QString* failure);

// The runs of a print: the quittances of `quittances` (a request of
// QuittanceReport()) among the plan's receipts, when it has some or receipts
// without any document (its notice tells them), then their reçus, if any;
// each with the copies and destination of `quittances`.
QList<ReportRequest> ReceiptDocumentRequests(const ReportRequest& quittances,
                                             std::shared_ptr<const DocumentPlan> plan);
// The documents of `kind` a print adds to `documents_imprimes`: those not printed before.
QList<PrintedDocument> DocumentsToRecord(const DocumentPlan& plan, ReceiptDocument kind,
                                         const QDate& printed);
// All of them in one transaction, or none.
RowOutcome RecordPrintedDocuments(Database& db, const QList<PrintedDocument>& documents);

} // namespace pv
