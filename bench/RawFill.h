#pragma once

// A fresh RECETTES.MDB in the current layout filled straight through SQLite:
// what a benchmark measures never includes its fill.

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace pvbench {

// RECETTES.MDB of the data directory opened straight through SQLite with
// `flags`; null when it cannot be.
sqlite3* OpenRecettes(int flags);

// Writes `rows` rows with the prepared `insert` into the open `db`, `bind`
// giving the values of row i, in one transaction.
bool InsertRows(sqlite3* db, const char* insert, int rows,
                const std::function<void(sqlite3_stmt*, int)>& bind);

// Creates RECETTES.MDB in the data directory, in the current layout.
bool CreateRecettes();

// Writes `rows` rows into RECETTES.MDB with the prepared `insert`, `bind`
// giving the values of row i, in one transaction, synced: no commit a
// benchmark measures waits for the fill to reach the disk.
bool AddRows(const char* insert, int rows, const std::function<void(sqlite3_stmt*, int)>& bind);

// CreateRecettes, then AddRows.
bool FillRecettes(const char* insert, int rows,
                  const std::function<void(sqlite3_stmt*, int)>& bind);

} // namespace pvbench
