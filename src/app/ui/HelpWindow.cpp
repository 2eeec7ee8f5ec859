#include "app/ui/HelpWindow.h"

#include "base/Resources.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace pv {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Aide de Pravelle"));
    setModal(false);
    resize(760, 620);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpText"));
    m_browser->setOpenLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
}

void HelpWindow::showContents()
{
    const QString path = DeliveredFile(QStringLiteral("help"), QStringLiteral("PV.HLP"));
    QFile f(path);
    if (!path.isEmpty() && f.open(QIODevice::ReadOnly))
        m_browser->setHtml(QString::fromUtf8(f.readAll()));
    else
        m_browser->setHtml(QStringLiteral("<p>Le fichier d'aide PV.HLP est introuvable.</p>"));
    m_browser->scrollToAnchor(QStringLiteral("sommaire"));
    show();
    raise();
    activateWindow();
}

QString HelpWindow::text() const
{
    return m_browser->toPlainText();
}

} // namespace pv
