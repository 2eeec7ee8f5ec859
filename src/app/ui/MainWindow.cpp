#include "app/ui/MainWindow.h"

#include "app/LockKeys.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/WelcomeWindow.h"
#include "base/Version.h"
#include "base/ui/MessageService.h"
#include "base/ui/Pictures.h"
#include "base/ui/PointerGuard.h"
#include "browse/ui/OperationSelectionDialog.h"
#include "browse/ui/PeriodSelectionDialog.h"
#include "receipts/ui/ReceiptEntryDialog.h"
#include "referential/ui/LabelListsDialog.h"
#include "referential/ui/OwnersDialog.h"
#include "referential/ui/ProvidersDialog.h"
#include "referential/ui/ResidencesDialog.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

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
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (m_cache.size() != size())
            m_cache = Pictures::background(size());
        p.drawPixmap(0, 0, m_cache);
    }

private:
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
    InitResources();
    setObjectName(QStringLiteral("princ"));
    setWindowTitle(kProgramTitle);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(8.25);
    setFont(f);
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
    m_panel->setFixedHeight(twips(735));
    m_panel->setMouseTracking(true);
    m_panel->installEventFilter(this);
    auto* bar = new QHBoxLayout(m_panel);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(3);

    struct Button
    {
        const char* name;
        const char* label;
        const char* caption;
        const char* picture;
        void (MainWindow::*handler)();
        bool hidden;
    };
    const Button buttons[] = {
        {"Command3D2", "Label3", "Sortie de Pravelle 32 bits", "exit", &MainWindow::cmdExit, false},
        {"Command3D1", "Label2", "Sélection des opérations", "selection", &MainWindow::cmdSelection,
         false},
        {"saisie", "Label4", "Saisie des écritures", "entry", &MainWindow::cmdEntry, true},
        {"affiche", "Label5", "Grille d'écritures", "grid", &MainWindow::cmdGrid, true},
        {"impr", "Label6", "Impression des écritures", "print", &MainWindow::cmdPrint, true},
        {"archive", "Label7", "Archivage", "archive", &MainWindow::cmdArchive, true},
        {"quittance", "Label16", "Etats fiscaux", "fiscal", &MainWindow::cmdFiscal, false},
        {"Command3D5", "Label11", "Gestion des comptes locataires", "accounts",
         &MainWindow::cmdAccounts, false},
        {"SSCommand4", "Label10", "Explorateur Pravelle", "explorer", &MainWindow::cmdExplorer,
         false},
        {"SSCommand2", "Label8", "Gestion des propriétaires", "owners", &MainWindow::cmdOwners,
         false},
        {"Command3D3", "Label1", "Gestion des résidences et des locataires", "residences",
         &MainWindow::cmdResidences, false},
        {"SSCommand3", "Label14", "Gestion des prestataires de services", "providers",
         &MainWindow::cmdProviders, false},
        {"Command3D9", "Label17", "Sauvegardes/Restaurations", "backup", &MainWindow::cmdBackup,
         false},
        {"SSCommand1", "Label18", "Paramètrage de l'applicatif", "parameters",
         &MainWindow::cmdParameters, false},
        {"Aide", "Label9", "Aide", "help", &MainWindow::cmdHelp, false},
    };
    for (const Button& b : buttons) {
        auto* button = new QToolButton(m_panel);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(QIcon(QStringLiteral(":/pictures/buttons/%1.png").arg(QLatin1String(b.picture))));
        button->setIconSize(QSize(28, 28));
        button->setFixedSize(twips(550), twips(550));
        button->setAutoRaise(false);
        button->installEventFilter(this);
        button->setAccessibleName(QString::fromUtf8(b.caption));
        const auto handler = b.handler;
        connect(button, &QToolButton::clicked, this, [this, handler] { runButton(handler); });
        bar->addWidget(button);
        button->setHidden(b.hidden);

        auto* caption = new QLabel(QString::fromUtf8(b.caption), this);
        caption->setObjectName(QString::fromLatin1(b.label));
        caption->setStyleSheet(QStringLiteral(
            "background: #ffffe1; color: black; border: 1px solid black; padding: 1px 3px;"
            "font-weight: normal;"));
        caption->adjustSize();
        caption->hide();
        m_captions.insert(button, caption);
    }
    bar->addStretch();
    static_cast<QVBoxLayout*>(m_client->layout())->insertWidget(0, m_panel);
}

