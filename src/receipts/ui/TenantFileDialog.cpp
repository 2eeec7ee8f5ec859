/*
 * Edits one tenancy's file on four tab pages and stores it in the management database. The
 * constructor builds the pages, then load() reads the stored file and the ledger's deposit facts
 * and showTexts() fills the boxes. Each edit goes through texts() and CheckTenantFile() to
 * recompute the deposit summary, and save() runs the same check before it writes. The boxes are
 * reached by object name through m_boxes, so a name used to read or fill one must be a name that a
 * page created.
 */
#include "receipts/ui/TenantFileDialog.h"

#include "base/AppContext.h"
#include "base/Routines.h"
#include "base/ui/FormParts.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pv {

namespace {

// The order here is the order of the combo box items, so an index in the list is an index in this
// array: Furnished is item 2. leasePage(), showTexts() and texts() all rely on it.
const LeaseKind kKinds[] = {LeaseKind::Unknown, LeaseKind::Unfurnished, LeaseKind::Furnished,
                            LeaseKind::Commercial, LeaseKind::Other};

// The boxes keep the width of their size hint instead of stretching with the dialog, which is why
// box() gives each one a minimum width.
QFormLayout* newForm()
{
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    return form;
}

// A tab's page laid out as one form (the page is the form's parent widget).
QFormLayout* formPage(QTabWidget* tabs, const char* name)
{
    // The form is set on the page before it is returned, because the page builders get the page
    // back through form->parentWidget().
    auto* page = new QWidget(tabs);
    page->setObjectName(QLatin1String(name));
    QFormLayout* form = newForm();
    page->setLayout(form);
    return form;
}

// The label is tied to the field, so the letter after "&" in the caption moves the focus to that
// field.
void captionedRow(QFormLayout* form, const char* text, QWidget* field)
{
    form->addRow(BuddyLabel(QString::fromUtf8(text), field), field);
}

// The box of each refusal, and its page.
struct BoxPlace
{
    TenantFileBox box;
    const char* name;
};
// Only the box name is stored; focusBox() finds the page from the box's parents. An address is
// entered by its first line, and a TenantFileBox value that is not in this table moves no focus.
const BoxPlace kPlaces[] = {
    {TenantFileBox::Forwarding, "txtAdresse1"},
    {TenantFileBox::Phone, "txtTelephone"},
    {TenantFileBox::Email, "txtCourriel"},
    {TenantFileBox::LeaseStart, "txtDebutBail"},
    {TenantFileBox::LeaseMonths, "txtDuree"},
    {TenantFileBox::Guarantor, "txtGarant"},
    {TenantFileBox::GuarantorEmail, "txtGarantCourriel"},
    {TenantFileBox::Deposit, "txtDepot"},
    {TenantFileBox::Received, "txtRecu"},
    {TenantFileBox::KeysReturned, "txtCles"},
    {TenantFileBox::Kept, "txtRetenue"},
    {TenantFileBox::KeptReason, "txtMotif"},
    {TenantFileBox::ReturnedOn, "txtRestitueLe"},
    {TenantFileBox::Returned, "txtRestitue"},
};

} // namespace

