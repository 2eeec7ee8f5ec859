/*
 * Runs the window where an owner's statement is computed, kept and sent out. m_statement is the
 * one statement on screen: compute() builds it from the entries, showKept() fills it from a stored
 * one, and showStatement() draws either. Choosing an owner reloads the kept statements and the
 * payments, proposes months and computes at once. Printing and mailing both pass through keep(),
 * which stores the statement first; once its printed day is set, the payment controls are shut.
 * The management database is opened afresh for each operation, and the in-memory lists are brought
 * up to date after each change.
 */
#include "owners/ui/OwnerStatementDialog.h"

#include "base/AppContext.h"
#include "base/Routines.h"
#include "base/ui/FormParts.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/WindowFit.h"
#include "browse/ui/ExportButton.h"
#include "browse/ui/ReportOutput.h"
#include "mail/ui/MailSending.h"
#include "owners/OwnerStatementStore.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"
#include "tax/TaxEntries.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace pv {

namespace {

// Used both to show days and to read the payment day typed, so a change here also changes what
// addPayment() accepts.
const QString kDayFormat = QStringLiteral("dd/MM/yyyy");

// The item has no owner until setItem() hands it to a table. Leaving out the editable flag keeps
// it read-only whatever the table's edit triggers are.
QTableWidgetItem* cell(const QString& text, bool amount = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (amount)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The conversion to double serves the display only; sums and sign changes are made on Money before
// they come here.
QString euros(Money m)
{
    return FormatGroupedAmount(m.toDouble());
}

// The number of headings sets the number of columns, so the code that fills a table must follow
// its list of headings. Single-row selection matters for the account, where deletePayment() takes
// the current row as the payment meant.
QTableWidget* grid(const char* name, const QStringList& headings, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(headings.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setMinimumHeight(90);
    return table;
}

// Null when the database cannot be opened, and the user has then been told already: callers just
// stop, without a second message.
std::unique_ptr<Database> openManagement(QWidget* parent)
{
    DbError e;
    std::unique_ptr<Database> db = OpenManagementDatabase(&e);
    if (!db)
        MessageService::critical(parent, QStringLiteral("%1 ne peut pas être ouvert (%2).")
                                             .arg(kManagementFile, DbErrorReason(e)));
    return db;
}

} // namespace

// Builds the controls, fills the owners' list, and only then connects the signals, so that filling
// the list does not load an owner for each change of index. The closing loadOwner() does the first
// load, once.
OwnerStatementDialog::OwnerStatementDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("relevegestion"));
    setWindowTitle(QString::fromUtf8("Relevé de gestion"));

    m_owner = new QComboBox(this);
    m_owner->setObjectName(QStringLiteral("proprietaire"));
    m_kept = new QComboBox(this);
    m_kept->setObjectName(QStringLiteral("releves"));
    m_from = NamedBox("du", 7, this);
    m_to = NamedBox("au", 7, this);
    m_from->setPlaceholderText(QStringLiteral("mm/aaaa"));
    m_to->setPlaceholderText(QStringLiteral("mm/aaaa"));
    m_compute = new QPushButton(QStringLiteral("Ca&lculer"), this);
    m_compute->setObjectName(QStringLiteral("calculer"));

    auto* top = new QGridLayout;
    top->addWidget(BuddyLabel(QString::fromUtf8("&Propriétaire :"), m_owner, this), 0, 0);
    top->addWidget(m_owner, 0, 1, 1, 4);
    top->addWidget(BuddyLabel(QString::fromUtf8("&Historique :"), m_kept, this), 1, 0);
    top->addWidget(m_kept, 1, 1, 1, 4);
    top->addWidget(BuddyLabel(QStringLiteral("&Du :"), m_from, this), 2, 0);
    top->addWidget(m_from, 2, 1);
    top->addWidget(BuddyLabel(QStringLiteral("&Au :"), m_to, this), 2, 2);
    top->addWidget(m_to, 2, 3);
    top->addWidget(m_compute, 2, 4);
    top->setColumnStretch(5, 1);

