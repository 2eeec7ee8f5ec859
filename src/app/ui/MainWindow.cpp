/*
 * Builds the main window from the command table and carries a run from StartUp through the
 * commands to ShutDown. Buttons and menu items call a handler with the window, and the handlers
 * share the state in m_ctx, above all the selection, which selectionCommand renews and the entry,
 * grid, print and archive commands read. The build methods must all have run before StartUp,
 * because later methods find buttons and actions by object name. ShutDown can be reached by
 * several ways out, and a flag makes it act once.
 */
#include "app/ui/MainWindow.h"

#include "app/LockKeys.h"
#include "app/ui/Commands.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/WelcomeWindow.h"
#include "base/Resources.h"
#include "base/Version.h"
#include "base/ui/MessageService.h"
#include "base/ui/Pictures.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/WindowFit.h"
#include "browse/ui/BrowseWindows.h"
#include "receipts/ui/ReceiptWindows.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"
#include "tax/RubricGrid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace pv {

namespace {

// 1 twip = 1/1440 inch; at 96 dpi, 15 twips a pixel.
constexpr int twips(int t)
{
    return t / 15;
}

// The client area: dark green with a background picture.
class ClientArea : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The picture is made for the current size and kept, so a plain repaint only copies it. Sizes
    // are compared in device-independent units: at a pixel ratio of 2, a pixmap of 1600 by 1200
    // pixels counts as 800 by 600 and matches a widget of that size.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (m_cache.deviceIndependentSize() != QSizeF(size()) ||
            m_cache.devicePixelRatio() != devicePixelRatioF())
            m_cache = Pictures::background(size(), devicePixelRatioF());
        p.drawPixmap(0, 0, m_cache);
    }

private:
    // Null at first, so its size differs from the widget's and the first paint fills it.
    QPixmap m_cache;
};

QLabel* warningPicture(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    return l;
}

QLabel* warningText(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("color: #ffe070; font: bold 12pt;"));
    return l;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), m_hooks(EntryDatabaseHooks())
{
    // Comes before the build methods, which load their icons from the resources.
    InitResources();
    InstallHelpKey();
    InstallWindowFit();
    setObjectName(QStringLiteral("princ"));
    setWindowTitle(kProgramTitle);
    // Both fill m_ctx before any command can open a screen that uses these pointers.
    HandScreenWindows(m_ctx);
    HandScreenPanels(m_ctx);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(8.25);
    setFont(f);
    // Has to come before buildButtonBar, which makes its panel a child of m_client and inserts it
    // into the layout created here.
    buildClientArea();
    buildButtonBar();
    buildMenus();
    buildStatusBar();
    resize(1024, 720);
}

void MainWindow::buildButtonBar()
{
    auto* frame = new QFrame(m_client);
    m_panel = frame;
    m_panel->setObjectName(QStringLiteral("Panel3D1"));
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panel->setAutoFillBackground(true);
    // 735 twips make 49 pixels. The buttons below, 550 twips, are cut down to 36 pixels and fit
    // between the margins.
    m_panel->setFixedHeight(twips(735));
    // Without tracking, Qt reports moves only while a mouse button is held; eventFilter needs them
    // over the bare panel to hide the captions.
    m_panel->setMouseTracking(true);
    m_panel->installEventFilter(this);
    auto* bar = new QHBoxLayout(m_panel);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(3);

    // Collects pointers to the rows and sorts them by position, so the order of the bar is
    // independent of the menu order: MNU_QUITTER is the last item of its menu, yet position 1
    // makes its button the leftmost.
    std::vector<const Command*> buttons;
    for (const Command& c : CommandTable())
        if (c.button.position > 0)
            buttons.push_back(&c);
    std::sort(buttons.begin(), buttons.end(), [](const Command* a, const Command* b) {
        return a->button.position < b->button.position;
    });
    for (const Command* c : buttons) {
        const BarButton& b = c->button;
        auto* button = new QToolButton(m_panel);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(Pictures::buttonIcon(QLatin1String(b.picture)));
        button->setIconSize(QSize(28, 28));
        button->setFixedSize(twips(550), twips(550));
        button->setAutoRaise(false);
        button->installEventFilter(this);
        button->setAccessibleName(QString::fromUtf8(b.caption));
        // The entry commands wait for a selection; a window not built yet is disabled.
        button->setHidden(c->availability == Availability::BySelection);
        button->setEnabled(c->handler != nullptr);
        if (const CommandHandler handler = c->handler)
            connect(button, &QToolButton::clicked, this, [this, handler] {
                // The handler may stay in a modal window for a long time; the caption would remain
                // on screen meanwhile.
                HideOtherCaptions(nullptr);
                handler(*this);
            });
        bar->addWidget(button);

        // A child of the main window, not of the panel, which would clip it: the caption is drawn
        // below the bar.
        auto* caption = new QLabel(QString::fromUtf8(b.caption), this);
        caption->setObjectName(QString::fromLatin1(b.label));
        caption->setStyleSheet(QStringLiteral(
            "background: #ffffe1; color: black; border: 1px solid black; padding: 1px 3px;"
            "font-weight: normal;"));
        caption->adjustSize();
        caption->hide();
        // This entry is also what marks a button as one of the bar: eventFilter gives no caption
        // or Enter key handling to a tool button without it.
        m_captions.insert(button, caption);
    }
    bar->addStretch();
    // Index 0 puts the bar above the stretches and warnings already in the layout. The cast holds
    // because buildClientArea gives m_client a QVBoxLayout.
    static_cast<QVBoxLayout*>(m_client->layout())->insertWidget(0, m_panel);
}

