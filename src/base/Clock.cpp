/*
 * Keeps one fixed time for the whole process; while it is invalid, now() reads the system clock.
 */
#include "base/Clock.h"

namespace pv {

namespace {
QDateTime g_fixed;
}

QDateTime Clock::now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

void Clock::setFixed(const QDateTime& when)
{
    g_fixed = when;
}

void Clock::reset()
{
    g_fixed = QDateTime();
}

} // namespace pv
