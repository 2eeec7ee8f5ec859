/*
 * Edits the letterhead kept in the management database. The constructor builds the form and ends
 * in load(), which reads the stored values into the boxes; from then on the logo buttons change
 * m_letterhead in memory, while typed texts stay in the boxes. save() gathers the texts, has
 * CheckLetterhead judge them, writes the result and closes the dialog only once the write
 * succeeded. If the reading failed, m_usable is false and saving is blocked, so a letterhead that
 * could not be read is not overwritten with blanks.
 */
#include "tools/ui/LetterheadDialog.h"

#include "base/AppContext.h"
#include "base/ui/FormParts.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/WrappedNote.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv {

namespace {

struct BoxName
{
    LetterheadBox box;
    const char* name;
};
// Leads from the box a refusal names to the field that gets the focus. The three address lines
// share one entry, so a refused address puts the cursor in the first of them.
const BoxName kBoxes[] = {
    {LetterheadBox::Name, "txtNom"},           {LetterheadBox::Address, "txtAdresse1"},
    {LetterheadBox::Phone, "txtTelephone"},    {LetterheadBox::Email, "txtCourriel"},
    {LetterheadBox::Siret, "txtSiret"},        {LetterheadBox::Card, "txtCarte"},
    {LetterheadBox::Guarantee, "txtGarantie"},
};

constexpr int kLogoShown = 96; // points: the preview's height at most

} // namespace

LetterheadDialog::LetterheadDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    namespace L = LetterheadLengths;
    setObjectName(QStringLiteral("entete"));
    setWindowTitle(QString::fromUtf8("En-tête des documents"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The default chooser; setFileChooser() replaces it. An empty path means the user cancelled.
    m_choose = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QString::fromUtf8("Logo des documents"),
                                            QString(),
                                            QString::fromUtf8("Images PNG ou SVG (*.png *.svg)"));
    };

    auto* form = new QFormLayout;
    // Fields keep their hinted size instead of filling the row, so the widths set in box() stay
    // visible as a hint of how much text is expected.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    QLineEdit* name = box("txtNom", L::kName);
    form->addRow(BuddyLabel(QString::fromUtf8("&Nom du bailleur ou de l'agence :"), name, this),
                 name);
    QLineEdit* address = box("txtAdresse1", L::kAddressLine);
    form->addRow(BuddyLabel(QString::fromUtf8("&Adresse :"), address, this), address);
    form->addRow(QString(), box("txtAdresse2", L::kAddressLine));
    form->addRow(QString(), box("txtAdresse3", L::kAddressLine));
    QLineEdit* phone = box("txtTelephone", L::kPhone);
    form->addRow(BuddyLabel(QString::fromUtf8("&Téléphone :"), phone, this), phone);
    QLineEdit* email = box("txtCourriel", L::kEmail);
    form->addRow(BuddyLabel(QString::fromUtf8("&Courriel :"), email, this), email);
    // 20 leaves room for a number typed with spaces: the placeholder's grouping already takes 17
    // characters.
    QLineEdit* siret = box("txtSiret", 20);
    siret->setPlaceholderText(QStringLiteral("123 456 789 00012"));
    form->addRow(BuddyLabel(QString::fromUtf8("&SIRET :"), siret, this), siret);
    m_agency = new QCheckBox(
        QString::fromUtf8("A&gence : elle reçoit les loyers pour le compte des propriétaires"),
        this);
    m_agency->setObjectName(QStringLiteral("chkAgence"));
    form->addRow(QString(), m_agency);
    QLineEdit* card = box("txtCarte", L::kCard);
    form->addRow(BuddyLabel(QString::fromUtf8("Carte &professionnelle n° :"), card, this), card);
    QLineEdit* guarantee = box("txtGarantie", L::kGuarantee);
    guarantee->setPlaceholderText(QString::fromUtf8("Garant, montant"));
    form->addRow(BuddyLabel(QString::fromUtf8("Garantie &financière :"), guarantee, this),
                 guarantee);
    connect(m_agency, &QCheckBox::toggled, this, &LetterheadDialog::agencyChanged);

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("imgLogo"));
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The frame is 288 by 104: the picture takes at most 96 of the height, and the other 8 leave 4
    // above and 4 below it.
    m_logo->setFixedSize(3 * kLogoShown, kLogoShown + 8);
    auto* choose = new QPushButton(QStringLiteral("&Logo..."), this);
    choose->setObjectName(QStringLiteral("cmdLogo"));
    choose->setAutoDefault(true);
    m_remove = new QPushButton(QStringLiteral("&Retirer le logo"), this);
    m_remove->setObjectName(QStringLiteral("cmdRetirer"));
    m_remove->setAutoDefault(true);
    connect(choose, &QPushButton::clicked, this, &LetterheadDialog::chooseLogo);
    connect(m_remove, &QPushButton::clicked, this, &LetterheadDialog::removeLogo);
    auto* logoButtons = new QVBoxLayout;
    logoButtons->addWidget(choose);
    logoButtons->addWidget(m_remove);
    logoButtons->addStretch(1);
    auto* logoRow = new QHBoxLayout;
    logoRow->addWidget(m_logo);
    logoRow->addLayout(logoButtons);
    logoRow->addStretch(1);
    form->addRow(QString::fromUtf8("Logo :"), logoRow);

    // Asks for the lines it wraps to: a plain label would be laid over the logo.
    auto* note = new WrappedNote(this);
    note->setText(
        QString::fromUtf8("Ces lignes s'impriment en tête de chaque document. Videz toutes les "
                          "cases pour ne plus en imprimer."));

    const SaveCancelRow buttons = MakeSaveCancelRow(this, QStringLiteral("Ann&uler"));
    m_save = buttons.save;
    // Connected to save() and not to accept(), so that a refused or failed save leaves the dialog
    // open with what was typed.
    connect(m_save, &QPushButton::clicked, this, &LetterheadDialog::save);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons.row);
    setTabOrder(guarantee, choose);
    setTabOrder(choose, m_remove);
    setTabOrder(m_remove, m_save);

    // Comes last because it writes to the boxes, the logo and the Save button, which must all
    // exist by then.
    load();
}

