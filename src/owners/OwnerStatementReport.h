#pragma once

// The owner's statement printed ("RELEVEPR.RPT", one statement a page or
// more) and exported to a spreadsheet: the same lines in both.

#include "browse/ReportEngine.h"
#include "browse/TableExport.h"
#include "owners/OwnerStatement.h"

#include <QMetaType>

namespace pv {

// The owner's address lines as the letter heads them.
struct StatementAddressee
{
    QString name;
    QStringList address;
};

// One row a statement.
ReportRows OwnerStatementRows(const OwnerStatement& statement, const StatementAddressee& owner,
                              const QDate& printed);
const ReportDefinition& OwnerStatementReport();
QVariantMap ShapeOwnerStatements(const ReportRows& rows);

// "Relevé de gestion MARTIN Jeanne 05/2025" or "... 03/2025 à 05/2025".
QString StatementTitle(const OwnerStatement& statement);

// The lots (received, fees, TVA, expenses, items, net), then the detail
// lines, and under them the total and the balance lines.
ExportTable OwnerStatementExportTable(const OwnerStatement& statement);

} // namespace pv

Q_DECLARE_METATYPE(pv::OwnerStatement)
Q_DECLARE_METATYPE(pv::StatementAddressee)
