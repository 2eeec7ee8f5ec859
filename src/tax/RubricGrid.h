#pragma once

// The grid of rubrics delivered with the program: a FONCIER.TXT that follows
// the French annual return for property income, line by line.

#include <QString>

namespace pv {

// Path of the delivered FONCIER.TXT (the installed copies only, never the
// data directory's); empty when it cannot be found.
QString DeliveredRubricGridPath();

// Puts the delivered grid in the data directory when FONCIER.TXT is absent
// or empty (0 bytes, as the start-up check creates a missing file). A file
// with any content is the user's and is never touched. *installed tells
// whether the grid was written. False, with a French reason, when it could
// not be (the file is then left as it was).
bool InstallRubricGrid(bool* installed, QString* error);

} // namespace pv
