#pragma once

#include "browse/ReportEngine.h"

namespace pv {

// Data-fetch step: the formula made a WHERE with bound values, then
// SELECT * FROM table WHERE ... ORDER BY ... on the database file.
bool FetchReportRows(const QString& dataFile, const QString& table, const QString& formula,
                     const QString& orderBy, ReportRows* rows, QString* error);

} // namespace pv