    // Ten headings: the lot's code and address, then eight amounts. showStatement() writes the
    // amounts by position from column 2, so a column added or moved here must be moved there too.
    m_lots = grid("lots",
                  {QStringLiteral("Lot"), QStringLiteral("Adresse"), QStringLiteral("Loyers"),
                   QStringLiteral("Provisions"), QStringLiteral("Autres"),
                   QStringLiteral("Honoraires"), QStringLiteral("TVA"),
                   QString::fromUtf8("Dépenses"), QStringLiteral("Divers"), QStringLiteral("Net")},
                  this);
    m_balance = grid(
        "compte", {QString::fromUtf8("Compte du propriétaire"), QStringLiteral("Montant")}, this);
    m_balance->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    auto* payments = new QGroupBox(QStringLiteral("Versement au propriétaire"), this);
    m_payDate = NamedBox("versement_date", 10, payments);
    m_payDate->setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
    m_payAmount = NamedBox("versement_montant", 14, payments);
    m_payAmount->setAlignment(Qt::AlignRight);
    m_payReference = NamedBox("versement_reference", 30, payments);
    m_addPayment = new QPushButton(QStringLiteral("A&jouter le versement"), payments);
    m_addPayment->setObjectName(QStringLiteral("ajouter"));
    m_deletePayment = new QPushButton(QStringLiteral("&Supprimer le versement"), payments);
    m_deletePayment->setObjectName(QStringLiteral("supprimer"));
    auto* payLayout = new QGridLayout(payments);
    payLayout->addWidget(BuddyLabel(QStringLiteral("Da&te :"), m_payDate, payments), 0, 0);
    payLayout->addWidget(m_payDate, 0, 1);
    payLayout->addWidget(BuddyLabel(QStringLiteral("&Montant :"), m_payAmount, payments), 0, 2);
    payLayout->addWidget(m_payAmount, 0, 3);
    payLayout->addWidget(BuddyLabel(QString::fromUtf8("&Référence :"), m_payReference, payments), 1,
                         0);
    payLayout->addWidget(m_payReference, 1, 1, 1, 3);
    payLayout->addWidget(m_addPayment, 0, 4);
    payLayout->addWidget(m_deletePayment, 1, 4);