void MainWindow::buildMenus()
{
    QHash<QString, QMenu*> menus;
    for (const Command& c : CommandTable()) {
        auto* action = new QAction(QString::fromUtf8(c.text), this);
        action->setObjectName(QString::fromLatin1(c.item));
        // Commands that depend on the selection start disabled even with a handler;
        // showSelectionCommands enables them later.
        action->setEnabled(c.handler != nullptr && c.availability == Availability::Always);
        action->setVisible(c.availability != Availability::Never);
        if (const CommandHandler handler = c.handler)
            connect(action, &QAction::triggered, this, [this, handler] { handler(*this); });
        // A row without a menu becomes an item of the menu bar itself, placed between the menus of
        // the rows before and after it.
        if (!c.menu) {
            menuBar()->addAction(action);
            continue;
        }
        // A reference into the hash: a new name inserts a null entry, which the assignment below
        // fills. A menu is thus created at its first command, so the order of the menu bar follows
        // kCommands and not kMenus.
        QMenu*& menu = menus[QString::fromLatin1(c.menu)];
        if (!menu) {
            for (const Menu& m : MenuTable())
                if (qstrcmp(m.name, c.menu) == 0)
                    menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
            // Relies on c.menu being one of the names in kMenus; a row with another name would
            // leave the pointer null here.
            menu->setObjectName(QString::fromLatin1(c.menu));
        }
        if (c.separatorBefore)
            menu->addSeparator();
        menu->addAction(action);
    }
}