// Makes a field and registers it in m_boxes under its object name. load() and save() look the
// fields up by that name and use the pointer unchecked, so a name they mention must have been
// created here.
QLineEdit* LetterheadDialog::box(const char* name, int length)
{
    QLineEdit* edit = NamedBox(name, length, this);
    // The width is that of `length` letters n, held between 16 and 44: a length of 20 gives 20
    // letters, one of 100 gives 44.
    edit->setMinimumWidth(
        edit->fontMetrics().horizontalAdvance(QString(std::clamp(length, 16, 44), u'n')));
    m_boxes.insert(edit->objectName(), edit);
    return edit;
}

void LetterheadDialog::load()
{
    PointerGuard pointer;
    DbError e;
    const std::unique_ptr<Database> db = OpenManagementDatabase(&e);
    // Opening gives a null pointer on failure, in which case the read is skipped and `e` is left
    // to explain why.
    m_usable = db && ReadLetterhead(*db, &m_letterhead, &e);
    const Letterhead& h = m_letterhead;
    const auto set = [this](const char* name, const QString& text) {
        m_boxes.value(QLatin1String(name))->setText(text);
    };
    set("txtNom", h.name);
    set("txtAdresse1", h.address1);
    set("txtAdresse2", h.address2);
    set("txtAdresse3", h.address3);
    set("txtTelephone", h.phone);
    set("txtCourriel", h.email);
    set("txtSiret", SiretText(h.siret));
    set("txtCarte", h.cardNumber);
    set("txtGarantie", h.guarantee);
    m_agency->setChecked(h.agency);
    // Called directly because toggled() is emitted only on a change: for a letterhead without
    // agency the check box was already clear, and the two agency fields would stay enabled.
    agencyChanged();
    showLogo();
    m_save->setEnabled(m_usable);
    if (!m_usable) {
        // Let go before the message, which waits for the user; the guard is meant for the reading
        // alone.
        pointer.release();
        MessageService::exclamation(
            this, QString::fromUtf8("L'en-tête des documents ne peut être ni lu ni enregistré : "
                                    "%1 : %2")
                      .arg(kManagementFile, DbErrorReason(e)));
    }
}

// Disabling keeps the text: unticking and ticking the agency box again brings the card and
// guarantee back as typed, and save() passes both on in either state.
void LetterheadDialog::agencyChanged()
{
    for (const char* name : {"txtCarte", "txtGarantie"})
        m_boxes.value(QLatin1String(name))->setEnabled(m_agency->isChecked());
}

