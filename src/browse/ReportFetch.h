#pragma once

#include "browse/ReportEngine.h"

#include <functional>
#include <memory>

namespace pv {

// The rows of a report, read as many times as a run needs, one row at a time,
// so that no pass holds them all.
class ReportRowSource
{
public:
    virtual ~ReportRowSource() = default;
    // Gives each row in order to `take` until it returns false. False with a
    // French error text when the rows cannot all be read.
    virtual bool forEach(const std::function<bool(const QVariantMap& row)>& take,
                         QString* error) const = 0;
};

// Data-fetch step: the formula made a WHERE with bound values, then
// SELECT * FROM table WHERE ... ORDER BY ... on the database file, each time
// the rows are read. Null with an error text when the formula, the table or
// its fields are at fault or the file cannot be opened.
std::shared_ptr<const ReportRowSource> OpenReportRows(const QString& dataFile, const QString& table,
                                                      const QString& formula,
                                                      const QString& orderBy, QString* error);

// Rows the caller has already made.
std::shared_ptr<const ReportRowSource> ReportRowsInMemory(ReportRows rows);

// Every row at once.
bool FetchReportRows(const QString& dataFile, const QString& table, const QString& formula,
                     const QString& orderBy, ReportRows* rows, QString* error);

} // namespace pv
