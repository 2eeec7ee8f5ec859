/*
 * Builds the frameless welcome dialog and runs it from its own timers. The constructor creates and
 * connects the widgets; the first show then picks what is visible for the mode and starts the
 * timers. In opening mode the first tick of the sequence timer runs the integrity check, stores
 * its report and turns the mode to closing, so that the second tick ends the dialog. A closing run
 * goes straight to that last tick. ShowWelcome wraps the whole run and hands the report back.
 */
#include "app/ui/WelcomeWindow.h"

#include "base/Timings.h"
#include "base/Version.h"
#include "base/ui/MessageService.h"
#include "base/ui/Pictures.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace pv {

WelcomeWindow::WelcomeWindow(Mode mode, const DatabaseHooks& hooks, PageCheck pages,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_mode(mode), m_hooks(hooks),
      m_pages(pages)
{
    setObjectName(QStringLiteral("Presentation"));
    setModal(true);
    setFixedSize(500, 330);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 22);

    auto* panel = new QLabel(QStringLiteral("   Pravelle     (%1 bits)").arg(kBuildBits), this);
    panel->setObjectName(QStringLiteral("Panel3D1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setAlignment(Qt::AlignCenter);
    panel->setStyleSheet(QStringLiteral("font: bold 16pt; color: #003a20; background: #d8e8d0;"));
    layout->addWidget(panel);

    auto* middle = new QHBoxLayout;
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setFixedSize(96, 96);
    middle->addWidget(m_image);

    auto* texts = new QVBoxLayout;
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("Label1"));
    m_welcome = new QLabel(QStringLiteral("Bienvenue !"), this);
    m_welcome->setObjectName(QStringLiteral("Label7"));
    m_farewell = new QLabel(QString::fromUtf8("Au revoir et à bientôt !"), this);
    m_farewell->setObjectName(QStringLiteral("Label6"));
    for (QLabel* l : {m_welcome, m_farewell})
        l->setStyleSheet(QStringLiteral("font: bold 13pt; color: #004a28;"));
    m_version->setStyleSheet(QStringLiteral("font: 10pt; color: #203020;"));
    texts->addWidget(m_version);
    texts->addWidget(m_welcome);
    texts->addWidget(m_farewell);
    middle->addLayout(texts, 1);

    m_openingAnim = new QLabel(this);
    m_openingAnim->setObjectName(QStringLiteral("AniButton1"));
    m_closingAnim = new QLabel(this);
    m_closingAnim->setObjectName(QStringLiteral("AniButton2"));
    // Both animations share one place; only one shows at a time.
    auto* animations = new QGridLayout;
    animations->addWidget(m_openingAnim, 0, 0);
    animations->addWidget(m_closingAnim, 0, 0);
    middle->addLayout(animations);
    layout->addLayout(middle, 1);

    m_frame = new QGroupBox(QString::fromUtf8("Vérification de l'intégrité des fichiers"), this);
    m_frame->setObjectName(QStringLiteral("Frame2"));
    auto* frameLayout = new QVBoxLayout(m_frame);
    m_progress = new QProgressBar(m_frame);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    frameLayout->addWidget(m_progress);
    layout->addWidget(m_frame);

    m_sequence = new QTimer(this);
    // "At least" 3, 2 and 5 seconds: a coarse timer may fire early.
    m_sequence->setTimerType(Qt::PreciseTimer);
    m_sequence->setObjectName(QStringLiteral("Timer1"));
    connect(m_sequence, &QTimer::timeout, this, &WelcomeWindow::onSequenceTick);
    m_openingTimer = new QTimer(this);
    m_openingTimer->setObjectName(QStringLiteral("Timer2"));
    connect(m_openingTimer, &QTimer::timeout, this,
            [this] { advanceAnimation(m_openingAnim, true, &m_openingStep); });
    m_closingTimer = new QTimer(this);
    m_closingTimer->setObjectName(QStringLiteral("Timer3"));
    connect(m_closingTimer, &QTimer::timeout, this,
            [this] { advanceAnimation(m_closingAnim, false, &m_closingStep); });
}

// Moves on before drawing, because showEvent has already drawn frame 0. The count wraps: with 4
// frames the steps go 1, 2, 3, 0. The frame count must not be zero, as it is the divisor.
void WelcomeWindow::advanceAnimation(QLabel* label, bool opening, int* step)
{
    *step = (*step + 1) % Pictures::animationFrameCount();
    label->setPixmap(Pictures::animationFrame(opening, *step, 96, devicePixelRatioF()));
}

void WelcomeWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can receive several show events. A second pass would restart the timers and push a
    // second wait cursor that the last tick would not take off.
    if (m_started)
        return;
    m_started = true;
    const Timings& t = Timings::current();
    const bool opening = m_mode == Mode::Opening;
    m_version->setText(versionLabel());
    // Drawn now that the screen, and so its pixel ratio, is known.
    m_image->setPixmap(Pictures::programPicture(96, devicePixelRatioF()));
    m_welcome->setVisible(opening);
    m_farewell->setVisible(!opening);
    m_openingAnim->setVisible(opening);
    m_closingAnim->setVisible(!opening);
    m_openingAnim->setPixmap(Pictures::animationFrame(true, 0, 96, devicePixelRatioF()));
    m_closingAnim->setPixmap(Pictures::animationFrame(false, 0, 96, devicePixelRatioF()));
    m_frame->setVisible(opening);
    m_progress->setVisible(opening);
    if (opening) {
        // Override cursors form a stack: this one stays until the last tick of onSequenceTick pops
        // it.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A provisional range, so that the bar stands at 0 during the wait; the first tick
        // replaces the maximum by the number of items to check.
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
        m_openingTimer->start(t.openingAnimationStep);
        m_sequence->start(t.welcomeBeforeCheck);
    } else {
        m_closingTimer->start(t.closingAnimationStep);
        m_sequence->start(t.farewell);
    }
}

