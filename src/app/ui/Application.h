#pragma once

class QApplication;

namespace pv {

// The program from launch to exit, on the current directory as data directory.
int RunApplication(QApplication& app);

} // namespace pv