    m_mail = NamedBox("courriel", 254, this);
    auto* mailRow = new QHBoxLayout;
    mailRow->addWidget(
        BuddyLabel(QStringLiteral("Adresse &e-mail du propriétaire :"), m_mail, this));
    mailRow->addWidget(m_mail, 1);

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("etat"));
    m_state->setWordWrap(true);

    m_print = new QPushButton(QStringLiteral("&Imprimer"), this);
    m_print->setObjectName(QStringLiteral("imprimer"));
    m_send = new QPushButton(QStringLiteral("Envoyer par c&ourriel"), this);
    m_send->setObjectName(QStringLiteral("envoyer"));
    // The table is made from m_statement as it stands when the function is called, so the export
    // follows what is shown, computed or kept.
    m_export = new ExportButton(
        QStringLiteral("E&xporter..."), QString::fromUtf8("Relevé de gestion"),
        [this]() -> std::optional<ExportTable> { return OwnerStatementExportTable(m_statement); },
        this);
    m_close = new QPushButton(QStringLiteral("&Fermer"), this);
    m_close->setObjectName(QStringLiteral("fermer"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_print);
    buttons->addWidget(m_send);
    buttons->addWidget(m_export);
    buttons->addStretch();
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_lots, 2);
    layout->addWidget(m_balance, 1);
    layout->addWidget(payments);
    layout->addLayout(mailRow);
    layout->addWidget(m_state);
    layout->addLayout(buttons);

    // Enter in a field computes, while a button that has the focus takes Enter for itself through
    // its auto-default.
    m_compute->setDefault(true);
    for (QPushButton* b : {m_addPayment, m_deletePayment, m_print, m_send,
                           static_cast<QPushButton*>(m_export), m_close})
        b->setAutoDefault(true);

    // m_ownerLines and the combo box grow together, so an index in one is the index in the other.
    // A line without a code is left out of both: with the codes 12, blank and 15, index 1 is owner
    // 15 in each.
    for (const QString& line : ReadLines(RefFile::Owners)) {
        const OwnerRecord owner = OwnerRecord::fromLine(line);
        if (owner.code.trimmed().isEmpty())
            continue;
        m_ownerLines << line;
        m_owner->addItem(QStringLiteral("%1 - %2").arg(owner.code.trimmed(), owner.name.trimmed()));
    }

    connect(m_owner, &QComboBox::currentIndexChanged, this, [this] { loadOwner(); });
    // activated comes only from the user's choice, unlike currentIndexChanged. compute() and
    // keep() set this box's index themselves; with the other signal, compute() moving it back to 0
    // would call showKept(0), and so compute() again.
    connect(m_kept, &QComboBox::activated, this, [this](int index) { showKept(index); });
    connect(m_compute, &QPushButton::clicked, this, [this] { compute(); });
    connect(m_addPayment, &QPushButton::clicked, this, [this] { addPayment(); });
    connect(m_deletePayment, &QPushButton::clicked, this, [this] { deletePayment(); });
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    connect(m_send, &QPushButton::clicked, this, [this] { sendByMail(); });
    connect(m_mail, &QLineEdit::editingFinished, this, [this] { saveMailAddress(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // Room for the lots' columns and the whole account; the screen's rule
    // brings it down on a small screen.
    resize(900, 640);
    RememberSize(this);
    loadOwner();
}

// Empty when no owner is selected. The address comes from the owners' lines read when the window
// opened, also for a kept statement, whose own record gives only the name.
StatementAddressee OwnerStatementDialog::addressee() const
{
    const int i = m_owner->currentIndex();
    if (i < 0 || i >= m_ownerLines.size())
        return {};
    const OwnerRecord o = OwnerRecord::fromLine(m_ownerLines[i]);
    return {o.name.trimmed(), {o.address.trimmed(), o.complement.trimmed(), o.town.trimmed()}};
}

// Starts again from nothing for the owner selected, so that no history, payment or address of the
// previous one is left. The owner's code must be in m_statement before compute() is called, as
// compute() takes it from there.
void OwnerStatementDialog::loadOwner()
{
    m_printed.clear();
    m_payments.clear();
    m_statement = OwnerStatement{};
    m_kept->clear();
    m_mail->clear();
    const int i = m_owner->currentIndex();
    const bool any = i >= 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_compute, m_kept, m_from, m_to, m_mail})
        w->setEnabled(any);
    // The text is set before showStatement(), which leaves it alone when the statement has no
    // owner code and also disables the payment, print, send and export controls.
    if (!any) {
        m_state->setText(QString::fromUtf8("Aucun propriétaire n'est enregistré."));
        showStatement();
        return;
    }
    m_statement.ownerCode = OwnerRecord::fromLine(m_ownerLines[i]).code.trimmed();
    m_statement.ownerName = addressee().name;
    std::unique_ptr<Database> db = openManagement(this);
    if (db) {
        DbError e;
        if (!ReadPrintedStatements(*db, m_statement.ownerCode, &m_printed, &e) ||
            !ReadOwnerPayments(*db, m_statement.ownerCode, &m_payments, &e)) {
            MessageService::critical(this, QString::fromUtf8("Les relevés ne peuvent pas être "
                                                             "lus : %1.")
                                               .arg(DbErrorReason(e)));
        }
        QString address;
        // setText() leaves the field marked as unmodified, so saveMailAddress() writes nothing
        // back until the user types.
        if (ReadOwnerMailAddress(*db, m_statement.ownerCode, &address, &e))
            m_mail->setText(address);
    }
    // Row 0 stands for a statement to compute; row n is m_printed[n - 1], which showKept() relies
    // on.
    m_kept->addItem(QString::fromUtf8("Nouveau relevé"));
    for (const PrintedStatement& p : m_printed)
        m_kept->addItem(QString::fromUtf8("%1 à %2, imprimé le %3")
                            .arg(p.from.text(), p.to.text(), p.printed.toString(kDayFormat)));
    // The proposed months go through the two fields, and compute() reads them back from there.
    // What Period::text() writes must therefore stay readable by ReadStatementMonth().
    const auto [from, to] = ProposedStatementPeriod(m_printed, m_ctx.clock.today());
    m_from->setText(from.text());
    m_to->setText(to.text());
    compute();
}

