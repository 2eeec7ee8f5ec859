#pragma once

#include <QApplication>
#include <QCursor>

namespace pv {

// Hourglass for the life of the guard; the normal pointer comes back on every path.
class PointerGuard
{
public:
    PointerGuard() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~PointerGuard() { release(); }
    PointerGuard(const PointerGuard&) = delete;
    PointerGuard& operator=(const PointerGuard&) = delete;

    void release()
    {
        if (m_active) {
            QApplication::restoreOverrideCursor();
            m_active = false;
        }
    }

private:
    bool m_active = true;
};

} // namespace pv
