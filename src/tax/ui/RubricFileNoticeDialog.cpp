/*
 * Explains the column layout of the rubric file, then hands that file to the system's editor. The
 * constructor only lays out the notice and its two buttons; openFile() first makes sure a grid is
 * in place, then asks the desktop to open it. The dialog closes only when that request succeeds:
 * either failure shows a message and leaves it open for another try.
 */
#include "tax/ui/RubricFileNoticeDialog.h"

#include "base/ui/MessageService.h"
#include "store/DataDir.h"
#include "store/ReferenceFiles.h"
#include "tax/RubricGrid.h"

#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace pv {

RubricFileNoticeDialog::RubricFileNoticeDialog(AppContext&, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("avertfoncier"));
    setWindowTitle(QString::fromUtf8("Paramétrage de la déclaration foncière"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* lines = new QVBoxLayout;
    // One entry for each line of the notice, in display order; the flag marks the lines that
    // detail the second column and are set 24 pixels to the right.
    const struct
    {
        const char* text;
        bool indented;
    } notice[] = {
        {"Le paramétrage de la déclaration foncière s'effectue au travers du bloc-note.", false},
        {"Le colonnage doit être impérativement respecté.", false},
        {"Première colonne   : numéro de rubrique", false},
        {"Deuxième colonne  : éléments de calcul :", false},
        {"Formule arithmétique", true},
        {"Référence à d'autres rubriques", true},
        // The keywords as the declaration reads them, without a final S.
        {"Mots-clefs : LOYER, DB, TA, HONO, HONOTTC, DEPENSE, DEPENSETTC", true},
        {"Troisième colonne : libellé", false},
    };
    for (const auto& [line, indented] : notice) {
        auto* label = new QLabel(QString::fromUtf8(line), this);
        // Shown as written: the label would otherwise decide by itself whether a text is rich
        // text.
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(indented ? 24 : 0, 0, 0, 0);
        lines->addWidget(label);
    }
    auto* text = new QHBoxLayout;
    text->addWidget(picture, 0, Qt::AlignTop);
    text->addSpacing(8);
    text->addLayout(lines);

    auto* edit = new QPushButton(QString::fromUtf8("&Paramétrer"), this);
    edit->setObjectName(QStringLiteral("Command3D1"));
    edit->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    // Without this, Enter would press this button while it has the focus; now Enter goes to
    // "Paramétrer", the default one.
    cancel->setAutoDefault(false);
    connect(edit, &QPushButton::clicked, this, &RubricFileNoticeDialog::openFile);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(edit);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Ties the window to the size its contents ask for, so it follows the font and cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void RubricFileNoticeDialog::openFile()
{
    const QString path = DataDir::file(RefFile::Declaration);
    // A file deleted or emptied since the start gets the delivered grid, as
    // at start-up; a file with any content is the user's.
    bool installed = false;
    QString error;
    // Comes before the opening, so that the editor does not start on a missing or empty file. On
    // failure no editor is launched.
    if (!InstallRubricGrid(&installed, &error)) {
        MessageService::critical(this, error);
        return;
    }
    // The result tells whether the launch request was accepted, not what the user then does in the
    // editor. fromLocalFile is needed because a bare Windows path is no valid URL: its drive
    // letter would pass for a scheme.
    m_editorStarted = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!m_editorStarted) {
        // Gives the full path, in the system's own separators, so that the user can open the file
        // by hand.
        MessageService::critical(
            this, QString::fromUtf8("Aucun éditeur de texte n'a pu être lancé pour ouvrir le "
                                    "fichier des rubriques de la déclaration foncière :\n%1\n\n"
                                    "Ouvrez ce fichier avec l'éditeur de texte de votre choix, "
                                    "en respectant ses colonnes.")
                      .arg(QDir::toNativeSeparators(path)));
        return;
    }
    accept();
}

} // namespace pv
