#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace pv {

// Keeps a second copy of the program off a data directory in use: two copies
// would rewrite the same files and lose data. The lock goes with the process,
// at exit or after a crash.
class DataDirLock
{
public:
    DataDirLock();
    // False when another running copy holds the directory; *message says so in French.
    bool tryAcquire(QString* message);

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace pv
