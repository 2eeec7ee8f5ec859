#pragma once

#include <QString>

namespace pv {

// Path of a file delivered with the program (reports, help, pictures), looked
// up by bare name: a copy in the data directory wins, then the installed files.
// `folder` is the delivery folder ("reports", "help"); names match without
// regard to case. Empty when not found or when the name holds a path.
QString DeliveredFile(const QString& folder, const QString& bareName);

} // namespace pv
