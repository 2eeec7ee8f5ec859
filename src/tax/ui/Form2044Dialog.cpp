/*
 * Shows one owner's form 2044 return for a year in four tabs, and exports or prints it. compute()
 * is the centre: it loads the stored inputs, builds m_return and has showReturn() redraw every
 * table from it, so the other actions work on that last result. Printing recomputes when the year
 * has been retyped, and refuses when the inputs could not be loaded, which m_inputsError records.
 * Once a print has succeeded, the deficits left by the return are stored as the next year's
 * opening ones, with a question first when that would replace differing figures the user typed.
 */
#include "tax/ui/Form2044Dialog.h"

#include "base/AppContext.h"
#include "base/Routines.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/SaveOutcomeMessage.h"
#include "browse/ui/ExportButton.h"
#include "browse/ui/OutputChooser.h"
#include "browse/ui/ReportOutput.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"
#include "tax/Form2044Report.h"
#include "tax/ui/TaxWindows.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include <optional>

namespace pv {

namespace {

// Starts without rows. An empty list of headings gives a table without columns, for those whose
// headings depend on the return or the year; showReturn() then sets the columns before filling.
QTableWidget* makeTable(const QString& name, const QStringList& headings, QWidget* parent)
{
    auto* t = new QTableWidget(0, int(headings.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->setWordWrap(false);
    // Tab moves on to the next control instead of going from cell to cell.
    t->setTabKeyNavigation(false);
    return t;
}

// The table's rows: one per row of `texts`, each cell right-aligned from
// column `amountsFrom` on, bold where `bold` says.
void fill(QTableWidget* t, const QList<QStringList>& texts, int amountsFrom,
          const QList<bool>& bold = {})
{
    // Deletes the old cells but keeps the headings. The column count must already be right: texts
    // beyond the last column are left out.
    t->clearContents();
    t->setRowCount(int(texts.size()));
    for (int r = 0; r < texts.size(); ++r) {
        for (int c = 0; c < texts[r].size() && c < t->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(texts[r][c]);
            // The tooltip gives the full text where the column is too narrow to show it.
            item->setToolTip(texts[r][c]);
            if (c >= amountsFrom)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // value() gives false past the end of the list, so tables without bold rows need not
            // pass one.
            if (bold.value(r)) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            t->setItem(r, c, item);
        }
    }
    t->resizeColumnsToContents();
}

// A short table no taller than its rows; on a small screen it scrolls.
void fitRows(QTableWidget* t)
{
    // The maximum is the exact height of heading, frame and rows; the minimum is that or four
    // headings, whichever is less. With a heading of 24, a frame of 1 and ten rows of 20, the
    // table may grow to 228 and shrink to 96.
    int height = t->horizontalHeader()->height() + 2 * t->frameWidth() + 2;
    for (int r = 0; r < t->rowCount(); ++r)
        height += t->rowHeight(r);
    t->setMaximumHeight(height);
    t->setMinimumHeight(std::min(height, t->horizontalHeader()->height() * 4));
}

QString field(const QVariantMap& row, const char* name)
{
    return row.value(QLatin1String(name)).toString();
}

} // namespace

// The owner is taken from the chosen lot's record and stays the same while the dialog is open;
// only the year can be changed.
Form2044Dialog::Form2044Dialog(AppContext& ctx, int year, const QString& lotLine, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_lotLine(lotLine),
      m_owner(LotRecord::fromLine(lotLine).ownerCode)
{
    setObjectName(QStringLiteral("decl2044"));
    setWindowTitle(QStringLiteral("Formulaire 2044 : revenus fonciers par bien"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    m_year = new QLineEdit(QString::number(year), this);
    m_year->setObjectName(QStringLiteral("annee"));
    m_year->setMaxLength(4);
    m_year->setFixedWidth(60);
    auto* yearLabel = new QLabel(QStringLiteral("&Année :"), this);
    yearLabel->setBuddy(m_year);
    m_ownerLabel = new QLabel(this);
    m_ownerLabel->setObjectName(QStringLiteral("proprietaire"));
    auto* computeButton = new QPushButton(QStringLiteral("&Calculer"), this);
    computeButton->setObjectName(QStringLiteral("calculer"));
    auto* head = new QHBoxLayout;
    head->addWidget(yearLabel);
    head->addWidget(m_year);
    head->addSpacing(16);
    head->addWidget(m_ownerLabel, 1);
    head->addWidget(computeButton);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("onglets"));
    // No headings yet: there is one column per property, known only once the return is computed.
    m_lines = makeTable(QStringLiteral("lignes"), {}, m_tabs);
    m_tabs->addTab(m_lines, QStringLiteral("&Lignes par bien"));

    auto* resultPage = new QWidget(m_tabs);
    m_result = makeTable(QStringLiteral("resultat"),
                         {QStringLiteral("Résultat"), QStringLiteral("Montant")}, resultPage);
    m_boxes = makeTable(
        QStringLiteral("cases"),
        {QStringLiteral("Case"), QStringLiteral("Déclaration n° 2042"), QStringLiteral("Euros")},
        resultPage);
    auto* resultLayout = new QVBoxLayout(resultPage);
    resultLayout->addWidget(m_result);
    resultLayout->addWidget(m_boxes);
    resultLayout->addStretch();
    m_tabs->addTab(resultPage, QStringLiteral("&Résultat"));

    m_carries = makeTable(QStringLiteral("reports"), {}, m_tabs);
    m_tabs->addTab(m_carries, QStringLiteral("Dé&ficits reportables"));

    auto* microPage = new QWidget(m_tabs);
    m_micro = makeTable(QStringLiteral("micro"),
                        {QStringLiteral("Micro-foncier et régime réel"), QStringLiteral("Montant")},
                        microPage);
    m_microText = new QLabel(microPage);
    m_microText->setObjectName(QStringLiteral("conclusion"));
    m_microText->setWordWrap(true);
    auto* microLayout = new QVBoxLayout(microPage);
    microLayout->addWidget(m_micro);
    microLayout->addWidget(m_microText);
    microLayout->addStretch();
    m_tabs->addTab(microPage, QStringLiteral("Micr&o-foncier"));

    auto* inputs = new QPushButton(QStringLiteral("&Données..."), this);
    inputs->setObjectName(QStringLiteral("donnees"));
    auto* compareButton = new QPushButton(QStringLiteral("Comparer au &micro-foncier"), this);
    compareButton->setObjectName(QStringLiteral("comparer"));
    auto* exportButton = new ExportButton(
        QStringLiteral("E&xporter..."), QStringLiteral("Formulaire 2044"),
        [this]() -> std::optional<ExportTable> {
            if (!m_return.ok)
                return std::nullopt;
            return Form2044ExportTable(m_return);
        },
        this);
    m_output = new OutputChooser(m_ctx.settings, QStringLiteral("Co&pies"), this);
    auto* printButton = new QPushButton(QStringLiteral("&Imprimer"), this);
    printButton->setObjectName(QStringLiteral("Impression"));
    printButton->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setObjectName(QStringLiteral("fermer"));
    // Enter then presses whichever of these buttons has the focus; from the year field it presses
    // the default one, Print.
    for (QPushButton* b : {computeButton, inputs, compareButton, close})
        b->setAutoDefault(true);
    connect(computeButton, &QPushButton::clicked, this, &Form2044Dialog::compute);
    connect(inputs, &QPushButton::clicked, this, &Form2044Dialog::editInputs);
    connect(compareButton, &QPushButton::clicked, this, &Form2044Dialog::compare);
    connect(printButton, &QPushButton::clicked, this, &Form2044Dialog::print);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* actions = new QHBoxLayout;
    actions->addWidget(inputs);
    actions->addWidget(compareButton);
    actions->addWidget(exportButton);
    actions->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_output);
    bottom->addStretch();
    bottom->addWidget(printButton, 0, Qt::AlignBottom);
    bottom->addWidget(close, 0, Qt::AlignBottom);

    m_panel = new QLabel(QStringLiteral(" "), this);
    m_panel->setObjectName(QStringLiteral("Panel3D1"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(actions);
    layout->addLayout(bottom);
    layout->addWidget(m_panel);
    setTabOrder(m_year, computeButton);
    setTabOrder(computeButton, m_tabs);
    // The lines of two or three properties at once, within the screen.
    const QRect screen =
        this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::min(900, screen.width() - 24), std::min(600, screen.height() - 48));
    // Comes last because it writes to the year field, the panel, the labels and the tables, which
    // must all exist by then.
    compute();
}

int Form2044Dialog::year() const
{
    // Works on the text as it stands now, so it can differ from m_return.year between a change of
    // the field and the next compute().
    return DeclarationYear(m_year->text(), m_ctx.clock.today());
}

void Form2044Dialog::compute()
{
    PointerGuard pointer;
    const int y = year();
    // Writes back the year actually used, so the field and the figures agree whatever was typed.
    m_year->setText(QString::number(y));
    // Starts from empty inputs so that nothing of the year shown before remains. They are emptied
    // again when loading fails, as it may have filled some of them already.
    m_inputs = ReturnInputs();
    m_inputsError.clear();
    // Without its inputs the return may still be looked at, never printed.
    if (!LoadReturnInputs(m_owner, y, &m_inputs, &m_inputsError))
        m_inputs = ReturnInputs();
    // The callback shows progress in the panel. It calls repaint(), which draws at once, because
    // no events are processed while this call is running.
    m_return = MakeForm2044Return(y, m_lotLine, AmountSigns::of(m_ctx.settings), m_inputs,
                                  [this](const QString& text) {
                                      m_panel->setText(text);
                                      m_panel->repaint();
                                  });
    m_panel->setText(QStringLiteral(" "));
    showReturn();
    // Released before the message boxes below, which wait for the user.
    pointer.release();
    // Only one message is shown: the return's own error goes first, since without a return it
    // hardly matters that the inputs are lacking.
    if (!m_return.ok)
        MessageService::exclamation(this, m_return.error);
    else if (!m_inputsError.isEmpty())
        MessageService::exclamation(this, m_inputsError + QStringLiteral(" ") + withoutInputs());
}

QString Form2044Dialog::withoutInputs()
{
    return QStringLiteral("Le formulaire est calculé sans les emprunts, la copropriété ni les "
                          "déficits antérieurs : il ne peut pas être imprimé.");
}

// Rebuilds all the tables from m_return. When the return failed, the lists stay empty and are
// still filled in, which clears the figures of the previous computation.
void Form2044Dialog::showReturn()
{
    const Form2044Return& ret = m_return;
    const QString name =
        ret.header.ownerName.isEmpty() ? QStringLiteral("(sans nom)") : ret.header.ownerName;
    m_ownerLabel->setText(QStringLiteral("Propriétaire : %1 (%2)").arg(name, m_owner.trimmed()));
    QStringList headings{QStringLiteral("Ligne"), QStringLiteral("Libellé")};
    for (const PropertyColumn& p : ret.properties)
        headings << p.property.title();
    headings << QStringLiteral("Total");
    // Number, label, one column per property and the total: three properties make six columns. It
    // must be set before fill(), which stops at the last column.
    m_lines->setColumnCount(int(headings.size()));
    m_lines->setHorizontalHeaderLabels(headings);
    QList<QStringList> lines;
    QList<bool> sums;
    QList<QStringList> result, boxes, carries, micro;
    if (ret.ok) {
        for (int line : Form2044Lines()) {
            QStringList row{QString::number(line), Form2044LineLabel(line)};
            for (const PropertyColumn& p : ret.properties)
                row << FormatCurrency(p.lines.at(line).toDouble());
            row << FormatCurrency(ret.total.at(line).toDouble());
            lines << row;
            // Added together with each row of `lines`, since fill() matches the two lists by
            // position.
            sums << (line == 215 || line == 240 || line == 261);
        }
        QString conclusion;
        // The same rows print() sends to the report, so the screen and the paper show the same
        // results. Each row goes to the table its "genre" names; other kinds are skipped here.
        for (const QVariantMap& r : Form2044Rows(ret)) {
            const QString kind = field(r, "genre");
            if (kind == u"resultat")
                result << QStringList{field(r, "libelle"), field(r, "montant")};
            else if (kind == u"case")
                boxes << QStringList{field(r, "case"), field(r, "libelle"), field(r, "montant")};
            else if (kind == u"report")
                carries << QStringList{field(r, "origine"), field(r, "fin"),   field(r, "debut"),
                                       field(r, "impute"),  field(r, "reste"), field(r, "perdu")};
            else if (kind == u"micro")
                micro << QStringList{field(r, "libelle"), field(r, "montant")};
            else if (kind == u"note")
                conclusion = field(r, "texte");
        }
        m_microText->setText(conclusion);
    } else {
        m_microText->clear();
    }
    const int y = year();
    m_carries->setColumnCount(6);
    // The headings follow the order in which the "report" rows were split above: origin, last
    // year, opening, used, remaining, lost. For 2024 they read "Au 1er janvier 2024", "Imputé en
    // 2024" and "Reporté sur 2025".
    m_carries->setHorizontalHeaderLabels(
        {QStringLiteral("Déficit de"), QStringLiteral("Imputable jusqu'en"),
         QStringLiteral("Au 1er janvier %1").arg(y), QStringLiteral("Imputé en %1").arg(y),
         QStringLiteral("Reporté sur %1").arg(y + 1), QStringLiteral("Perdu")});
    fill(m_lines, lines, 2, sums);
    fill(m_result, result, 1);
    fill(m_boxes, boxes, 2);
    fill(m_carries, carries, 2);
    fill(m_micro, micro, 1);
    // The label columns take the width the amounts leave. The mode is set for a column by its
    // index, so the columns must exist first.
    m_lines->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (QTableWidget* t : {m_result, m_micro})
        t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_boxes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // After filling, because the height is added up from the rows present. The two tables filling
    // a whole tab are left to grow with the window.
    for (QTableWidget* t : {m_result, m_boxes, m_micro})
        fitRows(t);
}

void Form2044Dialog::editInputs()
{
    QList<ReturnProperty> properties;
    for (const PropertyColumn& p : m_return.properties)
        properties << p.property;
    // A return that gave no property, as after a failure, must not keep the user from the inputs:
    // the owner's properties are then read from the lot records.
    if (properties.isEmpty()) {
        const OwnerProperties owned(m_owner, ReadLines(RefFile::Lots));
        properties = owned.properties();
    }
    // The year comes from the field, so inputs can be edited for a year just typed. The return is
    // computed again only when the inputs window reports true.
    if (OpenReturnInputs(this, m_ctx, m_owner, year(), properties))
        compute();
}

void Form2044Dialog::compare()
{
    // Index of the fourth tab added in the constructor; it must follow any change in the order of
    // the tabs. Nothing is computed here, as compute() has already filled the page.
    m_tabs->setCurrentIndex(3);
    m_micro->setFocus();
}

void Form2044Dialog::print()
{
    // The year may have been retyped since the last computation: with a 2023 return and 2024 in
    // the field, 2024 is computed before anything is printed. When that fails, compute() has
    // already told the user, so the method just ends.
    if (!m_return.ok || m_return.year != year()) {
        compute();
        if (!m_return.ok)
            return;
    }
    // Tested after the possible recomputation, which renews m_inputsError for the year about to be
    // printed.
    if (!m_inputsError.isEmpty()) {
        MessageService::exclamation(this, m_inputsError + QStringLiteral(" ") + withoutInputs());
        return;
    }
    PointerGuard pointer;
    m_panel->setText(IncomePanel::Printing);
    m_panel->repaint();
    int copies = 1;
    // Gives the destination and sets the number of copies, which is 1 beforehand.
    const ReportDestination destination = m_output->take(&copies);
    const PreparedReport prepared = PrepareReportFromRows(Form2044Report(), Form2044Rows(m_return));
    ReportResult result;
    if (prepared.ok)
        result = ReportOutput::send(prepared.document, destination, copies, this);
    else
        result.error = prepared.error;
    m_panel->setText(QStringLiteral(" "));
    pointer.release();
    // A failure without a text ends silently. In both cases the next year's deficits stay as they
    // were.
    if (!result.ok) {
        if (!result.error.isEmpty())
            MessageService::exclamation(this, result.error);
        return;
    }
    storeNextYearDeficits();
}

// Carries what the return leaves over to the following year, so that its computation starts from
// it: a 2024 return writes the deficits of 2025. Called by print() only after the output has
// succeeded.
void Form2044Dialog::storeNextYearDeficits()
{
    const int next = m_return.year + 1;
    ReturnInputs stored;
    QString error;
    // The next year's inputs must be readable before anything is written; otherwise figures the
    // user typed there could be replaced without the question below.
    if (!LoadReturnInputs(m_owner, next, &stored, &error)) {
        MessageService::exclamation(
            this, QStringLiteral("Les déficits reportés sur %1 ne sont pas enregistrés : %2")
                      .arg(next)
                      .arg(error));
        return;
    }
    const QString done = QStringLiteral("Déficits reportés sur %1 enregistrés.").arg(next);
    switch (NextYearDeficitsAction(m_return.result, stored)) {
    // Nothing needs writing, yet the panel says the same as after a save, as the stored figures
    // already are the return's.
    case NextYearDeficits::Same:
        m_panel->setText(done);
        return;
    case NextYearDeficits::AskFirst:
        // Unless the user agrees, the typed figures are kept and the panel announces nothing.
        if (!MessageService::confirm(
                this,
                QStringLiteral("Les déficits reportables au 1er janvier %1 que vous avez saisis "
                               "diffèrent de ceux que laisse la déclaration %2. Les remplacer "
                               "par ceux de la déclaration ?")
                    .arg(next)
                    .arg(m_return.year),
                QMessageBox::No))
            return;
        break;
    case NextYearDeficits::Store:
        break;
    }
    // The closing balances are stored with the mark that they come from the previous return, not
    // from the user's typing.
    const SaveOutcome saved =
        SaveCarryForwards(m_owner, next, m_return.result.closing,
                          CarryForwardSource::PreviousReturn, m_ctx.clock.now());
    if (!saved.ok()) {
        ShowSaveOutcome(this, saved);
        return;
    }
    // Said only once the save has succeeded; a failed one shows its own message above.
    m_panel->setText(done);
}

} // namespace pv
