/*
 * Shows the program's settings on a dialog of eight tabs and puts them back into the shared
 * settings and PV.INI when the user validates. buildTabs makes the fields and files them by object
 * name in m_checks and m_texts; kChecks and kTexts tie the same names to members of ParameterForm,
 * so load and form copy both ways by walking the tables. The output and backup radio buttons are
 * outside the tables and are handled one by one, the backup choice being held in m_pendingMethod.
 * Edits stay in the widgets and that member until validate has had the numbers checked.
 */
#include "app/ui/ParameterDialog.h"

#include "base/AppContext.h"
#include "base/Routines.h"
#include "base/ui/MessageService.h"
#include "tools/ui/ToolWindows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pv {

namespace {

// Eight tab titles do not fit side by side in a screen's width: they go down
// the left side, each written across.
class SideTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    // For tabs on the West side the base hint is tall and narrow, made for a title running
    // upwards. Swapping the two sides makes room for a title written across, and the height is
    // raised to at least 30: a hint of 24 by 180 becomes 180 by 24, then 180 by 30.
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        size.transpose();
        return size.expandedTo(QSize(0, 30));
    }
    // The base class's painting is not called, so each tab is drawn here in two parts: the shape
    // as the style gives it, then the title under a turned painter.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab tab;
            initStyleOption(&tab, i);
            painter.drawControl(QStyle::CE_TabBarTabShape, tab);
            // The style turns West titles a quarter; turn them back.
            QSize across = tab.rect.size();
            // The title gets a rectangle with the tab's sides swapped, on the same centre. For a
            // tab 180 wide and 30 high it is 30 by 180, and the painter's quarter turn about that
            // centre lays it over the 180 by 30 tab again.
            across.transpose();
            QRect label(QPoint(), across);
            label.moveCenter(tab.rect.center());
            tab.rect = label;
            const QPoint centre = tabRect(i).center();
            // The turn must end with this title: without the save and restore, the next tab's
            // shape would be drawn turned as well.
            painter.save();
            // Moving the origin to the tab's centre and back makes the rotation turn about that
            // centre; rotate alone would turn about the widget's corner and throw the title out of
            // its tab.
            painter.translate(centre);
            painter.rotate(90);
            painter.translate(-centre);
            painter.drawControl(QStyle::CE_TabBarTabLabel, tab);
            painter.restore();
        }
    }
};

// A class of its own because setTabBar is protected in QTabWidget. The bar has to be in place
// before the first tab is added, hence the call in the constructor.
class SideTabs : public QTabWidget
{
public:
    explicit SideTabs(QWidget* parent) : QTabWidget(parent)
    {
        setTabBar(new SideTabBar(this));
        setTabPosition(QTabWidget::West);
        setUsesScrollButtons(false);
    }
};

// Ties one check box to a yes/no member of ParameterForm through a pointer to member, so that one
// loop can read or write them all.
struct CheckField
{
    const char* name;
    bool ParameterForm::*field;
};

// Each name must be that of a box which buildTabs passes to keep: load and form use the widget
// found under it without a null test, so a row with no box would crash the dialog on opening. A
// box left out of this table would be shown but neither filled nor read.
const CheckField kChecks[] = {
    {"SSCheck1", &ParameterForm::droitBailAuto}, {"SSCheck2", &ParameterForm::depensesTvaAuto},
    {"SSCheck3", &ParameterForm::honoAuto},      {"SSCheck4", &ParameterForm::honoLoyer},
    {"SSCheck5", &ParameterForm::honoDroitBail}, {"SSCheck6", &ParameterForm::honoProvCharges},
    {"SSCheck7", &ParameterForm::honoDivers},    {"SSCheck8", &ParameterForm::honoDiversNeg},
    {"SSCheck9", &ParameterForm::honoTvaNeg},    {"SSCheck10", &ParameterForm::tvaAuto},
    {"SSCheck11", &ParameterForm::deductNeg},    {"SSCheck12", &ParameterForm::quitAuto},
    {"SSCheck13", &ParameterForm::sauvAuto},     {"SSCheck14", &ParameterForm::appelAuto},
    {"SSCheck15", &ParameterForm::appelAutoGen}, {"SSCheck16", &ParameterForm::appelAnnulNeg},
    {"SSCheck17", &ParameterForm::quitAutoGen},
};