void LetterheadDialog::showLogo()
{
    const QImage image = LogoImage(m_letterhead, int(3 * kLogoShown * m_logo->devicePixelRatioF()));
    if (image.isNull()) {
        m_logo->setPixmap(QPixmap());
        m_logo->setText(QString::fromUtf8("Pas de logo"));
    } else {
        QPixmap picture = QPixmap::fromImage(image);
        // Scaled in device pixels, then marked with the ratio, so the logo is sharp on a dense
        // screen: at a ratio of 2 the room is 576 by 192 pixels, still shown as 288 by 96. The
        // proportions are kept, so at a ratio of 1 a 1000 by 500 image becomes 192 by 96.
        const QSize room = QSize(3 * kLogoShown, kLogoShown) * m_logo->devicePixelRatioF();
        picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(m_logo->devicePixelRatioF());
        m_logo->setPixmap(picture);
    }
    // Depends on the format and not on the picture drawn, so a stored logo that gives no image can
    // still be removed.
    m_remove->setEnabled(m_letterhead.logoFormat != LogoFormat::None);
}

void LetterheadDialog::chooseLogo()
{
    const QString path = m_choose(this);
    if (path.isEmpty())
        return;
    QFile f(path);
    // Checked before anything is read, so a huge file is never loaded. The refusal's wording comes
    // from LogoRefusal, handed a filler one byte over the limit. A missing file has size 0, passes
    // here and is reported by the failed open below.
    if (QFileInfo(path).size() > LetterheadLengths::kLogoBytes) {
        MessageService::exclamation(
            this, LogoRefusal(QByteArray(LetterheadLengths::kLogoBytes + 1, '\0')));
        return;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        MessageService::exclamation(this,
                                    QString::fromUtf8("Le fichier %1 ne peut pas être lu : %2")
                                        .arg(QDir::toNativeSeparators(path), f.errorString()));
        return;
    }
    // One byte more than allowed is asked for, so a file that grew since the size check shows as
    // too long instead of being cut to a length that fits.
    const QByteArray bytes = f.read(LetterheadLengths::kLogoBytes + 1);
    if (const QString why = LogoRefusal(bytes); !why.isEmpty()) {
        MessageService::exclamation(this, why);
        return;
    }
    // Bytes and format change together, and only after all the checks: a refused file leaves the
    // previous logo in place.
    m_letterhead.logo = bytes;
    m_letterhead.logoFormat = LogoFormatOf(bytes);
    showLogo();
}

void LetterheadDialog::removeLogo()
{
    m_letterhead.logo.clear();
    m_letterhead.logoFormat = LogoFormat::None;
    showLogo();
}

void LetterheadDialog::save()
{
    // Repeats the condition that disables the button, for a call arriving by another way.
    if (!m_usable)
        return;
    const auto get = [this](const char* name) {
        return m_boxes.value(QLatin1String(name))->text();
    };
    LetterheadTexts t;
    t.name = get("txtNom");
    t.address1 = get("txtAdresse1");
    t.address2 = get("txtAdresse2");
    t.address3 = get("txtAdresse3");
    t.phone = get("txtTelephone");
    t.email = get("txtCourriel");
    t.siret = get("txtSiret");
    t.agency = m_agency->isChecked();
    t.cardNumber = get("txtCarte");
    t.guarantee = get("txtGarantie");
    // Works on a copy, which brings the logo along; m_letterhead stays as it was if the check or
    // the write fails.
    Letterhead h = m_letterhead;
    const LetterheadCheck check = CheckLetterhead(t, &h);
    if (!check.refusal.isEmpty()) {
        MessageService::exclamation(this, check.refusal);
        for (const BoxName& b : kBoxes)
            if (b.box == check.box) {
                QLineEdit* edit = m_boxes.value(QLatin1String(b.name));
                edit->setFocus();
                edit->selectAll();
            }
        return;
    }
    DbError e;
    bool saved = false;
    {
        PointerGuard pointer;
        const std::unique_ptr<Database> db = OpenManagementDatabase(&e);
        saved = db && SaveLetterhead(*db, h, m_ctx.clock.now(), &e);
    }
    if (!saved) {
        MessageService::critical(
            this, QString::fromUtf8("L'en-tête des documents n'a pas été enregistré : %1")
                      .arg(DbErrorReason(e)));
        return;
    }
    // Updated before closing, so that letterhead() gives the caller what was stored.
    m_letterhead = h;
    accept();
}

} // namespace pv
