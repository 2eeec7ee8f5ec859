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
    enum class Outcome {
        Acquired,
        InUse,         // a running copy on this computer holds it
        OtherComputer, // held in the name of another computer: the user may take it over
        Unusable,      // the folder or its lock file cannot be used
    };

    DataDirLock();
    // Takes the lock; a lock that cannot be read is stale and replaced. For any
    // other outcome *message says why in French (for OtherComputer, as the
    // question whether to take the folder over).
    Outcome acquire(QString* message);
    // The user confirmed that the other computer no longer uses the folder.
    bool takeOver(QString* message);
    // Once taken: the lock of an earlier run was still there, so that run did
    // not close the folder (a crash, a power cut, a drive pulled out).
    bool leftBehind() const { return m_leftBehind; }

private:
    bool removeLockFile();
    QString path() const;

    std::unique_ptr<QLockFile> m_lock;
    bool m_leftBehind = false;
};

} // namespace pv
