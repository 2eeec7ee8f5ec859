#pragma once

// SIGTERM (a logout, a shutdown, `kill`) and SIGHUP (the terminal or the
// session gone) as a Qt signal, so that the program ends as by "Quitter"
// instead of dying with PV.LCK left behind. The handlers only write the
// signal's number into a socket pair; the event loop reads it.

#include <QObject>

class QSocketNotifier;

namespace pv {

class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers of SIGTERM and SIGHUP for the process; the
    // previous ones come back when the object goes. One at a time.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    bool installed() const { return m_installed; }

signals:
    // In the event loop, once for each signal received.
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};

} // namespace pv