// The explorer tenant is cut by position: characters 0 to 3 are the lot code, character 4 is the
// blank that is skipped, and the name starts at 5. With "0450 DUPONT" the parts are "0450" and
// "DUPONT".
TenantFileDialog::TenantFileDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_tenancy(TenancyKey::of(QStringView(ctx.explorerTenant).left(4),
                                                            QStringView(ctx.explorerTenant).mid(5)))
{
    setObjectName(QStringLiteral("fichelocataire"));
    setWindowTitle(QString::fromUtf8("Fiche du locataire"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* who =
        new QLabel(QString::fromUtf8("Lot %1 : %2").arg(m_tenancy.code, m_tenancy.name), this);
    who->setObjectName(QStringLiteral("lblLocataire"));
    // Plain text, so that a name holding characters such as "<" is shown as it is stored and not
    // read as rich text.
    who->setTextFormat(Qt::PlainText);
    QFont bold = who->font();
    bold.setBold(true);
    who->setFont(bold);

    // Has to exist before the page functions run, since they create their pages as its children.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("onglets"));
    m_tabs->addTab(contactPage(), QString::fromUtf8("&Coordonnées"));
    m_tabs->addTab(leasePage(), QStringLiteral("&Bail"));
    m_tabs->addTab(guarantorPage(), QStringLiteral("&Garant"));
    m_tabs->addTab(depositPage(), QString::fromUtf8("&Dépôt de garantie"));

    const SaveCancelRow buttons = MakeSaveCancelRow(this, QStringLiteral("&Annuler"));
    m_save = buttons.save;
    connect(m_save, &QPushButton::clicked, this, &TenantFileDialog::save);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(who);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons.row);

    // Comes last: it fills the boxes of all four pages and enables or disables m_save, so these
    // must have been created.
    load();
}

// Creates a box, registers it in m_boxes under its object name and has every edit by the user
// recompute the summary. Boxes outside the deposit page are connected too, because
// CheckTenantFile() judges all the texts together.
QLineEdit* TenantFileDialog::box(QWidget* page, const char* name, int length)
{
    QLineEdit* edit = NamedBox(name, length, page);
    // The width follows the permitted length within limits: a length of 4 gets room for 10
    // letters, 15 gets 15, and anything above 40 gets 40.
    const int chars = std::clamp(length, 10, 40);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(chars, u'n')));
    m_boxes.insert(edit->objectName(), edit);
    // textEdited is emitted for the user's typing but not for setText(), so filling the boxes from
    // code does not recompute the proposal once per box.
    connect(edit, &QLineEdit::textEdited, this, &TenantFileDialog::updateProposal);
    return edit;
}

QLineEdit* TenantFileDialog::captionedBox(QFormLayout* form, const char* text, const char* name,
                                          int length)
{
    QLineEdit* edit = box(form->parentWidget(), name, length);
    captionedRow(form, text, edit);
    return edit;
}

// The second and third boxes get an empty caption, which keeps them aligned under the first.
void TenantFileDialog::addressRows(QFormLayout* form, const char* text,
                                   const char* const (&names)[3])
{
    const int length = TenantFileLengths::kAddressLine;
    captionedBox(form, text, names[0], length);
    for (const char* name : {names[1], names[2]})
        form->addRow(QString(), box(form->parentWidget(), name, length));
}

QWidget* TenantFileDialog::contactPage()
{
    namespace L = TenantFileLengths;
    QFormLayout* form = formPage(m_tabs, "pageCoordonnees");
    addressRows(form, "Adresse après le dé&part :", {"txtAdresse1", "txtAdresse2", "txtAdresse3"});
    captionedBox(form, "&Téléphone :", "txtTelephone", L::kPhone);
    captionedBox(form, "Co&urriel :", "txtCourriel", L::kEmail);
    return form->parentWidget();
}

QWidget* TenantFileDialog::leasePage()
{
    QFormLayout* form = formPage(m_tabs, "pageBail");
    QWidget* page = form->parentWidget();
    captionedBox(form, "Début du ba&il :", "txtDebutBail", 10)
        ->setPlaceholderText(QStringLiteral("JJ/MM/AAAA"));
    m_kind = new QComboBox(page);
    m_kind->setObjectName(QStringLiteral("cboNature"));
    for (LeaseKind k : kKinds)
        m_kind->addItem(LeaseKindText(k));
    captionedRow(form, "&Nature :", m_kind);
    captionedBox(form, "Durée en &mois :", "txtDuree", 4);
    return page;
}