QAction* MainWindow::addItem(QMenu* menu, const char* name, const QString& caption,
                             void (MainWindow::*handler)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    menu->addAction(action);
    return action;
}

void MainWindow::buildMenus()
{
    auto* bar = menuBar();
    auto menu = [this, bar](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto u = [](const char* s) { return QString::fromUtf8(s); };

    QMenu* file = menu("MNU_FICHIER", u("&Fichier"));
    addItem(file, "MNU_OUV", u("&Ouvrir"), &MainWindow::cmdSelection);
    file->addSeparator();
    addItem(file, "MNU_QUIT", u("&Quittances"), &MainWindow::cmdFiscal);
    file->addSeparator();
    addItem(file, "MNU_SAISIE", u("&Saisie"), &MainWindow::cmdEntry);
    addItem(file, "MNU_LIST", u("&Liste"), &MainWindow::cmdGrid);
    addItem(file, "MNU_EDIT", u("&Impression"), &MainWindow::cmdPrint);
    addItem(file, "MNU_ARCHIV", u("&Archivage"), &MainWindow::cmdArchive);
    file->addSeparator();
    addItem(file, "MNU_SAUVE", u("Sauvegardes/Restaurations"), &MainWindow::cmdBackup);
    file->addSeparator();
    addItem(file, "MNU_QUITTER", u("&Quitter"), &MainWindow::cmdExit);

    QMenu* reports = menu("MNu_ETAT", u("&Editions"));
    addItem(reports, "MNU_ETAT_FONC", u("Déclaration &foncière"),
            &MainWindow::cmdIncomeDeclaration);
    addItem(reports, "MNU_ETAT_DBTA", u("Déclaration &DB et TA"),
            &MainWindow::cmdLeaseDutyDeclaration);
    reports->addSeparator();
    addItem(reports, "MNU_ETAT_PARAM_FONC", u("&Param. déclarat. foncière"),
            &MainWindow::cmdDeclarationParameters);

    QMenu* misc = menu("MNU_RESID", u("&Divers"));
    addItem(misc, "MNU_EXPL", u("E&xplorateur Pravelle"), &MainWindow::cmdExplorer);
    misc->addSeparator();
    addItem(misc, "MNU_PROP", u("Mise à jour &propriétaires"), &MainWindow::cmdOwners);
    addItem(misc, "MNU_RESID_MAJ", u("Mise à jour &résidences et locataires"),
            &MainWindow::cmdResidences);
    addItem(misc, "MNU_MAJ_DIV", u("Mise à jour élèments &divers"), &MainWindow::cmdLabels);
    addItem(misc, "MNU_PREST", u("Mise à jour pr&estataires"), &MainWindow::cmdProviders);

    auto* accounts = new QAction(u("&Gestion des comptes"), this);
    accounts->setObjectName(QStringLiteral("MNU_DIVERS_CALC"));
    connect(accounts, &QAction::triggered, this, &MainWindow::cmdAccounts);
    bar->addAction(accounts);

    QMenu* prefs = menu("MNU_PREF", u("&Préférences"));
    addItem(prefs, "MNU_PARAM", u("&Paramètrage"), &MainWindow::cmdParameters);
    // Named settings are edited on the parameter screen; these stay hidden.
    const struct
    {
        const char* name;
        const char* caption;
    } hidden[] = {
        {"MNU_BAIL", "Droit de bail"},         {"MNU_DBT", "Droit de bail"},
        {"MNU_TA", "Taxe additionnelle"},      {"MNU_NEG", "Annulations négatives"},
        {"MNU_HONO", "Honoraires"},            {"MNU_TVA", "TVA"},
        {"MNU_TVA_DEPENSES", "TVA dépenses"}, {"MNU_DEDUCT_NEG", "Déductions négatives"},
        {"MNU_METHODE_SAUVE", "Méthode de sauvegarde"},
    };
    for (const auto& h : hidden) {
        QAction* a = addItem(prefs, h.name, u(h.caption), nullptr);
        a->setVisible(false);
        a->setEnabled(false);
    }

    QMenu* info = menu("MNU_INFO", u("&?"));
    addItem(info, "MNU_AIDE", u("&Aide"), &MainWindow::cmdHelp);
    info->addSeparator();
    addItem(info, "MNU_PROPO", u("A &propos de ..."), &MainWindow::cmdAbout);
}

void MainWindow::buildClientArea()
{
    m_client = new ClientArea(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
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
    m_residenceWarning = warningText(warnings, "Label12", QString::fromUtf8("Aucune résidence n'a été créée"));
    m_tenantWarningPicture = warningPicture(warnings, "Picture2");
    m_tenantWarning = warningText(warnings, "Label13", QString::fromUtf8("Aucun locataire n'a été créé"));
    for (auto [pic, text] : {std::pair{m_residenceWarningPicture, m_residenceWarning},
                             std::pair{m_tenantWarningPicture, m_tenantWarning}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(pic);
        row->addWidget(text);
        row->addStretch();
        grid->addLayout(row);
        pic->hide();
        text->hide();
    }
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
    m_clock->start(1000);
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

void MainWindow::StartUp()
{
    setWindowTitle(kProgramTitle);
    setWindowState(windowState() | Qt::WindowMaximized);
    m_report = ShowWelcome(WelcomeWindow::Mode::Opening, m_hooks, nullptr);
    LoadSettings(m_ctx.settings);
    m_ctx.selection.selectedDatabase.clear();
    for (const char* name : {"MNU_SAISIE", "MNU_LIST", "MNU_EDIT", "MNU_ARCHIV"})
        findChild<QAction*>(QString::fromLatin1(name))->setEnabled(false);
    RunDataChecks();
    // Pending-task reminder and calendar: not built yet.
    // ExplorerTenant is emptied by the explorer's own module once it exists.
}

void MainWindow::RunDataChecks()
{
    const bool residences = !ReadLines(RefFile::Lots).isEmpty();
    if (!residences)
        QApplication::beep();
    m_residenceWarningPicture->setVisible(!residences);
    m_residenceWarning->setVisible(!residences);
    findChild<QAction*>(QStringLiteral("MNU_OUV"))->setEnabled(residences);
    findChild<QToolButton*>(QStringLiteral("Command3D1"))->setVisible(residences);

    const bool tenants = !ReadLines(RefFile::Tenancies).isEmpty();
    m_tenantWarningPicture->setVisible(!tenants);
    m_tenantWarning->setVisible(!tenants);
}

void MainWindow::ShutDown()
{
    if (m_shutDownDone)
        return;
    m_shutDownDone = true;
    QString error;
    if (!WriteAllSettings(m_ctx.settings, &error))
        MessageService::exclamation(
            this, QString::fromUtf8("Les paramètres n'ont pas pu être enregistrés.\r\n\r\n") +
                      error +
                      QString::fromUtf8("\r\n\r\nPV.INI garde ses valeurs précédentes : vérifiez "
                                        "que le fichier n'est pas en lecture seule et qu'il reste "
                                        "de la place sur le disque."));
    if (Settings::isOn(m_ctx.settings.sauvAuto)) {
        // Backup window: not built yet.
    }
    ShowWelcome(WelcomeWindow::Mode::Closing, m_hooks, nullptr);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    ShutDown();
    event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        if (auto* button = qobject_cast<QToolButton*>(watched); button && m_captions.contains(button))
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
    const QPoint below = button->mapTo(this, QPoint(button->width() / 2, button->height() + 4));
    const int x = std::clamp(below.x() - 8, 0, std::max(0, width() - caption->width()));
    caption->move(x, below.y());
    caption->raise();
    caption->show();
}

void MainWindow::HideOtherCaptions(QToolButton* keep)
{
    for (auto it = m_captions.cbegin(); it != m_captions.cend(); ++it) {
        if (it.key() != keep)
            it.value()->hide();
    }
}

void MainWindow::runButton(void (MainWindow::*handler)())
{
    HideOtherCaptions(nullptr);
    (this->*handler)();
}

void MainWindow::cmdExit()
{
    ShutDown();
    emit exitRequested();
}

void MainWindow::cmdSelection()
{
    HideOtherCaptions(nullptr);
    m_statusSelection->clear();
    m_ctx.selection.selectedDatabase.clear();
    const char* buttons[] = {"saisie", "affiche", "impr", "archive"};
    const char* items[] = {"MNU_SAISIE", "MNU_LIST", "MNU_EDIT", "MNU_ARCHIV"};
    auto button = [this](const char* n) { return findChild<QToolButton*>(QString::fromLatin1(n)); };
    auto item = [this](const char* n) { return findChild<QAction*>(QString::fromLatin1(n)); };
    for (const char* b : buttons)
        button(b)->hide();

    OperationSelectionDialog dialog(m_ctx, this);
    dialog.exec();

    const OperationSelection& s = m_ctx.selection;
    if (!s.isMade()) {
        for (const char* i : items)
            item(i)->setEnabled(false);
        return;
    }
    for (const char* b : buttons)
        button(b)->show();
    for (const char* i : items)
        item(i)->setEnabled(true);
    m_statusSelection->setText(s.selectionTitle);
    button("saisie")->setFocus();
    if (s.isArchive()) {
        button("saisie")->hide();
        button("archive")->hide();
        item("MNU_SAISIE")->setEnabled(false);
        item("MNU_ARCHIV")->setEnabled(false);
        button("impr")->setFocus();
    }
    if (s.kind == EntryKind::Miscellaneous) {
        button("impr")->hide();
        item("MNU_EDIT")->setEnabled(false);
    }
}

void MainWindow::cmdEntry()
{
    PointerGuard pointer;
    m_ctx.editedEntryKey.reset();
    // The other kinds of entry windows: built by later work.
    if (m_ctx.selection.kind == EntryKind::Receipts) {
        ReceiptEntryDialog form(m_ctx, this);
        pointer.release();
        form.exec();
        m_ctx.editedEntryKey.reset();
    }
}

void MainWindow::cmdGrid()
{
    PeriodSelectionDialog period(m_ctx, this);
    period.exec();
    if (!period.result())
        return;
    m_ctx.gridFilter = *period.result();
    PointerGuard pointer;
    // Entry grids by EntryTable: built by later work.
}

void MainWindow::cmdPrint()
{
    PointerGuard pointer;
    // Report printing windows: built by later work.
}

void MainWindow::cmdArchive() {}
void MainWindow::cmdFiscal() {}

void MainWindow::cmdAccounts()
{
    RunDataChecks();
}

void MainWindow::cmdExplorer()
{
    RunDataChecks();
}

void MainWindow::cmdOwners()
{
    OwnersDialog dialog(m_ctx, this);
    dialog.exec();
    RunDataChecks();
}

void MainWindow::cmdResidences()
{
    ResidencesDialog dialog(m_ctx, this);
    dialog.exec();
    RunDataChecks();
}

void MainWindow::cmdProviders()
{
    ProvidersDialog dialog(m_ctx, this);
    dialog.exec();
}

void MainWindow::cmdLabels()
{
    LabelListsDialog dialog(m_ctx, this);
    dialog.exec();
}
void MainWindow::cmdIncomeDeclaration() {}
void MainWindow::cmdLeaseDutyDeclaration() {}
void MainWindow::cmdDeclarationParameters() {}
void MainWindow::cmdParameters() {}
void MainWindow::cmdAbout() {}

void MainWindow::cmdBackup()
{
    const QString method = m_ctx.settings.commande;
    const QString upper = method.toUpper();
    if (upper == QLatin1String("STANDARD")) {
        // Backup and restore window: built by later work.
        return;
    }
    if (!upper.trimmed().isEmpty() && upper != QLatin1String("AUCUNE METHODE")) {
        const QString failed =
            QString::fromUtf8("La commande de sauvegarde « %1 » n'a pas pu être lancée :\n")
                .arg(method);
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
        process.setProgram(parts.takeFirst());
        process.setArguments(parts);
        process.setWorkingDirectory(QDir::currentPath());
        if (!process.startDetached()) {
            showMaximized();
            MessageService::critical(
                this,
                failed + QString::fromUtf8(
                             "le programme « %1 » est introuvable ou ne peut pas être exécuté.")
                             .arg(process.program()));
        }
        return;
    }
    MessageService::information(this, QString::fromUtf8("Aucune méthode de sauvegarde n'a été sélectionnée"));
}

void MainWindow::cmdHelp()
{
    if (!m_help)
        m_help = new HelpWindow(this);
    m_help->showContents();
}

} // namespace pv