// Makes a new statement from the months typed, the entries read now, and the kept statements and
// payments in memory. Those two lists must be current before the call, which is why addPayment()
// and deletePayment() change m_payments first.
void OwnerStatementDialog::compute()
{
    m_kept->setCurrentIndex(0);
    const std::optional<Period> from = ReadStatementMonth(m_from->text());
    const std::optional<Period> to = ReadStatementMonth(m_to->text());
    if (!from || !to) {
        MessageService::exclamation(this, QString::fromUtf8("Les mois du relevé s'écrivent "
                                                            "mm/aaaa (05/2025)."));
        (from ? m_to : m_from)->setFocus();
        return;
    }
    // An empty text means the months are accepted. The check needs the kept statements, since the
    // months must run on from the last one.
    const QString refusal = StatementPeriodRefusal(*from, *to, m_printed);
    if (!refusal.isEmpty()) {
        MessageService::exclamation(this, refusal);
        m_from->setFocus();
        return;
    }
    // Entries are read up to the last month with no lower limit, as the statement also carries
    // what has changed in months already stated.
    OwnerFacts facts;
    QString why;
    {
        PointerGuard pointer;
        if (!ReadOwnerFacts(m_statement.ownerCode, *to, ReadLines(RefFile::Lots), &facts, &why)) {
            // The pointer is given back before the message; otherwise the guard would last until
            // the box was closed, as its scope ends only after the return.
            pointer.release();
            MessageService::critical(this, why);
            return;
        }
    }
    m_statement = MakeOwnerStatement(m_statement.ownerCode, addressee().name, *from, *to, facts,
                                     m_printed, m_payments, AmountSigns::of(m_ctx.settings));
    showStatement();
}

// Shows a kept statement from its stored figures, without reading the entries. Row 3 of the list,
// for instance, is m_printed[2]; row 0 goes back to computing.
void OwnerStatementDialog::showKept(int index)
{
    if (index <= 0) {
        compute();
        return;
    }
    const PrintedStatement& p = m_printed.at(index - 1);
    // Filled apart and copied to m_statement only when the figures have been read, so a failed
    // read never leaves a statement half replaced.
    OwnerStatement s;
    s.key = p.key;
    s.ownerCode = p.ownerCode;
    s.ownerName = p.ownerName;
    s.from = p.from;
    s.to = p.to;
    s.previousBalance = p.previousBalance;
    s.regularisation = p.regularisation;
    // This is what makes isKept() true: the payment controls are disabled, and keep() will not
    // store the statement a second time.
    s.printed = p.printed;
    // A kept statement lists only the payments marked with its key, whatever their dates; a
    // payment added since belongs to a later one.
    for (const OwnerPayment& pay : m_payments)
        if (pay.statementKey == p.key)
            s.payments << pay;
    std::unique_ptr<Database> db = openManagement(this);
    DbError e;
    if (!db || !ReadStatementFigures(*db, p.key, &s.figures, &e)) {
        // Without a database openManagement() has already spoken; only a failed read still needs
        // its message.
        if (db)
            MessageService::critical(this, QString::fromUtf8("Le relevé ne peut pas être lu : "
                                                             "%1.")
                                               .arg(DbErrorReason(e)));
        return;
    }
    m_statement = s;
    m_from->setText(s.from.text());
    m_to->setText(s.to.text());
    showStatement();
}

