#pragma once

#include "app/IntegrityCheck.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QGroupBox;
class QTimer;

namespace pv {

// 0 = opening (welcome, integrity check); 1 = closing (farewell).
int& SplashMode();

// The welcome window, shown modally at opening and at closing.
class Presentation : public QDialog
{
    Q_OBJECT

public:
    explicit Presentation(const DatabaseHooks& hooks, QWidget* parent = nullptr);

    const IntegrityReport& report() const { return m_report; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onSequenceTick();
    void advanceAnimation(QLabel* label, bool opening, int* step);

    DatabaseHooks m_hooks;
    IntegrityReport m_report;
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

// Sets SplashMode and shows the welcome window modally; returns once it closed itself.
IntegrityReport ShowWelcome(int mode, const DatabaseHooks& hooks, QWidget* parent = nullptr);

} // namespace pv
