/*
 * Lets the user describe how a bank's CSV file is laid out, tries that description on the start of
 * the file as the settings change, and stores it under the bank's name. The constructor loads the
 * head of the file and the stored layouts once, then picks a starting layout and shows it. From
 * then on preview() builds a layout from the controls through typed() and parses the bytes kept in
 * m_head, without going back to the file. accept() builds its layout through typed() as well, then
 * checks and saves it. m_showing keeps preview() quiet while showMapping() fills the controls.
 */
#include "bank/ui/CsvMappingDialog.h"

#include "bank/BankImportStore.h"
#include "base/AppContext.h"
#include "base/Routines.h"
#include "base/ui/FormParts.h"
#include "base/ui/MessageService.h"
#include "base/ui/TableCells.h"
#include "base/ui/WindowFit.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pv {

namespace {

// Bounds the rows of the table, not the parse: with 120 operations in the head, 50 are shown and
// the status line still says 120.
constexpr int kPreviewLines = 50;

struct Separator
{
    char character;
    const char* name;
};
// The position here is also the index in the separator box: typed() turns the current index back
// into a character through this table, so index 1 gives the comma. The box must be filled in this
// same order.
const Separator kSeparators[] = {
    {';', "Point-virgule ( ; )"},
    {',', "Virgule ( , )"},
    {'\t', "Tabulation"},
    {'|', "Barre verticale ( | )"},
};

// The date patterns in the letters of the French: jj, mm, aaaa.
QString frenchPattern(const QString& pattern)
{
    QString p = pattern;
    p.replace(u'd', u'j').replace(u'M', u'm').replace(u'y', u'a');
    return p;
}

QString patternOf(const QString& french)
{
    // Lower case comes first because the replacements look for small letters, so JJ/MM/AAAA and
    // jj/mm/aaaa both give dd/MM/yyyy. The month must end as a capital M, since in Qt's date
    // formats a small m means minutes.
    QString p = french.trimmed().toLower();
    p.replace(u'j', u'd').replace(u'm', u'M').replace(u'a', u'y');
    return p;
}

// Columns are shown from 1, 0 being none.
QSpinBox* columnBox(const char* name, bool optional, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(optional ? 0 : 1, 99);
    // Qt shows the special text in place of the lowest value, so it belongs to the boxes that
    // start at 0; in the others it would hide column 1.
    if (optional)
        box->setSpecialValueText(QStringLiteral("aucune"));
    return box;
}

int columnOf(const QSpinBox* box)
{
    // Layouts count columns from 0 and use -1 for none: a box at 1 gives 0, and an optional box
    // left at 0 gives -1.
    return box->value() - 1;
}

void showColumn(QSpinBox* box, int column)
{
    box->setValue(column + 1);
}

// The first lines of the file, cut at the last line break when the file goes on.
QByteArray headOf(const QString& path, QString* failure)
{
    QByteArray head;
    if (!ReadBankFileHead(path, kCsvProposalBytes, &head, failure))
        return {};
    // A head that fills the limit may stop in the middle of a line, and that half line would be
    // parsed as if it were complete. A shorter head is taken as the whole file, so its last line
    // is kept even without a final line break. If there is no break at all, the bytes stay uncut.
    if (head.size() >= kCsvProposalBytes) {
        const qsizetype lastBreak = head.lastIndexOf('\n');
        if (lastBreak >= 0)
            head.truncate(lastBreak + 1);
    }
    return head;
}

} // namespace

