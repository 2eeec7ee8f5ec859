#pragma once

#include <QString>

namespace pv {

// Path of a file delivered with the program (reports, help, pictures), looked
// up by bare name: a copy in the data directory wins, then the installed files.
// `folder` is the delivery folder ("reports", "help"). Empty when not found.
QString DeliveredFile(const QString& folder, const QString& bareName);

} // namespace pv