// Redraws both tables and sets the controls from m_statement alone. Call it after each change of
// m_statement, or the buttons and the state line will speak of the previous statement.
void OwnerStatementDialog::showStatement()
{
    const auto& lots = m_statement.figures.lots;
    // One row more than the lots, for the total; with no lots the total row stands alone.
    m_lots->setRowCount(int(lots.size()) + 1);
    const auto fill = [this](int row, const StatementLot& l, const QString& code) {
        m_lots->setItem(row, 0, cell(code));
        m_lots->setItem(row, 1, cell(l.address));
        // The order is that of the headings from "Loyers" to "Net": eight values for columns 2 to
        // 9.
        const Money values[] = {l.rents,   l.provisions, l.other, l.fees,
                                l.feesTva, l.expenses,   l.items, l.net()};
        for (int c = 0; c < 8; ++c)
            m_lots->setItem(row, 2 + c, cell(euros(values[c]), true));
    };
    for (int r = 0; r < lots.size(); ++r)
        fill(r, lots[r], lots[r].lotCode.trimmed());
    fill(int(lots.size()), m_statement.figures.total(), QStringLiteral("Total"));
    m_lots->resizeColumnsToContents();

    // payment holds the key of a payment line and stays 0 on the others, which is how
    // deletePayment() tells them apart.
    struct Line
    {
        QString label;
        Money amount;
        qint64 payment = 0;
    };
    QList<Line> lines{
        {QString::fromUtf8("Solde du relevé précédent"), m_statement.previousBalance}};
    // The adjustment has a line only when there is one; the other fixed lines are shown even at
    // zero.
    if (!m_statement.regularisation.isZero())
        lines << Line{QString::fromUtf8("Régularisation du relevé précédent"),
                      m_statement.regularisation};
    lines << Line{QString::fromUtf8("Net de la période"), m_statement.net()};
    // Payments come off what is due, so they are shown with the sign turned: 500 paid reads as
    // -500.
    for (const OwnerPayment& p : m_statement.payments)
        lines << Line{
            QString::fromUtf8("Versé le %1 %2").arg(p.date.toString(kDayFormat), p.reference),
            -p.amount, p.key};
    lines << Line{QString::fromUtf8("Solde dû"), m_statement.balance()};
    m_balance->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        // Trimmed because a payment without a reference leaves a space at the end of its label.
        QTableWidgetItem* label = cell(lines[r].label.trimmed());
        // The key travels with the row, so the payment is found without counting rows, whose
        // number varies with the adjustment line.
        label->setData(Qt::UserRole, lines[r].payment);
        m_balance->setItem(r, 0, label);
        m_balance->setItem(r, 1, cell(euros(lines[r].amount), true));
    }
    // The account shows its lines whole, up to six; the lots' grid gives way.
    const int shown = std::min<int>(int(lines.size()), 6);
    int height = m_balance->horizontalHeader()->sizeHint().height() + 2 * m_balance->frameWidth();
    for (int r = 0; r < shown; ++r)
        height += m_balance->verticalHeader()->sectionSize(r);
    // Never below the 90 that grid() gives. With four lines the height is the heading, the frame
    // and four rows; with nine it stops at six rows and the table scrolls.
    m_balance->setMinimumHeight(std::max(90, height));

    const bool kept = isKept();
    const bool any = !m_statement.ownerCode.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{m_payDate, m_payAmount, m_payReference,
                                                      m_addPayment, m_deletePayment})
        w->setEnabled(any && !kept);
    m_print->setEnabled(any);
    m_send->setEnabled(any);
    m_export->setEnabled(any);
    // With neither a kept statement nor an owner, the text set by loadOwner() is left in place.
    if (kept)
        m_state->setText(QString::fromUtf8("Relevé imprimé le %1 : il est conservé tel quel et "
                                           "ne peut plus être changé ; une correction ira sur "
                                           "le relevé suivant.")
                             .arg(m_statement.printed->toString(kDayFormat)));
    else if (any)
        m_state->setText(QString::fromUtf8("Relevé non encore imprimé : il sera conservé tel "
                                           "quel à l'impression ou à l'envoi."));
}

