#include "receipts/ui/ReceiptEntryDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/SaveOutcomeMessage.h"
#include "browse/ui/ReportOutput.h"
#include "receipts/QuittanceReport.h"
#include "store/Database.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pv {

namespace {

QLineEdit* amountBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight);
    // Room for the largest amount, grouped: "-999 999 999,99".
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-999 999 999,99")) + 16);
    return e;
}

// A label whose access key takes the user to `box`.
QLabel* labelFor(QWidget* parent, const char* text, QWidget* box)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(box);
    return label;
}

} // namespace

ReceiptEntryDialog::ReceiptEntryDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("nouvrecette"));
    setWindowTitle(QStringLiteral("Saisie des recettes"));

    m_code = new QComboBox(this);
    m_code->setObjectName(QStringLiteral("code"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setBold(true);
    m_code->setFont(fixed);
    m_code->setMinimumContentsLength(LotRecord::kLength); // the owner code at the end shows too
    m_code->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_code->installEventFilter(this);

    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("Text2"));
    m_year->setMaxLength(4);
    m_year->setFixedWidth(m_year->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    // Read-only, but in the Tab chain: the arrow keys change the month.
    m_month = new QLineEdit(this);
    m_month->setObjectName(QStringLiteral("mois"));
    m_month->setReadOnly(true);
    m_month->setFixedWidth(m_month->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
    m_month->setAlignment(Qt::AlignRight);
    m_month->installEventFilter(this);
    m_monthScroll = new QScrollBar(Qt::Horizontal, this);
    m_monthScroll->setObjectName(QStringLiteral("moisscroll"));
    m_monthScroll->setRange(1, 12);
    m_monthScroll->setPageStep(1);
    m_monthScroll->setFocusPolicy(Qt::StrongFocus);
    // A scroll bar's keys run backwards by default: Right and Up go to the next month.
    m_monthScroll->setInvertedControls(false);
    m_monthScroll->setFixedWidth(96);
    m_tenant = new QLineEdit(this);
    m_tenant->setObjectName(QStringLiteral("Text1"));
    m_tenant->setReadOnly(true);
    m_tenant->setFocusPolicy(Qt::NoFocus);

    auto* period = new QHBoxLayout;
    period->addWidget(labelFor(this, "&Année :", m_year));
    period->addWidget(m_year);
    period->addSpacing(16);
    period->addWidget(labelFor(this, "&Mois :", m_month));
    period->addWidget(m_month);
    period->addWidget(m_monthScroll);
    period->addSpacing(16);
    period->addWidget(m_tenant, 1);

    auto* takings = new QGroupBox(QStringLiteral("Encaissements"), this);
    auto* takingsGrid = new QGridLayout(takings);
    m_rent = amountBox(takings, "text4");
    m_leaseDuty = amountBox(takings, "text5");
    m_provisions = amountBox(takings, "text6");
    m_misc = amountBox(takings, "text7");
    m_comment = new QLineEdit(takings);
    m_comment->setObjectName(QStringLiteral("Text10"));
    m_comment->setMaxLength(30);
    m_comment->setMinimumWidth(260);
    const std::pair<const char*, QLineEdit*> takingRows[] = {
        {"&Loyers :", m_rent},
        {"&Droit de bail :", m_leaseDuty},
        {"&Prov. charges :", m_provisions},
        {"D&ivers :", m_misc},
        {"&Commentaires :", m_comment},
    };
    int row = 0;
    for (const auto& [label, box] : takingRows) {
        takingsGrid->addWidget(labelFor(takings, label, box), row, 0);
        takingsGrid->addWidget(box, row, 1, Qt::AlignLeft);
        ++row;
    }
    takingsGrid->setColumnStretch(1, 1);

    auto* costs = new QGroupBox(QStringLiteral("Frais d'encaissements"), this);
    auto* costsGrid = new QGridLayout(costs);
    m_fees = amountBox(costs, "text8");
    m_tva = amountBox(costs, "text9");
    costsGrid->addWidget(labelFor(costs, "&Honoraires :", m_fees), 0, 0);
    costsGrid->addWidget(m_fees, 0, 1);
    costsGrid->addWidget(labelFor(costs, "&TVA :", m_tva), 1, 0);
    costsGrid->addWidget(m_tva, 1, 1);
    costsGrid->setRowStretch(2, 1);
    costsGrid->setColumnStretch(2, 1);

    auto* frames = new QHBoxLayout;
    frames->addWidget(takings, 3);
    frames->addWidget(costs, 2);

    m_print = new QCheckBox(QStringLiteral("&Edition de la quittance"), this);
    m_print->setObjectName(QStringLiteral("SSCheck1"));
    // Enter saves from any box; on a focused button it presses that one.
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("A&nnuler"), this);
    m_cancel->setObjectName(QStringLiteral("Annule"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_print);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_code);
    layout->addLayout(period);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Top to bottom, left to right; the tenant is looked up, never typed.
    QWidget* const chain[] = {m_code,      m_year,       m_month, m_monthScroll, m_rent,
                              m_leaseDuty, m_provisions, m_misc,  m_comment,     m_fees,
                              m_tva,       m_print,      m_ok,    m_cancel};
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    connect(m_code, &QComboBox::currentIndexChanged, this, &ReceiptEntryDialog::lookupTenant);
    connect(m_year, &QLineEdit::textChanged, this, &ReceiptEntryDialog::lookupTenant);
    connect(m_monthScroll, &QScrollBar::valueChanged, this, &ReceiptEntryDialog::monthScrolled);
    connect(m_ok, &QPushButton::clicked, this, &ReceiptEntryDialog::save);
    connect(m_cancel, &QPushButton::clicked, this, &ReceiptEntryDialog::reject);

    load();
}

ReceiptEntryDialog::~ReceiptEntryDialog() = default;

int ReceiptEntryDialog::exec()
{
    if (m_missing) {
        ShowSaveOutcome(parentWidget(), SaveOutcome::notFound());
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

bool ReceiptEntryDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_code && event->type() == QEvent::FocusOut)
        lookupTenant();
    if (watched == m_month && event->type() == QEvent::KeyPress) {
        // The month box moves with the arrows as its scroll bar does.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int step = (key == Qt::Key_Up || key == Qt::Key_Right)    ? 1
                         : (key == Qt::Key_Down || key == Qt::Key_Left) ? -1
                                                                        : 0;
        if (step != 0) {
            m_monthScroll->setValue(m_monthScroll->value() + step);
            return true;
        }
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            m_monthScroll->setValue(key == Qt::Key_Home ? 1 : 12);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString ReceiptEntryDialog::databaseName() const
{
    const QString selected = m_ctx.selection.selectedDatabase;
    return selected.isEmpty() ? QStringLiteral("RECETTES.MDB") : selected;
}

void ReceiptEntryDialog::load()
{
    PointerGuard pointer;
    m_table = m_ctx.selection.entryTable();
    DbError error;
    m_db = Database::open(databaseName(), &error); // a failure is reported when saving

    QStringList lots;
    for (const QString& line : ReadLines(RefFile::Lots))
        lots.append(Pad(line, LotRecord::kLength));
    SortLines(lots);
    {
        const QSignalBlocker block(m_code);
        m_code->addItems(lots);
        m_code->setCurrentIndex(-1);
    }

    const Settings& settings = m_ctx.settings;
    m_leaseDuty->setEnabled(!Settings::isOn(settings.droitBailAuto));
    m_fees->setEnabled(!Settings::isOn(settings.honoAuto));
    m_tva->setEnabled(!Settings::isOn(settings.tvaAuto));
    m_print->setChecked(Settings::isOn(settings.quitAuto));

    if (!m_ctx.editedEntryKey) {
        clearAmounts();
        m_code->setCurrentIndex(lots.isEmpty() ? -1 : 0);
        const QDate today = m_ctx.clock.today();
        m_year->setText(QString::number(today.year()));
        m_month->setText(QString::number(today.month()));
        m_monthScroll->setValue(today.month());
        return;
    }
    setWindowTitle(QString::fromUtf8("Modification d'une écriture de recettes"));
    m_editedKey = m_ctx.editedEntryKey;
    loadStored();
}

void ReceiptEntryDialog::loadStored()
{
    StoredReceipt stored;
    if (m_db) {
        DbError error;
        stored = LoadStoredReceipt(*m_db, m_table, *m_editedKey, &error);
    }
    if (!stored.found) {
        m_missing = true;
        return;
    }
    // The stored tenant stays: loading is not a change of lot, year or month.
    const QSignalBlocker blockCode(m_code);
    const QSignalBlocker blockYear(m_year);
    const QSignalBlocker blockScroll(m_monthScroll);
    const ReceiptTexts& t = stored.texts;
    m_year->setText(t.year);
    m_month->setText(t.month);
    m_tenant->setText(t.tenant);
    m_rent->setText(t.rent);
    m_leaseDuty->setText(t.leaseDuty);
    m_provisions->setText(t.provisions);
    m_misc->setText(t.misc);
    m_comment->setText(t.comment);
    m_tva->setText(t.tva);
    m_fees->setText(t.fees);
    int chosen = -1;
    for (int i = 0; i < m_code->count(); ++i)
        if (m_code->itemText(i).left(4) == stored.lotCode)
            chosen = i; // the last one when several match
    m_code->setCurrentIndex(chosen);
    m_monthScroll->setValue(stored.scrollMonth);
    m_remembered = stored.remembered;
}

void ReceiptEntryDialog::lookupTenant()
{
    m_tenant->setText(
        LookupOccupant(m_code->currentText().left(4), m_year->text(), m_month->text()));
}

void ReceiptEntryDialog::monthScrolled(int value)
{
    m_month->setText(QString::number(value));
    lookupTenant();
}

ReceiptTexts ReceiptEntryDialog::formTexts() const
{
    ReceiptTexts t;
    t.lotLine = m_code->currentText();
    t.year = m_year->text();
    t.month = m_month->text();
    t.tenant = m_tenant->text();
    t.rent = m_rent->text();
    t.leaseDuty = m_leaseDuty->text();
    t.provisions = m_provisions->text();
    t.misc = m_misc->text();
    t.fees = m_fees->text();
    t.tva = m_tva->text();
    t.comment = m_comment->text();
    return t;
}

QWidget* ReceiptEntryDialog::boxOf(ReceiptField field) const
{
    switch (field) {
    case ReceiptField::None:
        return nullptr;
    case ReceiptField::Lot:
        return m_code;
    case ReceiptField::Year:
        return m_year;
    case ReceiptField::Rent:
        return m_rent;
    case ReceiptField::LeaseDuty:
        return m_leaseDuty;
    case ReceiptField::Provisions:
        return m_provisions;
    case ReceiptField::Misc:
        return m_misc;
    case ReceiptField::Fees:
        return m_fees;
    case ReceiptField::Tva:
        return m_tva;
    case ReceiptField::Comment:
        return m_comment;
    }
    return nullptr;
}

void ReceiptEntryDialog::clearAmounts()
{
    for (QLineEdit* e : {m_rent, m_leaseDuty, m_provisions, m_misc, m_fees, m_tva})
        e->setText(QStringLiteral("0"));
    m_comment->clear();
    m_tenant->clear();
}

void ReceiptEntryDialog::save()
{
    ReceiptSaveResult result;
    {
        PointerGuard pointer;
        DbError error;
        if (!m_db)
            m_db = Database::open(databaseName(), &error);
        if (m_db)
            result = SaveReceipt(*m_db, m_table, m_editedKey, formTexts(), m_remembered,
                                 ReceiptRules::from(m_ctx.settings));
        else
            result.outcome = SaveOutcome::fromEngineError(error);
    }
    ShowSaveOutcome(this, result.outcome);
    if (QWidget* box = boxOf(result.field)) {
        box->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            edit->selectAll();
    }
    if (result.outcome.kind == SaveOutcome::Kind::NotFound)
        reject();
    if (!result.outcome.ok())
        return;

    if (m_print->isChecked()) {
        const int copies = qMax(1, int(m_ctx.settings.quitCopies));
        const ReportResult printed = RunReport(QuittanceRequest(result.key, copies), this);
        if (!printed.ok) {
            // The no-break space keeps the colon with its word when the box wraps.
            MessageService::exclamation(
                this, QString::fromUtf8("La recette est enregistrée, mais la quittance n'a pas pu "
                                        "être imprimée\u00a0:\n") +
                          printed.error);
        }
    }
    if (isModification()) {
        accept();
        return;
    }
    clearAmounts();
    m_code->setFocus();
}

} // namespace pv
