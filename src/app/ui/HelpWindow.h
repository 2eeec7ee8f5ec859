#pragma once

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
    static inline const QString kContents = QStringLiteral("PV.HLP");

    explicit HelpWindow(QWidget* parent = nullptr);
    void showContents();
    // A page by bare name ("historique.html").
    void showPage(const QString& page);
    QString text() const;
    // The bare name of the page shown.
    QString page() const;

private:
    QTextBrowser* m_browser = nullptr;
};

} // namespace pv
