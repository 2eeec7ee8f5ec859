#pragma once

#include <QHash>
#include <QString>

namespace pv {

// The maintenance screens open at the moment, by form name: a screen opened
// from another one can go back to it instead of opening a second copy.
class OpenScreens
{
public:
    // Counts a screen as open for its own lifetime.
    class Entry
    {
    public:
        Entry(OpenScreens& screens, const QString& formName);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        OpenScreens& m_screens;
        QString m_formName;
    };

    bool isOpen(const QString& formName) const { return m_open.value(formName) > 0; }
    void clear() { m_open.clear(); }

private:
    QHash<QString, int> m_open;
};

} // namespace pv