// Checks what was typed before opening the database, stores the payment, then computes again so
// that the account includes it. It works only on an unkept statement, as the controls are disabled
// for a kept one.
void OwnerStatementDialog::addPayment()
{
    const QDate date = QDate::fromString(m_payDate->text().trimmed(), kDayFormat);
    const std::optional<Money> amount = Money::fromTyped(m_payAmount->text());
    if (!amount) {
        MessageService::exclamation(this, QString::fromUtf8("Le montant du versement n'est pas "
                                                            "un montant."));
        m_payAmount->setFocus();
        return;
    }
    const QString refusal = PaymentRefusal(date, *amount);
    if (!refusal.isEmpty()) {
        MessageService::exclamation(this, refusal);
        (date.isValid() ? m_payAmount : m_payDate)->setFocus();
        return;
    }
    std::unique_ptr<Database> db = openManagement(this);
    if (!db)
        return;
    // The key is -1 until AddOwnerPayment() sets it. The copy into m_payments must come after that
    // call, since deletePayment() refuses keys that are not above 0.
    OwnerPayment p{-1, m_statement.ownerCode, date, *amount, m_payReference->text(), 0};
    DbError e;
    if (!AddOwnerPayment(*db, &p, m_ctx.clock.now(), &e)) {
        MessageService::critical(this, QString::fromUtf8("Le versement n'a pas pu être "
                                                         "enregistré : %1.")
                                           .arg(DbErrorReason(e)));
        return;
    }
    m_payments << p;
    m_payDate->clear();
    m_payAmount->clear();
    m_payReference->clear();
    compute();
    // The payment is stored either way; this only finds out whether the statement shown can take
    // it. For a statement up to 05/2025, one dated 03/06/2025 is missing from the account, and the
    // user is told why.
    if (!PaymentsFor({p}, m_statement.to).isEmpty())
        return;
    MessageService::information(this, QString::fromUtf8("Le versement, daté après %1, ira sur "
                                                        "le relevé suivant.")
                                          .arg(m_statement.to.text()));
}

// Takes the payment from the account's current row. No row, or a row such as the balance or the
// net, gives key 0 and a request to choose a payment.
void OwnerStatementDialog::deletePayment()
{
    const int row = m_balance->currentRow();
    const qint64 key = row < 0 ? 0 : m_balance->item(row, 0)->data(Qt::UserRole).toLongLong();
    if (key <= 0) {
        MessageService::exclamation(this, QString::fromUtf8("Choisissez dans le compte la ligne "
                                                            "du versement à supprimer."));
        return;
    }
    if (!MessageService::confirm(this, QString::fromUtf8("Supprimer ce versement ?")))
        return;
    std::unique_ptr<Database> db = openManagement(this);
    DbError e;
    if (!db)
        return;
    if (!DeleteOwnerPayment(*db, key, &e)) {
        MessageService::critical(this, QString::fromUtf8("Le versement n'a pas pu être "
                                                         "supprimé : %1.")
                                           .arg(DbErrorReason(e)));
        return;
    }
    // Removed from memory only once the database has deleted it, so a refusal leaves the account
    // as it was.
    m_payments.removeIf([key](const OwnerPayment& p) { return p.key == key; });
    compute();
}

// Stores the statement on screen, or answers true at once if it is already kept, so printing and
// mailing can be repeated without a second record. After true, m_statement has its key and its
// printed day, which the callers use.
bool OwnerStatementDialog::keep()
{
    if (isKept())
        return true;
    std::unique_ptr<Database> db = openManagement(this);
    if (!db)
        return false;
    DbError e;
    QString why;
    // A text in why is a refusal over the months and is shown as it is; when it is empty, the
    // reason is in the database error.
    if (!KeepPrintedStatement(*db, &m_statement, m_ctx.clock.today(), m_ctx.clock.now(), &e,
                              &why)) {
        MessageService::critical(this, why.isEmpty()
                                           ? QString::fromUtf8("Le relevé n'a pas pu être "
                                                               "conservé : %1.")
                                                 .arg(DbErrorReason(e))
                                           : why);
        return false;
    }
    // The count before adding is the index of the new row: with two kept statements the rows are 0
    // to 2, and the new one is row 3.
    const int shown = m_kept->count();
    // The statement is already stored at this point, so an error in reading the lists again does
    // not turn the answer into false.
    DbError ignored;
    ReadPrintedStatements(*db, m_statement.ownerCode, &m_printed, &ignored);
    ReadOwnerPayments(*db, m_statement.ownerCode, &m_payments, &ignored);
    m_kept->addItem(QString::fromUtf8("%1 à %2, imprimé le %3")
                        .arg(m_statement.from.text(), m_statement.to.text(),
                             m_statement.printed->toString(kDayFormat)));
    // Setting the index does not raise activated, so the statement is not read back; the redraw
    // below uses m_statement and closes the payment controls.
    m_kept->setCurrentIndex(shown);
    showStatement();
    return true;
}

