#pragma once

#include <QString>
#include <QtGlobal>

namespace pv {

// What a long run of a report is doing.
enum class ReportStage {
    Reading,  // the rows, for the data beside the items: `done` rows read
    Counting, // the pages, for a footer that shows their number: `done` pages laid out
    Printing, // `done` pages printed of `total` (0 while not known)
};

// Watches a run of a report: told at each step, it may stop it.
class ReportProgress
{
public:
    virtual ~ReportProgress() = default;
    // False stops the run: it then ends with ReportCancelledText().
    virtual bool step(ReportStage stage, qint64 done, qint64 total) = 0;
};

// The error text of a run stopped on request.
QString ReportCancelledText();

} // namespace pv
