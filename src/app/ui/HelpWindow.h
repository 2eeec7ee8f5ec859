#pragma once

#include "app/HelpPages.h"

#include <QDialog>

class QTextBrowser;

namespace pv {

// The user guide, shown beside the main window: the contents page "PV.HLP"
// and one file a chapter (resources/help/<chapter>.html), each found like
// every delivered file (a copy in the data directory wins). Links between them
// are followed; "Précédent" goes back, "Sommaire" to the contents.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kContents = kHelpContents;

    explicit HelpWindow(QWidget* parent = nullptr);
    void showContents();
    // Shows a page of the guide by its bare name.
    void showPage(const QString& page);
    QString text() const;
    // The bare name of the page shown.
    QString page() const;

private:
    QTextBrowser* m_browser = nullptr;
};

// F1, in whatever window has the focus, opens the guide at the chapter of that
// window (the contents for a window no chapter describes), beside the window
// so that a modal window does not block it. Safe to call more than once.
void InstallHelpKey();
// The guide's window beside `window`, made when there is none yet.
HelpWindow* HelpWindowOf(QWidget* window);
// What F1 does in `window`.
HelpWindow* ShowHelpFor(QWidget* window);

} // namespace pv
