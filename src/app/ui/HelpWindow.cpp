/*
 * Shows the help pages in a small browser window and opens it on F1 from the other windows. An
 * application-wide event filter catches the key, finds the window concerned and picks the chapter
 * from that window's object name. Each window owns at most one help window as a direct child,
 * reused while it is open. Page texts come from HelpPageText through the browser's resource
 * loading, so followed links take the same path as pages opened by code.
 */
#include "app/ui/HelpWindow.h"

#include "app/HelpPages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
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
        // Pictures, style sheets and addresses with a scheme go to the standard loader; what
        // remains is a help page.
        if (type != QTextDocument::HtmlResource || !name.scheme().isEmpty())
            return QTextBrowser::loadResource(type, name);
        // Keeps the last part of the address only: `folder/page.htm` is looked up as `page.htm`.
        const QString page = name.fileName();
        if (const std::optional<QString> text = HelpPageText(page))
            return *text;
        // A missing page becomes a readable page of its own instead of an empty view. The name is
        // escaped because it is inserted into HTML.
        return QStringLiteral("<p>Le fichier d'aide %1 est introuvable.</p>")
            .arg(page.toHtmlEscaped());
    }
};

class HelpKey : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        // The key reaches the window system's window first, then the widget.
        auto* widget = qobject_cast<QWidget*>(watched);
        // A watched object that is not a widget has no window of its own to ask, so the active
        // window is taken instead.
        QWidget* window = widget ? widget->window() : QApplication::activeWindow();
        if (!window)
            return false;
        ShowHelpFor(window);
        // Consuming the key stops it from travelling on to the widget, where this filter would
        // handle the same press again.
        return true;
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
    // Keeps Enter from pressing one of these buttons, which a dialog would otherwise treat as
    // automatic defaults.
    for (QPushButton* b : {back, contents})
        b->setAutoDefault(false);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    // The browser's history drives the button, which starts disabled because there is no earlier
    // page yet.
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

// Needs an existing QApplication, which owns the filter. The static pointer makes further calls do
// nothing.
void InstallHelpKey()
{
    static HelpKey* key = nullptr;
    if (key)
        return;
    key = new HelpKey(qApp);
    qApp->installEventFilter(key);
}

HelpWindow* HelpWindowOf(QWidget* window)
{
    HelpWindow* help = window->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!help) {
        help = new HelpWindow(window);
        // Closing deletes the window, so the search above finds only one that is still alive and
        // the next request builds a new one.
        help->setAttribute(Qt::WA_DeleteOnClose);
    }
    return help;
}

HelpWindow* ShowHelpFor(QWidget* window)
{
    // F1 inside the help window leaves the current page as it is, instead of opening help on help.
    if (auto* help = qobject_cast<HelpWindow*>(window))
        return help;
    HelpWindow* help = HelpWindowOf(window);
    // The object name selects the chapter, so renaming a window's object, such as `Menufisc`, can
    // change the page it gets.
    help->showPage(HelpChapterOf(window->objectName()));
    return help;
}

QString HelpWindow::text() const
{
    return m_browser->toPlainText();
}

QString HelpWindow::page() const
{
    // Gives the bare file name of the current page, without folder or anchor.
    return m_browser->source().fileName();
}

} // namespace pv
