#pragma once

// The statement of charges of a lot and a year ("CHARGE2.RPT"): the
// provisions for charges received with the rents against the rental charges
// paid, and the balance due either way. The work table `reddition` of
// RECETTES.MDB is filled just before each statement is printed.

#include "browse/ReportEngine.h"

namespace pv {

const ReportDefinition& ChargeStatementReport();

// Every line of the statement in period order, the provisions and the
// charges summed in euros, and the balance: charges above the provisions are
// due by the tenant, provisions above the charges are owed to him. Charges of
// the months the lot stood empty ("VACANT") are the owner's: shown, summed
// apart and kept out of the balance. Lines with neither a provision nor a
// charge are left out.
QVariantMap ShapeChargeStatement(const ReportRows& rows);

struct ChargeStatementFill
{
    bool ok = false;
    QString error; // French, for the message box, when !ok
    int receipts = 0, charges = 0;
};

// Empties `reddition` and fills it with one row per receipt of the lot and
// year (its provision for charges, "Provisions de charges") and one row per
// rental charge of CHARGES.MDB (its amount and nature), in one transaction:
// a failure leaves the previous statement as it was.
ChargeStatementFill FillChargeStatement(const QString& lotCode, int year);

// The run of CHARGE2.RPT on the whole of `reddition`, for the lot record
// `lotLine` and `year` chosen, which the statement names even when the lot had
// nothing that year.
ReportRequest ChargeStatementRequest(const QString& lotLine, int year);

} // namespace pv
