#pragma once

// The statement files of tests/fixtures/bank.

#include "TestSupport.h"

namespace banktest {

inline QString fixture(const char* name)
{
    return pvtest::fixturePath(QStringLiteral("bank/") + QLatin1String(name));
}

inline QByteArray fixtureBytes(const char* name)
{
    return pvtest::readBytes(fixture(name));
}

} // namespace banktest
