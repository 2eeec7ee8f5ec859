/*
 * Shows the progress of a long report run and lets the user stop it. The code doing the work calls
 * ReportRunWatch::step regularly; the watch opens the window once the run has lasted long enough,
 * refreshes it at intervals and returns false after "Annuler". The window only notes the request,
 * and the run ends when its code obeys that answer. Everything happens on the calling thread, so
 * the button answers only as often as step is called.
 */
#include "browse/ui/ReportProgressWindow.h"

#include "base/Timings.h"
#include "base/ui/WindowFit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace pv {

namespace {

QString count(qint64 n)
{
    return QLocale().toString(n);
}

} // namespace

ReportProgressWindow::ReportProgressWindow(const QString& report, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("impression"));
    setWindowTitle(QStringLiteral("Impression en cours - %1").arg(report));
    // The title bar gets no close button; "Annuler" and the Escape key both lead to reject().
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("Label1"));
    m_text->setMinimumWidth(340);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    // A range from 0 to 0 makes the bar show activity without a position.
    m_bar->setRange(0, 0);
    m_cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    m_cancel->setObjectName(QStringLiteral("Command1"));
    m_cancel->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &ReportProgressWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    KeepTitleWhole(this);
}

void ReportProgressWindow::showStep(ReportStage stage, qint64 done, qint64 total)
{
    // Keeps a late step from replacing the text that reject() put up.
    if (m_cancelled)
        return;
    switch (stage) {
    case ReportStage::Reading:
        m_text->setText(QString::fromUtf8("Lecture des données : %1 lignes lues").arg(count(done)));
        break;
    case ReportStage::Counting:
        m_text->setText(QString::fromUtf8("Mise en page : %1 pages").arg(count(done)));
        break;
    case ReportStage::Printing:
        m_text->setText(
            total > 0
                ? QString::fromUtf8("Impression : page %1 sur %2").arg(count(done), count(total))
                : QString::fromUtf8("Impression : page %1").arg(count(done)));
        break;
    }
    // A bar that moves only once the end is known.
    if (stage == ReportStage::Printing && total > 0 && total <= INT_MAX) {
        m_bar->setRange(0, int(total));
        m_bar->setValue(int(std::min(done, total)));
    } else {
        m_bar->setRange(0, 0);
    }
}

// Does not call QDialog::reject, so the window stays visible while the run winds down; the watch
// closes it. A second call changes nothing.
void ReportProgressWindow::reject()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_cancel->setEnabled(false);
    m_text->setText(QString::fromUtf8("Arrêt de l'impression..."));
}

ReportRunWatch::ReportRunWatch(const QString& report, QWidget* parent)
    : m_report(report), m_parent(parent)
{
    m_started.start();
}

ReportRunWatch::~ReportRunWatch()
{
    restart();
}

void ReportRunWatch::restart()
{
    // The cursor is restored only if step() opened a window and so pushed one; otherwise the
    // caller's cursor would be popped.
    if (m_window) {
        m_window.reset();
        QApplication::restoreOverrideCursor();
    }
    m_cancelled = false;
    m_lastEvents.invalidate();
    m_started.start();
}

// Returns whether the run may go on. After a stop it keeps answering false until restart().
bool ReportRunWatch::step(ReportStage stage, qint64 done, qint64 total)
{
    if (m_cancelled)
        return false;
    // Short runs end before the delay and never show a window.
    if (!m_window) {
        if (m_started.elapsed() < Timings::current().reportProgress)
            return true;
        m_window = std::make_unique<ReportProgressWindow>(m_report, m_parent);
        // The hourglass of the caller would hide that the button answers.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        m_window->showStep(stage, done, total);
        m_window->show();
    } else if (m_lastEvents.isValid() &&
               !m_lastEvents.hasExpired(Timings::current().reportProgressEvents)) {
        return true;
    }
    // Reached at once for a new window, whose event timer is not valid yet, then at most once per
    // interval: with 100 ms, a step 40 ms after the last refresh returns early above.
    m_window->showStep(stage, done, total);
    // Delivers the click on "Annuler" and repaints the window; without it the program would look
    // frozen during the run.
    QApplication::processEvents();
    m_lastEvents.start();
    m_cancelled = m_window->cancelled();
    return !m_cancelled;
}

} // namespace pv