// The same link for a typed field. The member is a QString, so the text goes in and out as typed;
// numbersAcceptable is where it is tested as a number.
struct TextField
{
    const char* name;
    QString ParameterForm::*field;
    const char* what; // named in the message of a refused number
};

// The names follow the same rule as in kChecks, with keepText doing the filing. The order counts
// too: numbersAcceptable stops at the first refused row, so this decides which field is reported
// when several are wrong.
const TextField kTexts[] = {
    {"Text1", &ParameterForm::droitBailTaux, "Taux du droit de bail"},
    {"Text2", &ParameterForm::taxeAdditTaux, "Taux de la taxe additionnelle"},
    {"Text10", &ParameterForm::droitBailPlancher, "Plancher mensuel de recouvrement"},
    {"Text3", &ParameterForm::depensesTaux, "Taux de la TVA sur dépenses"},
    {"Text4", &ParameterForm::honoTaux, "Taux général d'honoraires"},
    {"Text5", &ParameterForm::tvaTaux, "Taux de la TVA sur honoraires"},
    {"Text6", &ParameterForm::quitCopies, "Nombre de copies des quittances"},
    {"Text7", &ParameterForm::appelCopies, "Nombre de copies des lettres d'appel"},
    {"Text9", &ParameterForm::appelAutoGenJour, "Jour de la génération des prévisions"},
    {"Text8", &ParameterForm::quitAutoGenJour, "Jour de la génération des recettes"},
};

// A page of the tab control, its rows top to bottom.
class Page
{
public:
    // The page is named before it is added, from the tabs already there plus one: the first is
    // "page1", the eighth "page8". Adding or moving a tab therefore shifts the names after it.
    Page(QTabWidget* tabs, const QString& title) : m_page(new QWidget(tabs))
    {
        m_page->setObjectName(QStringLiteral("page") + QString::number(tabs->count() + 1));
        m_layout = new QVBoxLayout(m_page);
        tabs->addTab(m_page, title);
    }
    // The closing stretch pushes the rows to the top of the page. It has to come after the last
    // row, so each Page in buildTabs lives in a block of its own; the widget belongs to the tab
    // control and outlives this helper.
    ~Page() { m_layout->addStretch(1); }

    QWidget* widget() const { return m_page; }

    // Makes the box without placing it: the caller puts it in a layout, and gives as parent either
    // the page or the group frame that is to hold it.
    QCheckBox* check(QWidget* parent, const char* name, const char* caption)
    {
        auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
        box->setObjectName(QLatin1String(name));
        return box;
    }
    QLineEdit* number(QWidget* parent, const char* name, int width = 80)
    {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QLatin1String(name));
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(width);
        edit->setMaxLength(15);
        return edit;
    }
    QLabel* label(QWidget* parent, const char* name, const char* caption, QWidget* buddy = nullptr)
    {
        auto* l = new QLabel(QString::fromUtf8(caption), parent);
        l->setObjectName(QLatin1String(name));
        if (buddy)
            l->setBuddy(buddy);
        return l;
    }
    // A labelled number; consecutive ones line up in columns.
    QLineEdit* labelledNumber(const char* labelName, const char* caption, const char* name)
    {
        // The grid is made at the first number of a run and used by those that follow. Column 2
        // stays empty and takes the spare width, which keeps captions and fields together on the
        // left.
        if (!m_numbers) {
            m_numbers = new QGridLayout;
            m_numbers->setColumnStretch(2, 1);
            m_layout->addLayout(m_numbers);
        }
        QLabel* l = label(m_page, labelName, caption);
        QLineEdit* edit = number(m_page, name);
        // The field gives the caption its "&" shortcut: without a buddy, QLabel would show the
        // ampersand as plain text.
        l->setBuddy(edit);
        // An empty QGridLayout already counts one row, so the first pair goes to row 1, the next
        // to row 2, and row 0 stays empty.
        const int row = m_numbers->rowCount();
        m_numbers->addWidget(l, row, 0);
        m_numbers->addWidget(edit, row, 1);
        return edit;
    }
    // Ends the current run of numbers, so that the next one opens a new grid below this widget. On
    // the "Honoraires" page Text4 is above the frame and Text5 below it; with the old grid kept,
    // Text5 would land above the frame, next to Text4.
    void add(QWidget* w)
    {
        m_numbers = nullptr;
        m_layout->addWidget(w);
    }
    void addRow(QLayout* row)
    {
        m_numbers = nullptr;
        m_layout->addLayout(row);
    }

