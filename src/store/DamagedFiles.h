#pragma once

// The database files known to be damaged in this run. Writing into a damaged
// file can only spread the damage and bury what is still readable: every
// connection refuses to commit into one. A file stays known as damaged until
// a check of its pages finds it sound, or another file takes its name (a
// backup put back).

#include <QString>

#include <sqlite3.h>

namespace pv {

void NoteDamagedFile(const QString& path);
void NoteSoundFile(const QString& path);
bool IsKnownDamaged(const QString& path);

// From now on every commit of `db` that writes into a file known damaged
// fails, with SQLITE_CONSTRAINT_COMMITHOOK; the attached files count too.
void RefuseCommitsIntoDamagedFiles(sqlite3* db);

} // namespace pv
