#include "app/ui/HelpWindow.h"

#include "base/Resources.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace pv {

namespace {

// Pages are looked up by bare name among the delivered help files.
class HelpBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::HtmlResource || !name.scheme().isEmpty())
            return QTextBrowser::loadResource(type, name);
        const QString page = name.fileName();
        const QString path = DeliveredFile(QStringLiteral("help"), page);
        QFile f(path);
        if (!path.isEmpty() && f.open(QIODevice::ReadOnly))
            return QString::fromUtf8(f.readAll());
        return QStringLiteral("<p>Le fichier d'aide %1 est introuvable.</p>")
            .arg(page.toHtmlEscaped());
    }
};

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Aide de Pravelle"));
    setModal(false);
    resize(760, 620);
    m_browser = new HelpBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpText"));
    m_browser->setOpenLinks(true);

    auto* back = new QPushButton(QStringLiteral("Précédent"), this);
    back->setObjectName(QStringLiteral("helpBack"));
    back->setEnabled(false);
    auto* contents = new QPushButton(QStringLiteral("Sommaire"), this);
    contents->setObjectName(QStringLiteral("helpContents"));
    for (QPushButton* b : {back, contents})
        b->setAutoDefault(false);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(contents, &QPushButton::clicked, this,
            [this] { m_browser->setSource(QUrl(kContents)); });

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 6, 6, 0);
    buttons->addWidget(back);
    buttons->addWidget(contents);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
}

void HelpWindow::showContents()
{
    showPage(kContents);
}

void HelpWindow::showPage(const QString& page)
{
    m_browser->setSource(QUrl(page));
    show();
    raise();
    activateWindow();
}

QString HelpWindow::text() const
{
    return m_browser->toPlainText();
}

QString HelpWindow::page() const
{
    return m_browser->source().fileName();
}

} // namespace pv
