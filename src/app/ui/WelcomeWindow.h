#pragma once

#include "app/IntegrityCheck.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QGroupBox;
class QTimer;

namespace pv {

// The welcome window, shown modally at opening and at closing.
class WelcomeWindow : public QDialog
{
    Q_OBJECT

public:
    enum class Mode {
        Opening, // welcome and integrity check; the check turns the window to Closing
        Closing, // farewell
    };

    // `pages`: when the opening check reads every page of the databases.
    WelcomeWindow(Mode mode, const DatabaseHooks& hooks, PageCheck pages = PageCheck::Daily,
                  QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    const IntegrityReport& report() const { return m_report; }

public slots:
    // Escape and the close box do nothing: only the window's own timer closes it.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onSequenceTick();
    void advanceAnimation(QLabel* label, bool opening, int* step);

    Mode m_mode;
    DatabaseHooks m_hooks;
    PageCheck m_pages;
    IntegrityReport m_report;
    QLabel* m_image = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_welcome = nullptr;
    QLabel* m_farewell = nullptr;
    QLabel* m_openingAnim = nullptr;
    QLabel* m_closingAnim = nullptr;
    QGroupBox* m_frame = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_sequence = nullptr;
    QTimer* m_openingTimer = nullptr;
    QTimer* m_closingTimer = nullptr;
    int m_openingStep = 0;
    int m_closingStep = 0;
    bool m_started = false;
};

// Shows the welcome window modally; returns once it closed itself.
IntegrityReport ShowWelcome(WelcomeWindow::Mode mode, const DatabaseHooks& hooks,
                            PageCheck pages = PageCheck::Daily, QWidget* parent = nullptr);

} // namespace pv