void MainWindow::buildClientArea()
{
    m_client = new ClientArea(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    // Lets the filter see plain pointer moves over the client area, which hide the caption of the
    // button just left.
    m_client->setMouseTracking(true);
    m_client->installEventFilter(this);
    setCentralWidget(m_client);
    auto* layout = new QVBoxLayout(m_client);
    layout->setContentsMargins(0, 0, 0, 0);
    // The button bar goes first: buildButtonBar inserts it.

    auto* warnings = new QWidget(m_client);
    // Pointer moves over the warnings belong to the client area (hover captions).
    warnings->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* grid = new QVBoxLayout(warnings);
    m_residenceWarningPicture = warningPicture(warnings, "Picture1");
    m_residenceWarning =
        warningText(warnings, "Label12", QString::fromUtf8("Aucune résidence n'a été créée"));
    m_tenantWarningPicture = warningPicture(warnings, "Picture2");
    m_tenantWarning =
        warningText(warnings, "Label13", QString::fromUtf8("Aucun locataire n'a été créé"));
    for (auto [pic, text] : {std::pair{m_residenceWarningPicture, m_residenceWarning},
                             std::pair{m_tenantWarningPicture, m_tenantWarning}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(pic);
        row->addWidget(text);
        row->addStretch();
        grid->addLayout(row);
        // Both stay hidden until RunDataChecks finds the matching file empty.
        pic->hide();
        text->hide();
    }
    // The stretches of 1 above and 2 below share the free height: of 300 spare pixels, 100 go
    // above the warnings and 200 below.
    layout->addStretch(1);
    layout->addWidget(warnings);
    layout->addStretch(2);
}

void MainWindow::buildStatusBar()
{
    auto* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    auto panel = [status](const char* name, int width) {
        auto* l = new QLabel(status);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(width);
        l->setStyleSheet(QStringLiteral("font-weight: normal; padding: 0 4px;"));
        // The sixth character of the name is the panel's number, so a name needs at least six:
        // "Panel1" gets stretch 1 and takes the spare width, the others keep their own.
        status->addPermanentWidget(l, name[5] == '1' ? 1 : 0);
        return l;
    };
    m_statusSelection = panel("Panel1", twips(8819));
    m_statusCaps = panel("Panel2", 50);
    m_statusCaps->setText(QStringLiteral("CAPS"));
    m_statusCaps->setAlignment(Qt::AlignCenter);
    m_statusNum = panel("Panel3", 50);
    m_statusNum->setText(QStringLiteral("NUM"));
    m_statusNum->setAlignment(Qt::AlignCenter);
    m_statusDate = panel("Panel4", 90);
    m_statusTime = panel("Panel5", 70);
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &MainWindow::updateClock);
    // The time is shown in minutes only, but the same tick also refreshes the CAPS and NUM
    // indicators, which have to follow the keyboard quickly.
    m_clock->start(1000);
    // Fills the panels at once instead of after the first second.
    updateClock();
}

void MainWindow::updateClock()
{
    const QDateTime now = m_ctx.clock.now();
    m_statusDate->setText(now.date().toString(QStringLiteral("dd/MM/yyyy")));
    m_statusTime->setText(now.time().toString(QStringLiteral("HH:mm")));
    // A key known to be off is greyed; unknown state shows the plain indicator.
    const LockKeys keys = ReadLockKeys();
    m_statusCaps->setEnabled(keys.caps.value_or(true));
    m_statusNum->setEnabled(keys.num.value_or(true));
}

// The order matters: the files are checked first, the settings are loaded before anything that
// reads them, and the reminder comes last. A signal may arrive while one of these windows is open,
// so RunApplication tests terminating() after this returns.
void MainWindow::StartUp(bool lastRunUnclosed)
{
    setWindowTitle(kProgramTitle);
    setWindowState(windowState() | Qt::WindowMaximized);
    m_report = ShowWelcome(WelcomeWindow::Mode::Opening, m_hooks,
                           lastRunUnclosed ? PageCheck::Always : PageCheck::Daily, nullptr);
    // A new user can print a declaration on the first day.
    bool gridInstalled = false;
    QString gridError;
    // A failure is reported but does not stop the start.
    if (!InstallRubricGrid(&gridInstalled, &gridError))
        MessageService::exclamation(this, gridError);
    LoadSettings(m_ctx.settings);
    // Reads the backup method from the settings, so it has to follow LoadSettings.
    updateBackupCommand();
    m_ctx.selection.selectedDatabase.clear();
    showSelectionCommands(false, false, false, false);
    RunDataChecks();
    RemindPendingTasks(this, m_ctx, ProgramOtherTasks(m_ctx));
    m_ctx.explorerTenant.clear();
}

// Looks only at whether the two files have any line, not at what the lines say. It runs at the
// start, after the windows launched through opensThenChecks and after a restore, so it must be
// able to both show and hide the warnings.
void MainWindow::RunDataChecks()
{
    const bool residences = !ReadLines(RefFile::Lots).isEmpty();
    if (!residences)
        QApplication::beep();
    m_residenceWarningPicture->setVisible(!residences);
    m_residenceWarning->setVisible(!residences);
    // The lookups by name are not tested for null: the names must match the rows of kCommands.
    // Without a residence the menu item is greyed while the button disappears.
    findChild<QAction*>(QStringLiteral("MNU_OUV"))->setEnabled(residences);
    findChild<QToolButton*>(QStringLiteral("Command3D1"))->setVisible(residences);

    const bool tenants = !ReadLines(RefFile::Tenancies).isEmpty();
    m_tenantWarningPicture->setVisible(!tenants);
    m_tenantWarning->setVisible(!tenants);
}

// Reached from exitCommand, closeEvent, terminateBySignal and RunApplication, in some runs from
// two of them; the first call does the work and the later ones return at once.
void MainWindow::ShutDown()
{
    if (m_shutDownDone)
        return;
    // Set before the work, not after it: the messages and windows below process events, and a
    // close or a signal arriving then would otherwise start a second shutdown.
    m_shutDownDone = true;
    QString error;
    // A failed save is reported, and the shutdown goes on.
    if (!WriteAllSettings(m_ctx.settings, &error))
        MessageService::exclamation(
            this, QString::fromUtf8("Les paramètres n'ont pas pu être enregistrés.\r\n\r\n") +
                      error +
                      QString::fromUtf8("\r\n\r\nPV.INI garde ses valeurs précédentes : vérifiez "
                                        "que le fichier n'est pas en lecture seule et qu'il reste "
                                        "de la place sur le disque."));
    if (m_terminating)
        return; // no one to answer the backup window nor to see the farewell
    if (m_ctx.settings.sauvAuto)
        if (const BackupOpener backup = BackupWindow())
            backup(this, m_ctx);
    ShowWelcome(WelcomeWindow::Mode::Closing, m_hooks, PageCheck::Daily, nullptr);
}

// Returns at once and leaves the work to a timer. The code that opened a modal window can only go
// on once its nested event loop has ended, which could not happen if this method waited for it.
void MainWindow::terminateBySignal()
{
    if (m_terminating)
        return; // a second signal while the first is handled
    // Has to be set before ShutDown runs, which reads it to leave out the backup and the farewell.
    m_terminating = true;
    MessageService::setUnattended(true);
    // One open window a turn, the topmost first: each closes as by its close
    // box, its code then goes on (a grid reloads...) until no window is left.
    // A window that will not close (a save refused) is hidden after a while.
    auto* closing = new QTimer(this);
    // With an interval of 0 the timer fires each time the event loop has no other event to
    // process.
    closing->setInterval(0);
    // Shared, because the count must last from one tick to the next, after this method has
    // returned, and a lambda's plain copies are constant.
    auto tries = std::make_shared<int>(0);
    // The QPointer becomes null when its window is deleted, so a new window created at the same
    // address is not taken for the old one.
    auto last = std::make_shared<QPointer<QWidget>>();
    connect(closing, &QTimer::timeout, this, [this, closing, tries, last] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            *tries = *last == modal ? *tries + 1 : 0;
            *last = modal;
            // The count starts again at 0 when another window is on top. One that stays is asked
            // to close on its first 101 ticks, with counts 0 to 100, and hidden on the 102nd.
            if (*tries > 100)
                modal->hide();
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        if (m_shutDownDone)
            return; // keeps closing what the start-up may still open
        // No modal window is left. The timer goes on, more slowly so as not to keep the processor
        // busy.
        closing->setInterval(50);
        // Sets m_shutDownDone, so later ticks stop at the test above and the signal below is
        // emitted once from here.
        ShutDown();
        emit exitRequested();
    });
    closing->start();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    ShutDown();
    // Accepted whatever happened in ShutDown: settings that could not be saved do not keep the
    // window open.
    event->accept();
}

