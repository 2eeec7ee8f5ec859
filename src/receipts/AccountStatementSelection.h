#pragma once

// Which tenant account lines the printed statements of accounts take.

#include <QString>

#include <optional>

namespace pv {

// The unmatched lines of every account: "{journal.POINTAGE} = 0"; of the
// accounts of one lot: "{journal.CODE} = 'code' And {journal.POINTAGE} = 0",
// the code as stored.
QString UnmatchedLinesFormula(const std::optional<QString>& lotCode = std::nullopt);

} // namespace pv