// Lays out the report, keeps the statement, then sends it to the preview or the printer, according
// to the settings. A statement already kept takes its own printed day, so a later copy bears the
// first date.
void OwnerStatementDialog::print()
{
    // Made first: a statement that cannot be laid out is not kept.
    const QDate printed = m_statement.printed.value_or(m_ctx.clock.today());
    PreparedReport prepared;
    {
        PointerGuard pointer;
        prepared = PrepareReportFromRows(OwnerStatementReport(),
                                         OwnerStatementRows(m_statement, addressee(), printed));
    }
    if (!prepared.ok) {
        MessageService::critical(this, prepared.error);
        return;
    }
    if (!keep())
        return;
    const bool screen = m_ctx.settings.supportSortie == u"E";
    const ReportResult result = ReportOutput::send(
        prepared.document, screen ? ReportDestination::Preview : ReportDestination::Printer, 1,
        this);
    // A cancelled output is no error and goes unmentioned. The statement stays kept in both cases
    // and can be printed again from the history.
    if (!result.ok && !result.cancelled)
        MessageService::critical(this, result.error);
}

// Called when editing ends and again by sendByMail(). It writes only after the user has typed, and
// under the code in m_statement, the owner loaded.
void OwnerStatementDialog::saveMailAddress()
{
    if (m_statement.ownerCode.isEmpty() || !m_mail->isModified())
        return;
    // Cleared before the write, so that a second call for the same edit finds nothing to do.
    m_mail->setModified(false);
    std::unique_ptr<Database> db = openManagement(this);
    DbError e;
    if (db &&
        !SaveOwnerMailAddress(*db, m_statement.ownerCode, m_mail->text(), m_ctx.clock.now(), &e))
        MessageService::critical(this, QString::fromUtf8("L'adresse e-mail n'a pas pu être "
                                                         "enregistrée : %1.")
                                           .arg(DbErrorReason(e)));
}

// Mails the statement as a prepared report, after keeping it. The address is saved first, in case
// the field's own signal has not yet come.
void OwnerStatementDialog::sendByMail()
{
    saveMailAddress();
    const QString refusal = MailAddressRefusal(m_mail->text());
    if (!refusal.isEmpty()) {
        MessageService::exclamation(this, QString::fromUtf8("Le relevé de %1 ne peut pas être "
                                                            "envoyé : %2.")
                                              .arg(addressee().name, refusal));
        m_mail->setFocus();
        return;
    }
    // The order matters: keeping cannot be undone, so the address and the mail settings are
    // checked first, and a statement that could not be sent is not frozen for nothing.
    if (!MailSendingReady(this) || !keep())
        return;
    MailDocument document;
    document.kind = MailKind::OwnerStatement;
    document.title = StatementTitle(m_statement);
    // Built after keep(), because a new statement receives its key there.
    document.documentKey = QStringLiteral("releves_gestion:%1").arg(m_statement.key);
    document.recipient = addressee().name;
    document.address = m_mail->text().trimmed();
    // A single month is written alone, as 05/2025; several are written as 04/2025 à 06/2025.
    document.values = {
        {QStringLiteral("periode"),
         m_statement.from == m_statement.to
             ? m_statement.from.text()
             : QStringLiteral("%1 à %2").arg(m_statement.from.text(), m_statement.to.text())}};
    // The function below holds its own copies, so it does not depend on what the window shows when
    // it is run. Its printed day can be read without a test because keep() has answered true.
    const OwnerStatement statement = m_statement;
    const StatementAddressee owner = addressee();
    document.prepare = [statement, owner] {
        return PrepareReportFromRows(OwnerStatementReport(),
                                     OwnerStatementRows(statement, owner, *statement.printed));
    };
    SendDocumentsByMail(this, m_ctx, {document});
}

} // namespace pv
