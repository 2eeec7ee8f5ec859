#pragma once

#include <QDialog>

class QTextBrowser;

namespace pv {

// The user guide "PV.HLP", shown beside the main window.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);
    void showContents();
    QString text() const;

private:
    QTextBrowser* m_browser = nullptr;
};

} // namespace pv
