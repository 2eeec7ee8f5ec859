#pragma once

// The quittances and the rent calls of a month sent by e-mail instead of
// printed: one document a receipt that gets a quittance, or a tenant called,
// to the tenant, its PDF what the printer would have had.

#include "mail/MailDocument.h"
#include "store/Period.h"

#include <QList>
#include <QString>

namespace pv {

// The receipts of `month` of the lot `lotCode` (every lot when empty) that
// get a quittance, each as a document to its occupant, without an address
// yet; false with a French reason when RECETTES.MDB cannot be read.
bool MonthQuittanceMails(const Period& month, const QString& lotCode,
                         QList<MailDocument>* documents, QString* error);

// The letters of the month's forecasts (the rent calls), one document a
// tenancy called, without an address yet.
bool MonthRentCallMails(const Period& month, QList<MailDocument>* documents, QString* error);

} // namespace pv
