#pragma once

// The arrears list "IMPAYES.RPT" and the reminder letters, one template a
// level: "RELANCE1.RPT" the friendly reminder, "RELANCE2.RPT" the formal
// notice (sent by registered post: the sums, the months, eight days to pay
// and what follows), "RELANCE3.RPT" the account since the first unpaid month
// for the bailiff. Their rows are built by the program from the ledgers,
// never fetched from a table (the definitions' tables name what a row
// holds); a letter is a page of its own.

#include "browse/ReportEngine.h"
#include "receipts/ReminderLetters.h"

#include <QMetaType>

namespace pv {

// ---- The list ----

// One row a line, in the order given (the window's), each with the date.
ReportRows ArrearsListRows(const QList<ArrearsLine>& lines, const QDate& asOf);
const ReportDefinition& ArrearsListReport();
// Each line's texts, then the number of tenants and the totals.
QVariantMap ShapeArrearsList(const ReportRows& rows);

// ---- The letters ----

// One row a letter.
ReportRows ReminderLetterRows(const QList<ReminderLetter>& letters);
// RELANCE1.RPT to RELANCE3.RPT; the friendly reminder's for another level.
const ReportDefinition& ReminderLetterReport(int level);
// The letters left out and why (nothing owed any more, no landlord); empty
// when every one is printed.
QString ReminderLettersNotice(const ReportRows& rows);
// The letters that the notice does not leave out, shaped for their level.
QVariantMap ShapeFriendlyReminders(const ReportRows& rows);
QVariantMap ShapeFormalNotices(const ReportRows& rows);
QVariantMap ShapeBailiffSummaries(const ReportRows& rows);

} // namespace pv

Q_DECLARE_METATYPE(pv::ArrearsLine)
