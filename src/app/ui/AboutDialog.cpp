/*
 * Builds a small window in a single pass: picture and name on top, three tabs in the middle, an OK
 * button below. The computer's facts arrive in a SystemDescription, which AboutSystemLines turns
 * into a list of texts, and each text becomes one label of the first tab. Nothing is refreshed
 * later, so the window keeps showing the facts its constructor was given.
 */
#include "app/ui/AboutDialog.h"

#include "base/Version.h"
#include "base/ui/Pictures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pv {

namespace {

// The pixmap is at most 32 by 32, since QIcon does not scale a picture up. The label spans three
// grid rows, hence the top alignment: by default the picture would be centred over their height.
QLabel* iconLabel(QWidget* parent, QStyle::StandardPixmap icon)
{
    auto* l = new QLabel(parent);
    l->setPixmap(parent->style()->standardIcon(icon).pixmap(32, 32));
    l->setAlignment(Qt::AlignTop);
    return l;
}

} // namespace

AboutDialog::AboutDialog(AppContext&, const SystemDescription& system, QWidget* parent)
    : QDialog(parent)
{
    // The style sheet below selects the dialog by this name, so both must change together. The
    // selector also keeps the grey background off the child widgets.
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("A propos de Pravelle"));
    // Fixed border, no system menu: the button closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // This holds for a dialog opened with show(); exec() would make it modal all the same.
    setModal(false);
    setStyleSheet(QStringLiteral("QDialog#About { background: #c0c0c0; }"));

    auto* picture = new QLabel(this);
    // The pixel ratio is read once, here: the picture is not rendered again if the window moves to
    // a screen with another ratio.
    picture->setPixmap(Pictures::programPicture(48, devicePixelRatioF()));
    auto* name = new QLabel(QStringLiteral("Pravelle"), this);
    name->setObjectName(QStringLiteral("Lbl_Nom"));
    name->setAlignment(Qt::AlignCenter);
    name->setFrameStyle(QFrame::Box | QFrame::Plain);
    name->setStyleSheet(QStringLiteral("color: #0000c0; font-size: 18pt; font-weight: bold;"
                                       "padding: 4px 24px; background: white;"));
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(name, 1);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));

    auto* general = new QWidget(tabs);
    auto* generalGrid = new QGridLayout(general);
    // Icons go in column 0, texts in column 1 with one grid row per line. The first icon covers
    // rows 0 to 2, the second rows 4 to 6.
    generalGrid->addWidget(iconLabel(general, QStyle::SP_ComputerIcon), 0, 0, 3, 1);
    generalGrid->addWidget(iconLabel(general, QStyle::SP_DesktopIcon), 4, 0, 3, 1);
    const QStringList lines = AboutSystemLines(system);
    for (int i = 0; i < lines.size(); ++i) {
        auto* line = new QLabel(lines[i], general);
        line->setObjectName(QStringLiteral("LblInfo%1").arg(i));
        // Without this, QLabel would guess the format and render a fact that looks like HTML.
        line->setTextFormat(Qt::PlainText);
        // The headings in bold, the facts under them indented.
        const bool heading = i == 1 || i == 4 || i == 6;
        if (heading)
            line->setStyleSheet(QStringLiteral("font-weight: bold;"));
        else
            line->setIndent(16);
        generalGrid->addWidget(line, i, 1);
    }
    generalGrid->setColumnStretch(1, 1);
    tabs->addTab(general, QString::fromUtf8("Généralités"));

    auto* author = new QWidget(tabs);
    auto* authorLayout = new QVBoxLayout(author);
    auto* version = new QLabel(versionLabel(), author);
    version->setObjectName(QStringLiteral("Lbl_Version"));
    version->setStyleSheet(QStringLiteral("font-size: 9.75pt; font-weight: bold;"));
    authorLayout->addWidget(version);
    auto* contact = new QLabel(
        QString::fromUtf8("Pravelle, la comptabilité des biens loués pour les propriétaires "
                          "bailleurs et les petits gestionnaires.\n\n"
                          "Le guide de l'utilisateur s'ouvre par le menu « ? », commande "
                          "« Aide »."),
        author);
    contact->setObjectName(QStringLiteral("contact"));
    contact->setWordWrap(true);
    authorLayout->addWidget(contact);
    // Takes the spare height, so that the texts stay at the top of the tab.
    authorLayout->addStretch(1);
    tabs->addTab(author, QStringLiteral("Auteur"));

    auto* warning = new QWidget(tabs);
    auto* warningLayout = new QVBoxLayout(warning);
    auto* disclaimer = new QLabel(
        QString::fromUtf8(
            "       Le programme est fourni en l'état sans garantie d'aptitude à une utilisation "
            "particulière, tous les riques en ce qui concerne les résultats et la performance de "
            "ce programme sont assumés par l'acheteur.\n"
            "L'auteur, l'éditeur, le distributeur ou le revendeur ne peuvent être en aucun cas "
            "considérés comme responsables des dommages éventuels, directs ou indirects, "
            "accidentels ou non, subis par le client au cas où le programme s'avérerait inapte "
            "ou en l'absence de sauvegarde faite par le client."),
        warning);
    disclaimer->setObjectName(QStringLiteral("Label1"));
    disclaimer->setWordWrap(true);
    disclaimer->setTextFormat(Qt::PlainText);
    warningLayout->addWidget(disclaimer);
    warningLayout->addStretch(1);
    tabs->addTab(warning, QStringLiteral("Avertissement"));

    auto* close = new QPushButton(QStringLiteral("OK"), this);
    close->setObjectName(QStringLiteral("Command3D1"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // SetFixedSize, below, holds the dialog to its size hint and the user cannot widen it. This
    // minimum counts in that hint and gives the wrapped texts their room.
    tabs->setMinimumWidth(460);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace pv
