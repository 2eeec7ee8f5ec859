#pragma once

class QApplication;

namespace pv {

class DataDirLock;

// Takes the data directory for this run, asking before taking it over from
// another computer. False, after saying why, when the program must not go on.
bool AcquireDataDir(DataDirLock& lock);

// The program from launch to exit, on the current directory as data directory.
int RunApplication(QApplication& app);

} // namespace pv
