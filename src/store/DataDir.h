#pragma once

#include <QString>

namespace pv {

// The data directory is the program's current directory: every data file is
// a bare name resolved in it.
namespace DataDir {

QString path();
// Full path of a bare file name in the data directory.
QString file(const QString& bareName);
// Makes `dir` the data directory (creating it when missing). False on failure.
bool use(const QString& dir);
// Default data directory when none is given: a folder in the user's home.
QString defaultPath();

} // namespace DataDir
} // namespace pv
