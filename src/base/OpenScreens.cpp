#include "base/OpenScreens.h"

namespace pv {

OpenScreens::Entry::Entry(OpenScreens& screens, const QString& formName)
    : m_screens(screens), m_formName(formName)
{
    ++m_screens.m_open[m_formName];
}

OpenScreens::Entry::~Entry()
{
    // A registry cleared meanwhile (a test's reset) has nothing left to count down.
    const auto it = m_screens.m_open.find(m_formName);
    if (it != m_screens.m_open.end() && --it.value() <= 0)
        m_screens.m_open.erase(it);
}

} // namespace pv