QWidget* TenantFileDialog::guarantorPage()
{
    namespace L = TenantFileLengths;
    QFormLayout* form = formPage(m_tabs, "pageGarant");
    captionedBox(form, "&Nom :", "txtGarant", L::kName);
    addressRows(form,
                "Ad&resse :", {"txtGarantAdresse1", "txtGarantAdresse2", "txtGarantAdresse3"});
    captionedBox(form, "Co&urriel :", "txtGarantCourriel", L::kEmail);
    return form->parentWidget();
}

// Built by hand rather than with formPage(), because the summary label stands below the form in
// the same column.
QWidget* TenantFileDialog::depositPage()
{
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("pageDepot"));
    auto* column = new QVBoxLayout(page);
    QFormLayout* form = newForm();
    // The form must be in the page's column before the first captionedBox() call: only then does
    // form->parentWidget() return the page that becomes the boxes' parent.
    column->addLayout(form);
    QLineEdit* amount = captionedBox(form, "&Montant reçu :", "txtDepot", 15);
    QLineEdit* received = captionedBox(form, "Reçu &le :", "txtRecu", 10);
    QLineEdit* keys = captionedBox(form, "Clés rend&ues le :", "txtCles", 10);
    m_matches = new QCheckBox(
        QString::fromUtf8("État des lieux de sortie c&onforme à celui d'entrée"), page);
    m_matches->setObjectName(QStringLiteral("chkConforme"));
    form->addRow(QString(), m_matches);
    QLineEdit* kept = captionedBox(form, "Rete&nue :", "txtRetenue", 15);
    captionedBox(form, "Moti&f de la retenue :", "txtMotif", TenantFileLengths::kReason);
    QLineEdit* returnedOn = captionedBox(form, "Rest&itué le :", "txtRestitueLe", 10);
    // Made with box() and not captionedBox(), since it shares its row with the button; the row and
    // its label are added once both exist.
    QLineEdit* returned = box(page, "txtRestitue", 15);
    auto* take = new QPushButton(QString::fromUtf8("&Reprendre le montant à restituer"), page);
    take->setObjectName(QStringLiteral("cmdReprendre"));
    take->setAutoDefault(true);
    connect(take, &QPushButton::clicked, this, &TenantFileDialog::takeProposal);
    auto* returnedRow = new QHBoxLayout;
    returnedRow->addWidget(returned);
    returnedRow->addWidget(take);
    form->addRow(BuddyLabel(QString::fromUtf8("Mon&tant restitué :"), returned, page), returnedRow);
    for (QLineEdit* date : {received, keys, returnedOn})
        date->setPlaceholderText(QStringLiteral("JJ/MM/AAAA"));
    for (QLineEdit* money : {amount, kept, returned})
        money->setAlignment(Qt::AlignRight);

    m_summary = new QLabel(page);
    m_summary->setObjectName(QStringLiteral("lblRestitution"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_summary->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_summary->setMargin(6);
    // Room for six lines of text, plus 12 pixels for the margin of 6 above and below.
    m_summary->setMinimumHeight(m_summary->fontMetrics().lineSpacing() * 6 + 12);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_summary);
    column->addStretch(1);

    // The check box is not in m_boxes, so it needs its own connection to keep the summary in step
    // with it.
    connect(m_matches, &QCheckBox::toggled, this, &TenantFileDialog::updateProposal);
    setTabOrder(returned, take);
    return page;
}

// Fills the dialog even when reading fails. m_usable is true only if the database opened and the
// file was read; otherwise the boxes show what a file with nothing but its tenancy gives, and
// saving is disabled so that this cannot replace the stored file.
void TenantFileDialog::load()
{
    PointerGuard pointer;
    TenantFile file;
    file.tenancy = m_tenancy;
    DbError e;
    const std::unique_ptr<Database> db = OpenManagementDatabase(&e);
    m_usable = db && ReadTenantFile(*db, m_tenancy, &file, nullptr, &e);
    // A ledger that cannot be read does not block the file: the facts are reset and the reason
    // stays in m_factsFailure, which the summary shows. This must precede showTexts(), which ends
    // by computing the proposal from both.
    if (!ReadTenancyDepositFacts(m_tenancy, m_ctx.clock.today(), &m_facts, &m_factsFailure))
        m_facts = {};
    showTexts(TextsOfTenantFile(file));
    m_save->setEnabled(m_usable);
    if (!m_usable) {
        // Releases the guard before the message box starts to wait for the user, instead of at the
        // end of the function.
        pointer.release();
        MessageService::exclamation(
            this, QString::fromUtf8("La fiche du locataire ne peut être ni lue ni enregistrée : "
                                    "%1 : %2")
                      .arg(kManagementFile, DbErrorReason(e)));
    }
}

