#pragma once

#include <QString>

#include <optional>

namespace pv {

// State of the caps-lock and num-lock keys as the keyboard LEDs tell it
// (Linux exposes them under /sys/class/leds); nothing when the platform does not say.
struct LockKeys
{
    std::optional<bool> caps;
    std::optional<bool> num;
};

LockKeys ReadLockKeys(const QString& ledsDir = QStringLiteral("/sys/class/leds"));

} // namespace pv
