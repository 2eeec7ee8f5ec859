#pragma once

#include <QString>

namespace pv {

// Lot whose tenancy history the tenancy screen edits: the 4-character lot code
// followed by the lot's address text. Set by whoever opens that screen.
inline QString CurrentLotLine;

// Whole owner record line of the owner whose special fee rate is edited.
inline QString RateOwnerLine;

} // namespace pv