void WelcomeWindow::onSequenceTick()
{
    // A QTimer repeats until stopped. Left running, it could fire again inside a nested event
    // loop, such as that of a message box, and enter this method a second time.
    m_sequence->stop();
    // Opening: the first tick runs the check, which ends the opening mode.
    if (m_mode == Mode::Opening) {
        // With the maximum at the item count, one step of the bar stands for one call of the
        // progress callback.
        m_progress->setMaximum(IntegrityItemCount());
        m_report = CheckFileIntegrity(
            [this] {
                m_progress->setValue(m_progress->value() + 1);
                // The check runs on the interface thread without going back to the event loop, so
                // a plain update would stay queued; repaint draws the bar at once.
                m_progress->repaint();
            },
            m_hooks, m_pages);
        // Sends the next tick to the closing steps below. The opening texts stay on screen, since
        // visibility is set in showEvent alone.
        m_mode = Mode::Closing;
        if (!m_report.unusable.isEmpty()) {
            // The wait cursor is lifted while the user reads the message, then pushed again so
            // that the last tick finds the one it has to pop.
            QApplication::restoreOverrideCursor();
            MessageService::exclamation(this, m_report.message());
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        // Started after the message is dismissed, so the time spent reading it is not taken from
        // this delay.
        m_sequence->start(Timings::current().welcomeAfterCheck);
        return;
    }
    // Last tick of either run.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    m_openingTimer->stop();
    m_closingTimer->stop();
    // Closing goes through accept() because reject() is overridden to do nothing.
    accept();
}

void WelcomeWindow::reject()
{
    // Closed early, the opening run would skip the check of the data files.
}

void WelcomeWindow::paintEvent(QPaintEvent*)
{
    // The thick coloured border around the window.
    QPainter p(this);
    // The border is what the inner shape leaves uncovered: 12 pixels on each side, so 476 by 306
    // of the 500 by 330 are repainted. The layout margin of 22 keeps the widgets inside it.
    p.fillRect(rect(), QColor(0, 90, 50));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 242, 228));
    p.drawRoundedRect(rect().adjusted(12, 12, -12, -12), 12, 12);
}

IntegrityReport ShowWelcome(WelcomeWindow::Mode mode, const DatabaseHooks& hooks, PageCheck pages,
                            QWidget* parent)
{
    WelcomeWindow window(mode, hooks, pages, parent);
    // Blocks until the last tick accepts the dialog. The report is copied out before the window is
    // destroyed; after a closing run it is still the default one, as no check took place.
    window.exec();
    return window.report();
}

} // namespace pv