void TenantFileDialog::showTexts(const TenantFileTexts& t)
{
    const auto set = [this](const char* name, const QString& text) {
        m_boxes.value(QLatin1String(name))->setText(text);
    };
    set("txtAdresse1", t.forwarding1);
    set("txtAdresse2", t.forwarding2);
    set("txtAdresse3", t.forwarding3);
    set("txtTelephone", t.phone);
    set("txtCourriel", t.email);
    set("txtDebutBail", t.leaseStart);
    set("txtDuree", t.leaseMonths);
    // The distance from the start of kKinds is the item index. A kind missing from the array would
    // give 5, one past the last item, which leaves the combo box without a selection; texts() then
    // reads it as Unknown.
    m_kind->setCurrentIndex(
        int(std::find(std::begin(kKinds), std::end(kKinds), t.leaseKind) - std::begin(kKinds)));
    set("txtGarant", t.guarantorName);
    set("txtGarantAdresse1", t.guarantor1);
    set("txtGarantAdresse2", t.guarantor2);
    set("txtGarantAdresse3", t.guarantor3);
    set("txtGarantCourriel", t.guarantorEmail);
    set("txtDepot", t.deposit);
    set("txtRecu", t.received);
    set("txtCles", t.keysReturned);
    // Emits toggled when the state changes, so the proposal may be computed here while later boxes
    // are still unfilled; the call at the end replaces that result.
    m_matches->setChecked(t.inventoryMatches);
    set("txtRetenue", t.kept);
    set("txtMotif", t.keptReason);
    set("txtRestitueLe", t.returnedOn);
    set("txtRestitue", t.returned);
    // Needed because setText() triggers no recomputation of its own.
    updateProposal();
}

// Returns the texts as typed, unchecked. updateProposal() and save() both pass them to
// CheckTenantFile(), so the summary and the save apply the same rules.
TenantFileTexts TenantFileDialog::texts() const
{
    const auto get = [this](const char* name) {
        return m_boxes.value(QLatin1String(name))->text();
    };
    TenantFileTexts t;
    t.forwarding1 = get("txtAdresse1");
    t.forwarding2 = get("txtAdresse2");
    t.forwarding3 = get("txtAdresse3");
    t.phone = get("txtTelephone");
    t.email = get("txtCourriel");
    t.leaseStart = get("txtDebutBail");
    t.leaseMonths = get("txtDuree");
    // With no item selected the index is -1, which the clamp turns into 0, LeaseKind::Unknown,
    // instead of reading before the array.
    t.leaseKind = kKinds[std::clamp(m_kind->currentIndex(), 0, int(std::size(kKinds)) - 1)];
    t.guarantorName = get("txtGarant");
    t.guarantor1 = get("txtGarantAdresse1");
    t.guarantor2 = get("txtGarantAdresse2");
    t.guarantor3 = get("txtGarantAdresse3");
    t.guarantorEmail = get("txtGarantCourriel");
    t.deposit = get("txtDepot");
    t.received = get("txtRecu");
    t.keysReturned = get("txtCles");
    t.inventoryMatches = m_matches->isChecked();
    t.kept = get("txtRetenue");
    t.keptReason = get("txtMotif");
    t.returnedOn = get("txtRestitueLe");
    t.returned = get("txtRestitue");
    return t;
}