// Watches the bar's buttons, its panel and the client area. Only Enter on a button of the bar is
// consumed; the other events go on to their normal handling.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // From the keyboard: a focused button shows its caption as a hovered one
    // does, and Enter presses it as Space does.
    if (auto* button = qobject_cast<QToolButton*>(watched); button && m_captions.contains(button)) {
        if (event->type() == QEvent::FocusIn) {
            HoverCaption(button);
        } else if (event->type() == QEvent::FocusOut) {
            m_captions.value(button)->hide();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // As with the mouse, click() does nothing on a disabled button.
                button->click();
                return true;
            }
        }
    }
    // Captions are hidden when the pointer reaches another watched area, not when it leaves the
    // button. A move onto the next button replaces the caption without a gap.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        if (auto* button = qobject_cast<QToolButton*>(watched);
            button && m_captions.contains(button))
            HoverCaption(button);
        else if (watched == m_panel || watched == m_client)
            HideOtherCaptions(nullptr);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::HoverCaption(QToolButton* button)
{
    HideOtherCaptions(button);
    QLabel* caption = m_captions.value(button);
    if (!caption)
        return;
    // Converted to main window coordinates, because the captions are children of the main window
    // while the button sits in the panel.
    const QPoint below = button->mapTo(this, QPoint(button->width() / 2, button->height() + 4));
    // Keeps the caption inside the window: at a width of 1024, a caption of 200 pixels starts at
    // 824 at most. The inner max covers a caption wider than the window, since std::clamp needs an
    // upper bound not below the lower one.
    const int x = std::clamp(below.x() - 8, 0, std::max(0, width() - caption->width()));
    caption->move(x, below.y());
    caption->raise();
    caption->show();
}

