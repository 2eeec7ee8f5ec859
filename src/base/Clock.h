#pragma once

#include <QDate>
#include <QDateTime>

namespace pv {

// Today's date and time for the whole program. Tests fix it.
class Clock
{
public:
    static QDateTime now();
    static QDate today();

    static void setFixed(const QDateTime& when);
    static void reset();
};

} // namespace pv