// Rewrites the whole summary: first the ledger failure, if any, then either the refusal or the
// lines of the deposit's return. On a refusal m_proposal is left alone, so proposal() still gives
// the last result that could be computed.
void TenantFileDialog::updateProposal()
{
    const TenantFileCheck check = CheckTenantFile(m_tenancy, texts());
    QStringList lines;
    if (!m_factsFailure.isEmpty())
        lines << m_factsFailure +
                     QString::fromUtf8(" : ce que doit le locataire n'est pas compté.");
    if (!check.file) {
        lines << check.refusal;
    } else {
        const DepositFacts facts = DepositFactsOf(*check.file, m_facts, m_ctx.clock.today());
        m_proposal = ComputeDepositReturn(facts);
        lines << DepositReturnLines(facts, m_proposal);
    }
    m_summary->setText(lines.join(u'\n'));
}

// Recomputes before copying, so the amount matches the boxes as they stand; if they are refused,
// the last computed proposal is the one copied.
void TenantFileDialog::takeProposal()
{
    updateProposal();
    QLineEdit* returned = m_boxes.value(QStringLiteral("txtRestitue"));
    returned->setText(AmountText(m_proposal.toReturn.toDouble()));
    returned->setFocus();
}

// Climbs from the box through its parents until one is a page of m_tabs; indexOf() answers -1 for
// the others. For Deposit the box is "txtDepot" and the page has index 3. The page is brought to
// the front first, because a box on a hidden page cannot take the focus.
void TenantFileDialog::focusBox(TenantFileBox box)
{
    for (const BoxPlace& p : kPlaces) {
        if (p.box != box)
            continue;
        QLineEdit* edit = m_boxes.value(QLatin1String(p.name));
        for (QWidget* w = edit; w; w = w->parentWidget())
            if (const int i = m_tabs->indexOf(w); i >= 0)
                m_tabs->setCurrentIndex(i);
        edit->setFocus();
        edit->selectAll();
    }
}

// Checks, asks for confirmation if the deposit draws a warning, then writes. Each path that does
// not end in Saved returns with the dialog open and the typed texts in place; only a completed
// write reaches accept().
void TenantFileDialog::save()
{
    if (!m_usable)
        return;
    const TenantFileCheck check = CheckTenantFile(m_tenancy, texts());
    if (!check.file) {
        MessageService::exclamation(this, check.refusal);
        focusBox(check.box);
        return;
    }
    const TenantFile& file = *check.file;
    // An empty text means there is nothing to warn about. The warning does not forbid saving: the
    // user may confirm, and declining leads back to the deposit box.
    const QString ceiling =
        DepositCeilingWarning(file.leaseKind, file.deposit.amount, StartingRent(file, m_facts));
    if (!ceiling.isEmpty() &&
        !MessageService::confirm(this,
                                 ceiling + QString::fromUtf8("\n\nEnregistrer quand même ?"))) {
        focusBox(TenantFileBox::Deposit);
        return;
    }
    DbError e;
    RowOutcome out;
    {
        // The inner block ends the guard and closes the database before any message is shown. If
        // opening fails, the error in e becomes a failed outcome, so both kinds of failure are
        // reported in one place below.
        PointerGuard pointer;
        const std::unique_ptr<Database> db = OpenManagementDatabase(&e);
        out = db ? SaveTenantFile(*db, file, m_ctx.clock.now()) : RowOutcome::failed(e);
    }
    if (out.status != RowOutcome::Status::Saved) {
        // A refusal brings its own message; for any other unsaved outcome the text is derived from
        // the database error.
        MessageService::critical(
            this,
            QString::fromUtf8("La fiche du locataire n'a pas été enregistrée : %1")
                .arg(out.status == RowOutcome::Status::Refused ? out.message
                                                               : WriteFailureReason(out.error)));
        return;
    }
    accept();
}

} // namespace pv
