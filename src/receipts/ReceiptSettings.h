#pragma once

#include "base/Settings.h"
#include "receipts/ReceiptComputations.h"

namespace pv {

// The switches, rates and base of the receipt computation held by the settings.
FeeSettings FeeSettingsFrom(const Settings& settings);

} // namespace pv
