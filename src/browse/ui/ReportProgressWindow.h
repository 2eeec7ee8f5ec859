#pragma once

#include "browse/ReportProgress.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pv {

// What a long run of a report has done, and "Annuler" to stop it. The run
// goes on in the same thread and lets the window answer at each step.
class ReportProgressWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ReportProgressWindow(const QString& report, QWidget* parent = nullptr);

    void showStep(ReportStage stage, qint64 done, qint64 total);
    bool cancelled() const { return m_cancelled; }

protected:
    void reject() override; // Escape and the title bar's close stop the run too

private:
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_cancelled = false;
};

// Watches a run of a report: the window opens once the run has lasted
// Timings::reportProgress, with the normal pointer over it; the steps then
// let the program answer the user.
class ReportRunWatch : public ReportProgress
{
public:
    ReportRunWatch(const QString& report, QWidget* parent);
    ~ReportRunWatch() override;
    ReportRunWatch(const ReportRunWatch&) = delete;
    ReportRunWatch& operator=(const ReportRunWatch&) = delete;

    bool step(ReportStage stage, qint64 done, qint64 total) override;
    // The user stopped the run.
    bool cancelled() const { return m_cancelled; }
    // A new run begins (a preview's print or save): the window closes, the
    // delay starts again.
    void restart();

private:
    QString m_report;
    QPointer<QWidget> m_parent;
    QElapsedTimer m_started;
    QElapsedTimer m_lastEvents;
    std::unique_ptr<ReportProgressWindow> m_window;
    bool m_cancelled = false;
};

} // namespace pv
