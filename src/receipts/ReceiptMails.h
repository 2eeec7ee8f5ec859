#pragma once

// The receipts' documents and the rent calls of a month sent by e-mail
// instead of printed: one document a receipt (its quittance or its reçu, as
// receipts/ReceiptDocuments.h plans them for a print), or a tenant called,
// to the tenant, its PDF what the printer would have had.

#include "mail/MailDocument.h"
#include "receipts/ReceiptDocuments.h"
#include "store/Period.h"
#include "store/TenancyKey.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

namespace pv {

struct ReceiptMails
{
    QList<MailDocument> documents;
    // Of each document, the plan of its receipt alone: what sending it notes.
    QList<std::shared_ptr<const DocumentPlan>> plans;
};

// The receipts of `month` of the lot `lotCode` (every lot when empty) that
// get a document, each as a document to its occupant, without an address
// yet; false with a French reason when a file cannot be read.
bool MonthReceiptMails(const Period& month, const QString& lotCode, const QDate& today,
                       ReceiptMails* mails, QString* error);
// Keeps only the documents of the receipts `keys`.
void KeepReceiptMails(ReceiptMails* mails, const QList<qint64>& keys);
// Notes in GESTION.MDB, as printed on `today`, the documents of `mails`
// whose indexes are `sent` (made into a mail: given); false with the French
// reason when they could not be.
bool RecordMailedDocuments(const ReceiptMails& mails, const QList<int>& sent, const QDate& today,
                           QString* error);

// The e-mail address of each tenancy's file (`tenancies`, one a document),
// when it has one, given to its document to propose; GESTION.MDB read once,
// a file that cannot be read proposing none.
void ProposeTenantAddresses(QList<MailDocument>* documents, const QList<TenancyKey>& tenancies);

// The letters of the month's forecasts (the rent calls), one document a
// tenancy called, without an address yet.
bool MonthRentCallMails(const Period& month, QList<MailDocument>* documents, QString* error);

} // namespace pv
