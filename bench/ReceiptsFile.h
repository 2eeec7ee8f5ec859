#pragma once

// A RECETTES.MDB in the current layout, its receipts written straight
// through SQLite (the fill is never what a benchmark measures).

namespace pvbench {

// Creates RECETTES.MDB in the data directory with `rows` receipts; the
// cleunik keys run from 1 to `rows`.
bool FillReceipts(int rows);

} // namespace pvbench