private:
    QWidget* m_page;
    QVBoxLayout* m_layout;
    // The grid of the run in progress, null when the next number must start a new one. The page's
    // layout owns it, so dropping the pointer deletes nothing.
    QGridLayout* m_numbers = nullptr;
};

} // namespace

ParameterDialog::ParameterDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Param"));
    setWindowTitle(QString::fromUtf8("Paramétrage de la Pravelle"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    m_tabs = new SideTabs(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    buildTabs();

    auto* ok = new QPushButton(QStringLiteral("&Valider"), this);
    ok->setObjectName(QStringLiteral("SSCommand2"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    cancel->setObjectName(QStringLiteral("SSCommand1"));
    // With autoDefault off, the button does not become the default one when it gets the focus, so
    // Enter still means "Valider". The letterhead button is set the same way.
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &ParameterDialog::validate);
    connect(cancel, &QPushButton::clicked, this, &ParameterDialog::cancel);
    // Who writes the documents: a window of its own, saved by itself.
    auto* letterhead = new QPushButton(QString::fromUtf8("En-tête des doc&uments..."), this);
    letterhead->setObjectName(QStringLiteral("cmdEntete"));
    letterhead->setAutoDefault(false);
    connect(letterhead, &QPushButton::clicked, this, [this] { OpenLetterhead(this, m_ctx); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(letterhead);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    // Holds the dialog at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Must stay after buildTabs, since it writes into the widgets made there.
    load();
}

void ParameterDialog::buildTabs()
{
    // keep and keepText file a widget under its object name and hand it back, so the call can be
    // wrapped around its creation inside an add.
    auto keep = [this](QCheckBox* box) {
        m_checks.insert(box->objectName(), box);
        return box;
    };
    auto keepText = [this](QLineEdit* edit) {
        m_texts.insert(edit->objectName(), edit);
        return edit;
    };

    {
        Page p(m_tabs, QStringLiteral("Droit de bail et taxe additionnelle"));
        p.add(keep(p.check(p.widget(), "SSCheck1",
                           "&Calcul  du droit de bail et de la taxe additionnelle")));
        keepText(p.labelledNumber("Label1", "&Taux du droit de bail", "Text1"));
        keepText(p.labelledNumber("Label2", "Taux de la ta&xe additionnelle", "Text2"));
        keepText(p.labelledNumber("Label14", "&Plancher mensuel de recouvrement", "Text10"));
    }
    {
        Page p(m_tabs, QString::fromUtf8("Dépenses"));
        p.add(keep(p.check(p.widget(), "SSCheck2", "TVA sur &dépenses")));
        keepText(p.labelledNumber("Label3", "&Taux de la TVA sur dépenses", "Text3"));
    }
    {
        Page p(m_tabs, QStringLiteral("Honoraires"));
        p.add(keep(p.check(p.widget(), "SSCheck3", "&Calcul d'honoraires")));
        keepText(p.labelledNumber("Label4", "&Taux général d'honoraires", "Text4"));
        auto* frame = new QGroupBox(QStringLiteral("Base de calcul"), p.widget());
        frame->setObjectName(QStringLiteral("SSFrame1"));
        auto* grid = new QGridLayout(frame);
        grid->addWidget(keep(p.check(frame, "SSCheck4", "&Loyer")), 0, 0);
        grid->addWidget(keep(p.check(frame, "SSCheck5", "&Droit de bail")), 0, 1);
        grid->addWidget(keep(p.check(frame, "SSCheck6", "&Provision sur charges")), 0, 2);
        grid->addWidget(keep(p.check(frame, "SSCheck7", "D&ivers")), 1, 0);
        grid->addWidget(keep(p.check(frame, "SSCheck8", "Divers &négatifs")), 1, 1);
        p.add(frame);
        p.add(keep(p.check(p.widget(), "SSCheck10", "TVA sur &honoraires")));
        keepText(p.labelledNumber("Label5", "Tau&x de la TVA sur honoraires", "Text5"));
    }
    {
        Page p(m_tabs, QStringLiteral("Divers"));
        p.add(keep(p.check(p.widget(), "SSCheck9", "&Honoraires et TVA négatifs")));
        p.add(keep(p.check(p.widget(), "SSCheck11", "&Déductions, frais et charges négatifs")));
        p.add(keep(p.check(p.widget(), "SSCheck12", "&Impression automatique des quittances")));
        keepText(p.labelledNumber("Label6", "&Nombre de copies :", "Text6"));
    }
    {
        Page p(m_tabs, QStringLiteral("Sauvegardes"));
        p.add(keep(
            p.check(p.widget(), "SSCheck13", "&Sauvegarde automatique en sortie de Pravelle")));
        auto* frame =
            new QGroupBox(QString::fromUtf8("Choix de la méthode de sauvegarde"), p.widget());
        frame->setObjectName(QStringLiteral("SSFrame2"));
        auto* box = new QVBoxLayout(frame);
        m_defaultMethod = new QRadioButton(QString::fromUtf8("Méthode par &défaut"), frame);
        m_defaultMethod->setObjectName(QStringLiteral("SSOption3"));
        m_newMethod = new QRadioButton(QString::fromUtf8("&Nouvelle méthode"), frame);
        m_newMethod->setObjectName(QStringLiteral("SSOption2"));
        m_currentMethod = new QRadioButton(QString::fromUtf8("Méthode ac&tuelle"), frame);
        m_currentMethod->setObjectName(QStringLiteral("SSOption1"));
        for (QRadioButton* r : {m_defaultMethod, m_newMethod, m_currentMethod})
            box->addWidget(r);
        m_methodPanel = new QLabel(frame);
        m_methodPanel->setObjectName(QStringLiteral("SSPanel1"));
        m_methodPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_methodPanel->setMinimumWidth(420);
        // The panel shows a command line, and plain text keeps QLabel from taking characters such
        // as "<" in it for markup.
        m_methodPanel->setTextFormat(Qt::PlainText);
        box->addWidget(m_methodPanel);
        p.add(frame);
        // The three buttons are connected to clicked, which setChecked does not emit. So load and
        // newMethod can move the mark by code without running a handler that would overwrite
        // m_pendingMethod.
        connect(m_defaultMethod, &QRadioButton::clicked, this,
                [this] { m_pendingMethod = DefaultBackupMethod(); });
        connect(m_newMethod, &QRadioButton::clicked, this, &ParameterDialog::newMethod);
        connect(m_currentMethod, &QRadioButton::clicked, this, &ParameterDialog::currentMethod);
    }
    {
        Page p(m_tabs, QString::fromUtf8("Prévisions de recettes"));
        p.add(
            keep(p.check(p.widget(), "SSCheck14",
                         "&Impression automatique des lettres d'appel de prévision de recettes")));
        keepText(p.labelledNumber("Label7", "&Nombre de copies :", "Text7"));
        // The day field stands in the middle of a sentence, between the box's caption and "de
        // chaque mois", so the row is built by hand instead of with labelledNumber.
        auto* day = new QHBoxLayout;
        day->addWidget(
            keep(p.check(p.widget(), "SSCheck15", "&Exécution automatique de la génération le")));
        day->addWidget(keepText(p.number(p.widget(), "Text9", 40)));
        day->addWidget(p.label(p.widget(), "Label11", "de chaque mois"));
        day->addStretch(1);
        p.addRow(day);
        p.add(keep(p.check(p.widget(), "SSCheck16",
                           "Annu&lations d'écritures en négatif  (si non coché, les annulations "
                           "apparaissent")));
        QLabel* more = p.label(p.widget(), "Label8", "dans la colonne MTS PREVISIONNELS)");
        // This label carries on the sentence of the check box above; the indent sets it in from
        // the page's edge.
        more->setIndent(24);
        p.add(more);
    }
    {
        Page p(m_tabs, QStringLiteral("Automatisation des recettes"));
        auto* day = new QHBoxLayout;
        day->addWidget(
            keep(p.check(p.widget(), "SSCheck17", "&Exécution automatique de la génération le")));
        day->addWidget(keepText(p.number(p.widget(), "Text8", 40)));
        day->addWidget(p.label(p.widget(), "Label10", "de chaque mois"));
        day->addStretch(1);
        p.addRow(day);
        p.add(p.label(p.widget(), "Label9",
                      "Le paramétrage de l'impression automatique des quittances se trouve sur "
                      "l'onglet \"divers\"."));
        p.add(p.label(p.widget(), "Label12",
                      "La saisie des montants s'effectue dans l'historique des recettes "
                      "prévisionnelles et réelles."));
    }
    {
        Page p(m_tabs, QString::fromUtf8("Préférences d'impression"));
        auto* frame = new QGroupBox(QStringLiteral("Support préférentiel de sortie"), p.widget());
        frame->setObjectName(QStringLiteral("SSFrame3"));
        // These two buttons have another parent than the three backup ones. Qt makes radio buttons
        // exclusive among those of one parent, so the two choices do not disturb each other.
        auto* box = new QVBoxLayout(frame);
        m_screen = new QRadioButton(
            QString::fromUtf8("&Impression à l'écran (aperçu avant impression)"), frame);
        m_screen->setObjectName(QStringLiteral("SSOption4"));
        m_printer =
            new QRadioButton(QString::fromUtf8("Impression &directe à l'imprimante"), frame);
        m_printer->setObjectName(QStringLiteral("SSOption5"));
        box->addWidget(m_screen);
        box->addWidget(m_printer);
        p.add(frame);
    }
}

void ParameterDialog::load()
{
    const ParameterForm f = ParameterFormFromSettings(m_ctx.settings);
    for (const CheckField& c : kChecks)
        m_checks.value(QLatin1String(c.name))->setChecked(f.*c.field);
    for (const TextField& t : kTexts)
        m_texts.value(QLatin1String(t.name))->setText(f.*t.field);
    (f.screenOutput ? m_screen : m_printer)->setChecked(true);
    // The method is kept twice: m_pendingMethod follows the user's choices, while m_loadedMethod
    // stays as it was so that currentMethod can go back to it.
    m_loadedMethod = f.pendingMethod;
    m_pendingMethod = f.pendingMethod;
    m_currentMethod->setChecked(true);
    m_methodPanel->setText(QString::fromUtf8("Méthode actuelle : ") + m_ctx.settings.commande);
}

// Gathers the state of the screen without testing it; validate calls it only once
// numbersAcceptable has agreed. The method comes from m_pendingMethod, as the radio buttons alone
// do not tell which command was typed.
ParameterForm ParameterDialog::form() const
{
    ParameterForm f;
    for (const CheckField& c : kChecks)
        f.*c.field = m_checks.value(QLatin1String(c.name))->isChecked();
    for (const TextField& t : kTexts)
        f.*t.field = m_texts.value(QLatin1String(t.name))->text();
    f.pendingMethod = m_pendingMethod;
    f.screenOutput = m_screen->isChecked();
    return f;
}

void ParameterDialog::newMethod()
{
    bool ok = false;
    const QString answer =
        MessageService::input(this, QString::fromUtf8("Introduisez la commande d'exécution :"),
                              QString::fromUtf8("Nouvelle méthode de sauvegarde"), QString(), &ok);
    // A cancelled box is passed as no value, which keeps it apart from a box confirmed with
    // nothing typed.
    const BackupMethodChoice choice =
        ChooseNewBackupMethod(ok ? std::optional<QString>(answer) : std::nullopt);
    // The choice is stored before the mark is moved. When it falls back on the default method,
    // only the mark has to follow, because setChecked does not run the default button's handler.
    m_pendingMethod = choice.pendingMethod;
    if (choice.defaultSelected)
        m_defaultMethod->setChecked(true);
}

void ParameterDialog::currentMethod()
{
    // Back to the method the screen opened with, whatever was chosen since.
    m_pendingMethod = m_loadedMethod;
}

// Tests every typed field, even one whose check box is off. At the first refusal it tells the
// user, brings the field into view and returns false, before anything has been changed in the
// settings.
bool ParameterDialog::numbersAcceptable()
{
    const ParameterForm loaded = ParameterFormFromSettings(m_ctx.settings);
    for (const TextField& t : kTexts) {
        QLineEdit* edit = m_texts.value(QLatin1String(t.name));
        const QString typed = edit->text();
        // What the screen showed at opening is kept as it is.
        if (IsAmountText(typed) || typed == loaded.*t.field)
            continue;
        // Both texts are given to a single arg call, which replaces the two marks in one pass: a
        // "%2" typed by the user is shown as such and not replaced in its turn.
        MessageService::critical(
            this, QString::fromUtf8("« %1 » n'est pas un nombre valable pour « %2 ».\n\n"
                                    "Tapez des chiffres, avec une virgule ou un point avant "
                                    "les décimales. Rien n'a été enregistré.")
                      .arg(typed, QString::fromUtf8(t.what)));
        // The field may be on a hidden tab. The climb through its parents stops at the first one
        // the tab control knows as a page, indexOf giving -1 for the others, so a field inside a
        // frame would be found too.
        for (QWidget* page = edit->parentWidget(); page; page = page->parentWidget()) {
            const int index = m_tabs->indexOf(page);
            if (index >= 0) {
                m_tabs->setCurrentIndex(index);
                break;
            }
        }
        // With the whole text selected, the next key typed replaces the refused value.
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    return true;
}

// The shared settings are replaced before the file is written. If the write fails, the user is
// told why, but the new values remain in use and the dialog still closes as accepted.
void ParameterDialog::validate()
{
    if (!numbersAcceptable())
        return;
    m_ctx.settings = SettingsFromParameterForm(form(), m_ctx.settings);
    QString error;
    if (!WriteAllSettings(m_ctx.settings, &error))
        MessageService::exclamation(
            this, QString::fromUtf8("Les paramètres s'appliquent jusqu'à la fin de la session, "
                                    "mais PV.INI n'a pas pu être enregistré.\n\n") +
                      error +
                      QString::fromUtf8("\n\nL'enregistrement sera tenté de nouveau à la sortie "
                                        "de Pravelle."));
    accept();
}

// Asks before dropping the edits, with "Cancel" as the default answer, so Enter pressed by habit
// keeps the dialog open. There is nothing to undo on leaving, as the settings are changed only in
// validate.
void ParameterDialog::cancel()
{
    if (MessageService::show(this,
                             QString::fromUtf8("Veuillez confirmer l'annulation du paramétrage"),
                             MessageService::Icon::Critical, QMessageBox::Ok | QMessageBox::Cancel,
                             QMessageBox::Cancel) == QMessageBox::Ok)
        reject();
}

} // namespace pv