CsvMappingDialog::CsvMappingDialog(AppContext& ctx, const QString& path, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("formatcsv"));
    setWindowTitle(QStringLiteral("Format du fichier CSV"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    QString failure;
    // A file that cannot be read leaves m_head empty and its reason in failure; the dialog still
    // opens.
    m_head = headOf(path, &failure);
    DbError e;
    // If the database does not open, m_stored stays empty and the dialog starts from the guessed
    // layout.
    if (auto management = OpenManagementDatabase(&e))
        ReadCsvMappings(*management, &m_stored, &e);

    m_bank = new QComboBox(this);
    m_bank->setObjectName(QStringLiteral("Banque"));
    m_bank->setEditable(true);
    // A new name stays in the edit field without joining the list, whose entries come from
    // m_stored.
    m_bank->setInsertPolicy(QComboBox::NoInsert);
    m_bank->lineEdit()->setMaxLength(30);
    m_bank->setMinimumContentsLength(24);
    for (const CsvMapping& m : std::as_const(m_stored))
        m_bank->addItem(m.name);
    auto* bankLabel = BuddyLabel(QStringLiteral("&Banque :"), m_bank, this);

    auto* file = new QGroupBox(QStringLiteral("Fichier"), this);
    m_separator = new QComboBox(file);
    m_separator->setObjectName(QStringLiteral("Separateur"));
    for (const Separator& s : kSeparators)
        m_separator->addItem(QString::fromUtf8(s.name));
    m_encoding = new QComboBox(file);
    m_encoding->setObjectName(QStringLiteral("Encodage"));
    // The order counts: typed() and showMapping() both take index 1 for Windows-1252.
    m_encoding->addItems({QStringLiteral("UTF-8"), QStringLiteral("Windows-1252")});
    m_datePattern = new QComboBox(file);
    m_datePattern->setObjectName(QStringLiteral("FormatDate"));
    m_datePattern->setEditable(true);
    m_datePattern->setInsertPolicy(QComboBox::NoInsert);
    // These are suggestions; the field is editable and patternOf() translates whatever is typed.
    m_datePattern->addItems({QStringLiteral("jj/mm/aaaa"), QStringLiteral("jj/mm/aa"),
                             QStringLiteral("aaaa-mm-jj"), QStringLiteral("jj.mm.aaaa"),
                             QStringLiteral("jj-mm-aaaa"), QStringLiteral("aaaammjj")});
    m_decimalComma = new QCheckBox(QStringLiteral("&Virgule décimale"), file);
    m_decimalComma->setObjectName(QStringLiteral("VirguleDecimale"));
    m_header = new QSpinBox(file);
    m_header->setObjectName(QStringLiteral("Entete"));
    m_header->setRange(0, 99);
    auto* fileGrid = new QGridLayout(file);
    const auto addRow = [](QGridLayout* grid, int row, int column, const QString& text,
                           QWidget* field) {
        auto* label = BuddyLabel(text, field);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
    };
    addRow(fileGrid, 0, 0, QStringLiteral("&Séparateur :"), m_separator);
    addRow(fileGrid, 1, 0, QStringLiteral("&Encodage :"), m_encoding);
    addRow(fileGrid, 2, 0, QStringLiteral("For&mat des dates :"), m_datePattern);
    addRow(fileGrid, 3, 0, QStringLiteral("Lignes d'en-&tête à ignorer :"), m_header);
    fileGrid->addWidget(m_decimalComma, 4, 0, 1, 2);

    auto* columns = new QGroupBox(QStringLiteral("Colonnes (numérotées à partir de 1)"), this);
    m_dateColumn = columnBox("ColDate", false, columns);
    m_labelColumn = columnBox("ColLibelle", false, columns);
    m_memoColumn = columnBox("ColComplement", true, columns);
    // The two radio buttons share a parent, so Qt makes them exclusive and ticking one clears the
    // other.
    m_oneColumn = new QRadioButton(QStringLiteral("M&ontant en une colonne :"), columns);
    m_oneColumn->setObjectName(QStringLiteral("UneColonne"));
    m_twoColumns = new QRadioButton(QStringLiteral("&Débit et crédit :"), columns);
    m_twoColumns->setObjectName(QStringLiteral("DeuxColonnes"));
    m_amountColumn = columnBox("ColMontant", false, columns);
    m_debitColumn = columnBox("ColDebit", false, columns);
    m_creditColumn = columnBox("ColCredit", false, columns);
    auto* columnGrid = new QGridLayout(columns);
    addRow(columnGrid, 0, 0, QStringLiteral("D&ate :"), m_dateColumn);
    addRow(columnGrid, 1, 0, QStringLiteral("&Libellé :"), m_labelColumn);
    addRow(columnGrid, 2, 0, QStringLiteral("Com&plément :"), m_memoColumn);
    columnGrid->addWidget(m_oneColumn, 3, 0);
    columnGrid->addWidget(m_amountColumn, 3, 1);
    columnGrid->addWidget(m_twoColumns, 4, 0);
    auto* split = new QHBoxLayout;
    split->addWidget(m_debitColumn);
    auto* creditLabel = BuddyLabel(QStringLiteral("&crédit"), m_creditColumn, columns);
    split->addWidget(creditLabel);
    split->addWidget(m_creditColumn);
    columnGrid->addLayout(split, 4, 1);

    auto* settings = new QHBoxLayout;
    settings->addWidget(file);
    settings->addWidget(columns);

    m_preview = new QTableWidget(0, 3, this);
    m_preview->setObjectName(QStringLiteral("Apercu"));
    m_preview->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Libellé"), QStringLiteral("Montant")});
    m_preview->verticalHeader()->hide();
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then leaves the table for the next control instead of walking through its cells.
    m_preview->setTabKeyNavigation(false);
    m_preview->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto* previewLabel =
        BuddyLabel(QStringLiteral("Ape&rçu du début du fichier :"), m_preview, this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Lecture"));
    m_status->setWordWrap(true);
    // This text stays on display, because preview() returns before writing a status when m_head is
    // empty.
    if (!failure.isEmpty())
        m_status->setText(failure);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Annuler"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CsvMappingDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(bankLabel);
    top->addWidget(m_bank, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(settings);
    layout->addWidget(previewLabel);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    resize(760, 560);

    // The layout remembered that reads the file, else the one the file suggests.
    CsvMapping start = ProposeCsvMapping(m_head);
    for (const CsvMapping& m : std::as_const(m_stored)) {
        const BankReadResult read = ReadCsvBytes(m_head, m, QStringLiteral("aperçu"));
        // Reading without an error is not enough: a layout that finds no operation in the head is
        // passed over. The first stored layout that finds one wins, in the order of m_stored.
        if (read.ok() && read.transactionCount() > 0) {
            start = m;
            break;
        }
    }
    // Shown before the signals are connected; showMapping() runs the first preview itself.
    showMapping(start);

    // activated is sent for a choice by the user, not for the setEditText() in showMapping(), so
    // showing a layout does not lead back here.
    connect(m_bank, &QComboBox::activated, this, &CsvMappingDialog::bankChosen);
    for (QComboBox* box : {m_separator, m_encoding})
        connect(box, &QComboBox::currentIndexChanged, this, &CsvMappingDialog::preview);
    // The text signal also covers a pattern being typed, which changes no index.
    connect(m_datePattern, &QComboBox::currentTextChanged, this, &CsvMappingDialog::preview);
    connect(m_decimalComma, &QCheckBox::toggled, this, &CsvMappingDialog::preview);
    // One of the pair is enough, as a switch either way toggles this button.
    connect(m_oneColumn, &QRadioButton::toggled, this, &CsvMappingDialog::preview);
    for (QSpinBox* box : {m_header, m_dateColumn, m_labelColumn, m_memoColumn, m_amountColumn,
                          m_debitColumn, m_creditColumn})
        connect(box, &QSpinBox::valueChanged, this, &CsvMappingDialog::preview);
    KeepTitleWhole(this);
}

void CsvMappingDialog::showMapping(const CsvMapping& m)
{
    // Each setter below may send a change signal. Without this flag preview() would run on a
    // mixture of the old layout and the new one.
    m_showing = true;
    m_bank->setEditText(m.name);
    for (int i = 0; i < int(std::size(kSeparators)); ++i)
        if (kSeparators[i].character == m.separator)
            m_separator->setCurrentIndex(i);
    m_encoding->setCurrentIndex(m.encoding == TextEncoding::Windows1252 ? 1 : 0);
    m_datePattern->setEditText(frenchPattern(m.datePattern));
    // A layout that accepts either mark is ticked too; typed() finds that setting again from the
    // stored layout.
    m_decimalComma->setChecked(m.decimal != DecimalMark::Dot);
    m_header->setValue(m.headerLines);
    showColumn(m_dateColumn, m.dateColumn);
    showColumn(m_labelColumn, m.labelColumn);
    showColumn(m_memoColumn, m.memoColumn);
    // A negative amount column is the sign of a layout with separate debit and credit columns, as
    // typed() writes it.
    const bool one = m.amountColumn >= 0;
    m_oneColumn->setChecked(one);
    m_twoColumns->setChecked(!one);
    showColumn(m_amountColumn, std::max(m.amountColumn, 2));
    showColumn(m_debitColumn, std::max(m.debitColumn, 2));
    showColumn(m_creditColumn, std::max(m.creditColumn, 3));
    m_showing = false;
    preview();
}

CsvMapping CsvMappingDialog::typed() const
{
    CsvMapping m;
    m.name = m_bank->currentText().trimmed();
    // A combo box without a selection has index -1, which would fall outside the table.
    m.separator = kSeparators[std::max(0, m_separator->currentIndex())].character;
    m.encoding = m_encoding->currentIndex() == 1 ? TextEncoding::Windows1252 : TextEncoding::Utf8;
    m.datePattern = patternOf(m_datePattern->currentText());
    // A layout remembered with either mark keeps it while the box is left ticked.
    const auto stored = std::find_if(m_stored.cbegin(), m_stored.cend(), [&m](const CsvMapping& s) {
        return s.name.compare(m.name, Qt::CaseInsensitive) == 0;
    });
    // The box has two states for three marks. Unticked gives Dot; ticked gives Comma, unless the
    // layout stored under this name, in any letter case, holds Either.
    const bool either = stored != m_stored.cend() && stored->decimal == DecimalMark::Either;
    m.decimal = !m_decimalComma->isChecked() ? DecimalMark::Dot
                : either                     ? DecimalMark::Either
                                             : DecimalMark::Comma;
    m.headerLines = m_header->value();
    m.dateColumn = columnOf(m_dateColumn);
    m.labelColumn = columnOf(m_labelColumn);
    m.memoColumn = columnOf(m_memoColumn);
    const bool one = m_oneColumn->isChecked();
    // The columns of the choice not taken are set to -1, whatever their disabled boxes still show.
    m.amountColumn = one ? columnOf(m_amountColumn) : -1;
    m.debitColumn = one ? -1 : columnOf(m_debitColumn);
    m.creditColumn = one ? -1 : columnOf(m_creditColumn);
    return m;
}

void CsvMappingDialog::bankChosen()
{
    const QString name = m_bank->currentText().trimmed();
    for (const CsvMapping& m : std::as_const(m_stored))
        if (m.name.compare(name, Qt::CaseInsensitive) == 0) {
            showMapping(m);
            return;
        }
}

void CsvMappingDialog::preview()
{
    if (m_showing)
        return;
    const bool one = m_oneColumn->isChecked();
    // Done before the test for an empty head, so the boxes follow the radio buttons even when
    // there is no file to preview.
    m_amountColumn->setEnabled(one);
    m_debitColumn->setEnabled(!one);
    m_creditColumn->setEnabled(!one);
    // Emptied first, so that a failed read leaves no rows from the previous layout.
    m_preview->setRowCount(0);
    if (m_head.isEmpty())
        return;
    const CsvMapping m = typed();
    const BankReadResult read = ReadCsvBytes(m_head, m, QStringLiteral("aperçu"));
    if (!read.ok()) {
        m_status->setText(QStringLiteral("Lecture impossible avec ce format : ") + read.message());
        return;
    }
    // value(0) gives an empty statement when there is none, and binding the reference to its
    // member keeps that temporary alive to the end of the method.
    const QList<BankTransaction>& lines = read.statements.value(0).transactions;
    const int shown = int(std::min<qsizetype>(lines.size(), kPreviewLines));
    m_preview->setRowCount(shown);
    for (int r = 0; r < shown; ++r) {
        const BankTransaction& t = lines.at(r);
        m_preview->setItem(r, 0, ReadOnlyCell(t.date.toString(QStringLiteral("dd/MM/yyyy"))));
        m_preview->setItem(r, 1, ReadOnlyCell(t.label()));
        m_preview->setItem(r, 2, ReadOnlyCell(CentsText(t.cents), true));
    }
    m_status->setText(
        QStringLiteral("Le début du fichier se lit : %1 ligne(s) d'opérations.").arg(lines.size()));
}

void CsvMappingDialog::accept()
{
    // Each failure below shows a message and returns with the dialog still open, so the user can
    // correct the entry and try again.
    const CsvMapping m = typed();
    if (m.name.isEmpty()) {
        MessageService::exclamation(
            this,
            QStringLiteral("Donnez le nom de la banque : le format sera retenu sous ce nom."));
        m_bank->setFocus();
        return;
    }
    if (const QString problem = m.problem(); !problem.isEmpty()) {
        MessageService::exclamation(this, QStringLiteral("Format impossible : ") + problem + u'.');
        return;
    }
    DbError e;
    auto management = OpenManagementDatabase(&e);
    // Without a database there is nothing to save to, so the opening error becomes a failed
    // outcome and the test below handles both cases.
    const RowOutcome saved =
        management ? SaveCsvMapping(*management, m, m_ctx.clock.now()) : RowOutcome::failed(e);
    if (saved.status != RowOutcome::Status::Saved) {
        MessageService::exclamation(this, QStringLiteral("Le format n'a pas pu être retenu : ") +
                                              (management ? saved.message : DbErrorReason(e)));
        return;
    }
    // Set once the save has succeeded, so mapping() does not return a layout that was refused.
    m_mapping = m;
    QDialog::accept();
}

} // namespace pv
