#pragma once

#include <QDate>
#include <QDateTime>

namespace pv {

// Today's date and time for the whole program: every Clock reads the same
// time, the system's unless a test fixed it.
class Clock
{
public:
    static QDateTime now();
    static QDate today();

    static void setFixed(const QDateTime& when);
    static void reset();
};

} // namespace pv