void MainWindow::HideOtherCaptions(QToolButton* keep)
{
    // No key is null, so a null `keep` hides all the captions.
    for (auto it = m_captions.cbegin(); it != m_captions.cend(); ++it) {
        if (it.key() != keep)
            it.value()->hide();
    }
}

void MainWindow::showSelectionCommands(bool entry, bool grid, bool print, bool archive)
{
    // Shown as the selection allows; usable only once the window of the
    // selected kind is built, so that no command does nothing.
    const EntryKind kind = m_ctx.selection.kind;
    // Pairs a button with its menu item, what the selection allows and whether the window exists.
    // For miscellaneous items PrintFormOf is null, which keeps printing disabled whatever `print`
    // says.
    const struct
    {
        const char* button;
        const char* item;
        bool on;
        bool built;
    } commands[] = {{"saisie", "MNU_SAISIE", entry, EntryFormOf(kind) != nullptr},
                    {"affiche", "MNU_LIST", grid, GridOf(kind) != nullptr},
                    {"impr", "MNU_EDIT", print, PrintFormOf(kind) != nullptr},
                    {"archive", "MNU_ARCHIV", archive, ArchivingWindow() != nullptr}};
    for (const auto& c : commands) {
        auto* button = findChild<QToolButton*>(QString::fromLatin1(c.button));
        button->setVisible(c.on);
        button->setEnabled(c.on && c.built);
        // The menu item is only greyed here, whereas the button is hidden as well.
        findChild<QAction*>(QString::fromLatin1(c.item))->setEnabled(c.on && c.built);
    }
}

void MainWindow::exitCommand()
{
    // Runs while the window and the event loop are still there. The signal then quits the
    // application, and the ShutDown that RunApplication calls after the loop finds nothing to do.
    ShutDown();
    emit exitRequested();
}

void MainWindow::selectionCommand()
{
    HideOtherCaptions(nullptr);
    m_statusSelection->clear();
    // Dropped before the window opens, so that the former database cannot pass for a new choice if
    // the user leaves without making one.
    m_ctx.selection.selectedDatabase.clear();
    for (const char* b : {"saisie", "affiche", "impr", "archive"})
        findChild<QToolButton*>(QString::fromLatin1(b))->hide();

    OpenOperationSelection(this, m_ctx);

    const OperationSelection& s = m_ctx.selection;
    if (!s.isMade()) {
        showSelectionCommands(false, false, false, false);
        return;
    }
    // Archived entries are neither keyed nor archived again; miscellaneous items are not printed.
    const bool live = !s.isArchive();
    // An archive of receipts gives false, true, true, false: grid and printing only. Live
    // miscellaneous items give true, true, false, true.
    showSelectionCommands(live, true, s.kind != EntryKind::Miscellaneous, live);
    m_statusSelection->setText(s.selectionTitle);
    // The focus goes to the usual next step, entry or, for an archive, printing. With archived
    // miscellaneous items the print button is disabled, and the focus stays where it is.
    auto* next = findChild<QToolButton*>(live ? QStringLiteral("saisie") : QStringLiteral("impr"));
    if (next->isEnabled())
        next->setFocus();
}

void MainWindow::entryCommand()
{
    // Cleared before and after the form, so that no key left by another window reaches it and none
    // that it leaves reaches the next one.
    m_ctx.editedEntryKey.reset();
    if (const WindowOpener form = EntryFormOf(m_ctx.selection.kind)) {
        form(this, m_ctx);
        m_ctx.editedEntryKey.reset();
    }
}

void MainWindow::gridCommand()
{
    const std::optional<EntryFilter> filter = ChoosePeriod(this, m_ctx);
    // Without a filter nothing opens, and the earlier gridFilter stays as it was.
    if (!filter)
        return;
    // Goes through the context because a WindowOpener takes only a parent and the context.
    m_ctx.gridFilter = *filter;
    // The grid shows the hourglass while it reads its rows.
    if (const WindowOpener grid = GridOf(m_ctx.selection.kind))
        grid(this, m_ctx);
}

