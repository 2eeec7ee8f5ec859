/*
 * Edits one owner's line in the special rates file: a rate and five flags for the amounts it
 * applies to. The constructor takes the owner from the context's rateOwnerLine, which the caller
 * must set first, and splits the file into that owner's line and the rest. The controls start from
 * the owner's line, or from the general fee settings if there is none. Validating and deleting
 * both go through write, which saves the whole file, and the dialog closes once that succeeded.
 */
#include "referential/ui/SpecialRateDialog.h"

#include "base/AppContext.h"
#include "base/Routines.h"
#include "base/ui/MessageService.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv {

SpecialRateDialog::SpecialRateDialog(AppContext& ctx, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FHono"));
    setWindowTitle(QStringLiteral("Taux spécial d'honoraires"));
    setModal(true);
    // With these hints the title bar has no close button, so the window is left through its own
    // buttons or with Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(
        QStringLiteral("Saisissez le taux spécial et sélectionnez les bases de calcul"), this);
    prompt->setObjectName(QStringLiteral("lblSaisie"));
    layout->addWidget(prompt);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_rate = new QLineEdit(this);
    m_rate->setObjectName(QStringLiteral("txtTaux"));
    m_rate->setMaximumWidth(m_rate->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) +
                            12);
    auto* rateLabel = new QLabel(QStringLiteral("&Taux :"), this);
    rateLabel->setBuddy(m_rate);
    form->addRow(rateLabel, m_rate);
    layout->addLayout(form);

    // Boxes go into the layout in the order of the calls, which is also their order on screen.
    auto addCheck = [this, layout](const QString& name, const QString& caption) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(name);
        layout->addWidget(box);
        return box;
    };
    m_rents = addCheck(QStringLiteral("chkLoyers"), QStringLiteral("&Loyers"));
    m_provisions =
        addCheck(QStringLiteral("chkProvisions"), QStringLiteral("&Provisions / charges"));
    m_positiveMisc =
        addCheck(QStringLiteral("chkDiversPositifs"), QStringLiteral("Divers p&ositifs"));
    m_negativeMisc =
        addCheck(QStringLiteral("chkDiversNegatifs"), QStringLiteral("Divers &négatifs"));
    m_leaseDuty = addCheck(QStringLiteral("chkDroitBail"), QStringLiteral("&Droit de Bail "));

    auto* buttons = new QHBoxLayout;
    auto addButton = [this, buttons](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    connect(addButton(QStringLiteral("cmdAnnuler"), QStringLiteral("Ann&uler")),
            &QPushButton::clicked, this, &SpecialRateDialog::reject);
    // Enter in the rate confirms it.
    QPushButton* validate = addButton(QStringLiteral("cmdValider"), QStringLiteral("&Valider"));
    validate->setDefault(true);
    connect(validate, &QPushButton::clicked, this, &SpecialRateDialog::onValidate);
    connect(addButton(QStringLiteral("cmdSupprimer"), QStringLiteral("&Supprimer")),
            &QPushButton::clicked, this, &SpecialRateDialog::onDelete);
    layout->addLayout(buttons);

    auto* owner = new QLabel(ctx.rateOwnerLine, this);
    owner->setObjectName(QStringLiteral("pnlProprietaire"));
    owner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Plain text keeps Qt from reading an owner line with characters such as "<" as markup.
    owner->setTextFormat(Qt::PlainText);
    owner->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(owner);

    // Padded so that a short or empty line still gives a code of two characters, the width it has
    // in the file.
    m_ownerCode = Pad(ctx.rateOwnerLine.left(2), 2);
    m_file = SpecialRateFile::split(ReadLines(RefFile::SpecialRates), m_ownerCode);
    if (m_file.hasOwn) {
        // The flags are read by index up to 11, so a line cut short in the file must be filled up
        // first; reading past the end of a QString is not allowed. A missing flag then reads as
        // not set.
        const QString own = Pad(m_file.own, SpecialRateRecord::kLength);
        // Indexes 0 and 1 hold the owner code and 7 to 11 the five flags, with the rate in the
        // five characters between them. A box is ticked for a capital O and for no other
        // character.
        m_rents->setChecked(own[7] == u'O');
        m_provisions->setChecked(own[8] == u'O');
        m_positiveMisc->setChecked(own[9] == u'O');
        m_negativeMisc->setChecked(own[10] == u'O');
        m_leaseDuty->setChecked(own[11] == u'O');
        m_rate->setText(Columns(m_file.own, 3, 5));
    } else {
        // The general settings are a starting point on screen; nothing is stored for this owner
        // until the user validates.
        const Settings& s = ctx.settings;
        m_rents->setChecked(s.honoLoyer);
        m_provisions->setChecked(s.honoProvCharges);
        m_positiveMisc->setChecked(s.honoDivers);
        m_negativeMisc->setChecked(s.honoDiversNeg);
        m_leaseDuty->setChecked(s.honoDroitBail);
        m_rate->setText(ToCommaText(SingleToText(s.honoTaux)));
    }
}

// Builds the whole file again from the other owners' lines and this one, so those lines must stay
// in m_file. Callers close the dialog on true; on false the reason has been shown and the entries
// stay for another try.
bool SpecialRateDialog::write(const QString& ownLine)
{
    QString error;
    if (WriteLines(RefFile::SpecialRates, m_file.linesWith(ownLine), &error))
        return true;
    MessageService::critical(this, error);
    return false;
}

void SpecialRateDialog::onValidate()
{
    SpecialRateFlags flags;
    flags.rents = m_rents->isChecked();
    flags.provisions = m_provisions->isChecked();
    flags.positiveMisc = m_positiveMisc->isChecked();
    flags.negativeMisc = m_negativeMisc->isChecked();
    flags.leaseDuty = m_leaseDuty->isChecked();
    QString error;
    const QString line = BuildSpecialRateLine(m_ownerCode, m_rate->text(), flags, &error);
    // An empty line means that the entry was refused and `error` says why. The rate is selected so
    // that typing replaces it at once.
    if (line.isEmpty()) {
        MessageService::critical(this, error);
        m_rate->setFocus();
        m_rate->selectAll();
        return;
    }
    if (write(line))
        accept();
}

void SpecialRateDialog::onDelete()
{
    // No line for this owner: the file is written with an empty own line, and the general settings
    // fill the screen the next time.
    if (write(QString()))
        accept();
}

} // namespace pv