void MainWindow::printCommand()
{
    // The form shows the normal pointer while it is open.
    if (const WindowOpener form = PrintFormOf(m_ctx.selection.kind))
        form(this, m_ctx);
}

void MainWindow::archiveCommand()
{
    if (const WindowOpener archiving = ArchivingWindow())
        archiving(this, m_ctx);
}

// Greys the backup command only when the setting is STANDARD, in any case of letters, and there is
// no built-in window for it.
void MainWindow::updateBackupCommand()
{
    // The built-in method needs its window; any other method works without it.
    const bool standard = m_ctx.settings.commande.toUpper() == QLatin1String("STANDARD");
    const bool usable = !standard || BackupWindow() != nullptr;
    findChild<QAction*>(QStringLiteral("MNU_SAUVE"))->setEnabled(usable);
    findChild<QToolButton*>(QStringLiteral("Command3D9"))->setEnabled(usable);
}

// The setting decides between three cases: STANDARD opens the built-in window; other text, unless
// blank or AUCUNE METHODE, is launched as a command line; the rest gets the message that no method
// is selected.
void MainWindow::backupCommand()
{
    // Keeps its letter case for the command line and the messages; the upper-case copy serves the
    // comparisons only.
    const QString method = m_ctx.settings.commande;
    const QString upper = method.toUpper();
    if (upper == QLatin1String("STANDARD")) {
        if (const BackupOpener backup = BackupWindow())
            if (backup(this, m_ctx))
                checkRestoredFiles();
        return;
    }
    if (!upper.trimmed().isEmpty() && upper != QLatin1String("AUCUNE METHODE")) {
        const QString failed =
            QString::fromUtf8("La commande de sauvegarde « %1 » n'a pas pu être lancée :\n")
                .arg(method);
        // Quoted parts stay together: "C:\My Tools\save.exe" /q gives the program C:\My
        // Tools\save.exe and the single argument /q.
        QStringList parts = QProcess::splitCommand(method);
        // Quotes alone split into nothing, or into a blank program name.
        if (parts.isEmpty() || parts.first().trimmed().isEmpty()) {
            MessageService::critical(
                this, failed + QString::fromUtf8("la ligne de commande ne nomme aucun programme."));
            return;
        }
        // The keystrokes "%{ }{Down 3}{Enter}" chose the window's Minimise entry.
        showMinimized();
        QProcess process;
        // takeFirst also removes the program name from the list, so the next line passes the
        // arguments alone; the two lines cannot be swapped.
        process.setProgram(parts.takeFirst());
        process.setArguments(parts);
        // The current directory is the data directory of the run, so relative names in the command
        // refer to it.
        process.setWorkingDirectory(QDir::currentPath());
        // Detached, the program outlives this local object and is not waited for: only a failure
        // to start is noticed, not the outcome of the backup.
        if (!process.startDetached()) {
            // The window was minimised before the launch; it comes back so that the message is
            // seen over it.
            showMaximized();
            MessageService::critical(
                this,
                failed + QString::fromUtf8(
                             "le programme « %1 » est introuvable ou ne peut pas être exécuté.")
                             .arg(process.program()));
        }
        return;
    }
    MessageService::information(
        this, QString::fromUtf8("Aucune méthode de sauvegarde n'a été sélectionnée"));
}

void MainWindow::checkRestoredFiles()
{
    // Restored files may be missing some, date from an older layout or be
    // damaged: every page is read.
    PointerGuard pointer;
    m_report = CheckFileIntegrity([] {}, m_hooks, PageCheck::Always);
    // Released by hand, before a message box may wait for the user, and not at the end of the
    // method.
    pointer.release();
    if (!m_report.unusable.isEmpty())
        MessageService::exclamation(this, m_report.message());
    // The restore may have emptied or filled the residence and tenancy files, so the warnings and
    // the selection command are set again.
    RunDataChecks();
}

void MainWindow::helpCommand()
{
    // Opens the contents page whatever is on screen, whereas F1 looks for the chapter of the
    // focused window.
    HelpWindowOf(this)->showContents();
}

} // namespace pv
