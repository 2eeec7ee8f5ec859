/*
 * The window reads one year's figures at a time and shows them in four tabs, each a chart above
 * its tables. The constructor builds the tabs empty through makePart, then load reads the figures
 * for the year in the box and has showPart fill each tab from them; a change of year runs load
 * again. The screen and the PDF both come from m_figures, and m_loaded tells whether its last read
 * succeeded. The tabs must be built before the first load, which goes through m_parts.
 */
#include "dashboard/ui/DashboardWindow.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/WindowFit.h"
#include "dashboard/ui/DashboardCharts.h"
#include "store/DataDir.h"

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace pv {

namespace {

// The tabs, their captions with their access keys, their object names.
struct PartTab
{
    DashboardPart part;
    const char* caption;
    const char* name;
};
// The order here sets the order of the tabs and of m_parts, so one index serves all three. The
// captions hold accented letters in UTF-8, hence fromUtf8 where they are read.
const PartTab kTabs[] = {
    {DashboardPart::Rents, "&Loyers", "loyers"},
    {DashboardPart::Arrears, "A&rriérés", "arrieres"},
    {DashboardPart::Occupancy, "&Occupation", "occupation"},
    {DashboardPart::Results, "Ré&sultats", "resultats"},
};

} // namespace

// What showPart needs to refill one tab. Entry t of models and entry t of views belong together
// and show table t of DashboardTables. The widgets and models are owned by their Qt parents, so
// nothing is deleted through these pointers.
struct DashboardWindow::Part
{
    DashboardPart part;
    QChartView* chart = nullptr;
    QList<FigureTableModel*> models;
    QList<QTableView*> views;
};

DashboardWindow::DashboardWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("tableaudebord"));
    setWindowTitle(QStringLiteral("Tableau de bord"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);

    auto* yearLabel = new QLabel(QString::fromUtf8("&Année :"), this);
    m_year = new QSpinBox(this);
    m_year->setObjectName(QStringLiteral("annee"));
    // The range comes before the value: a spin box starts out limited to 0 to 99, and a year such
    // as 2024 would be cut down to 99.
    m_year->setRange(1980, 2100);
    m_year->setValue(ctx.clock.today().year());
    // Read again once the year is typed whole, not at each digit.
    m_year->setKeyboardTracking(false);
    yearLabel->setBuddy(m_year);
    // The filter lets eventFilter take Enter before the spin box handles it.
    m_year->installEventFilter(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("situation"));
    // A narrow window cuts this line rather than grow wider than the screen.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* printButton = new QPushButton(QStringLiteral("&Imprimer en PDF..."), this);
    printButton->setObjectName(QStringLiteral("imprimer"));
    auto* close = new QPushButton(QStringLiteral("&Fermer"), this);
    close->setObjectName(QStringLiteral("fermer"));
    close->setDefault(true);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("onglets"));
    for (int i = 0; i < int(std::size(kTabs)); ++i)
        m_tabs->addTab(makePart(i), QString::fromUtf8(kTabs[i].caption));

    auto* top = new QHBoxLayout;
    top->addWidget(yearLabel);
    top->addWidget(m_year);
    top->addSpacing(12);
    top->addWidget(m_status, 1);
    top->addWidget(printButton);
    top->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);

    setTabOrder(m_year, m_tabs);
    setTabOrder(m_tabs, printButton);
    setTabOrder(printButton, close);

    // Connected after the year was first set, so that setting starts no read while the tabs are
    // still being built; the first load is the explicit call at the end.
    connect(m_year, &QSpinBox::valueChanged, this, [this] {
        PointerGuard pointer;
        load();
    });
    connect(printButton, &QPushButton::clicked, this, &DashboardWindow::print);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The window rule shrinks it into the screen; its size is kept.
    resize(960, 680);
    RememberSize(this);
    load();
}

// Defined here, where Part is complete: the unique_ptrs in m_parts could not delete it from the
// header, which only declares it.
DashboardWindow::~DashboardWindow() = default;

bool DashboardWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the year shows that year; the spin box would pass the key on
    // to the default button, which closes the window.
    if (watched == m_year && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // This takes the typed digits as the value. If the year differs, valueChanged is
            // emitted and load runs; the same year typed again reads nothing. The key stops here
            // in both cases.
            m_year->interpretText();
            m_year->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Builds the page of kTabs[index] and appends its Part to m_parts, so it must be called once per
// index, in rising order. The page is returned for addTab, which takes it over.
QWidget* DashboardWindow::makePart(int index)
{
    auto part = std::make_unique<Part>();
    part->part = kTabs[index].part;
    auto* page = new QWidget(this);
    page->setObjectName(QString::fromUtf8(kTabs[index].name));
    auto* splitter = new QSplitter(Qt::Vertical, page);
    // The view starts with an empty chart, which showPart replaces and deletes at the first load.
    part->chart = new QChartView(new QChart, splitter);
    part->chart->setObjectName(QStringLiteral("graphique"));
    part->chart->setRenderHint(QPainter::Antialiasing);
    part->chart->setMinimumHeight(140);
    part->chart->setFocusPolicy(Qt::NoFocus);
    // The results' two tables one above the other: each has six columns.
    auto* tables = new QWidget(splitter);
    auto* row = new QVBoxLayout(tables);
    row->setContentsMargins(0, 0, 0, 0);
    // This count must match what DashboardTables returns for the part. showPart goes by the models
    // made here, so a table beyond them would not be shown.
    const int count = part->part == DashboardPart::Results ? 2 : 1;
    for (int t = 0; t < count; ++t) {
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        if (!TableTitle(part->part, t).isEmpty())
            column->addWidget(new QLabel(TableTitle(part->part, t), tables));
        auto* view = new QTableView(tables);
        view->setObjectName(t == 0 ? QStringLiteral("chiffres") : QStringLiteral("chiffreslots"));
        auto* model = new FigureTableModel(view);
        view->setModel(model);
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
        // Not stretched: a last column as wide as the window takes its
        // figures far from their headings.
        view->horizontalHeader()->setStretchLastSection(false);
        // Columns as wide as their texts, measured on the first rows only.
        view->horizontalHeader()->setResizeContentsPrecision(50);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setTabKeyNavigation(false);
        view->setMinimumHeight(60);
        column->addWidget(view);
        // With two tables the first takes 2 parts of the height and the second 3, that is two
        // fifths and three fifths. A table alone has the whole height whatever its factor.
        row->addLayout(column, t == 0 && count == 2 ? 2 : 3);
        part->models << model;
        part->views << view;
    }
    // The chart weighs 3 against the tables' 2 when the splitter shares out the height.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(splitter);
    m_parts.push_back(std::move(part));
    return page;
}

void DashboardWindow::load()
{
    QString failure;
    DashboardFigures figures;
    m_loaded = ReadDashboardFigures(m_year->value(), m_ctx.clock.today(), &figures, &failure);
    if (!m_loaded)
        figures = DashboardFigures();
    // Set after the reset above, which would wipe it, so that figures() gives the year asked for
    // even when the read failed.
    figures.year = m_year->value();
    m_figures = std::move(figures);
    m_status->setText(m_loaded ? QStringLiteral("Situation au %1 : %2 lots, %3 résidences")
                                     .arg(m_figures.asOf.toString(QStringLiteral("dd/MM/yyyy")))
                                     .arg(m_figures.lots.size())
                                     .arg(m_figures.residences.size())
                               : QString::fromUtf8("Aucun chiffre : ") + failure);
    for (int i = 0; i < int(m_parts.size()); ++i)
        showPart(i);
    // Said last, when the status line and the tabs already show that there is nothing, so no
    // figures of the previous year stand behind the message.
    if (!m_loaded)
        MessageService::exclamation(this, failure);
}

void DashboardWindow::showPart(int index)
{
    Part& part = *m_parts[size_t(index)];
    // setChart hands the previous chart back to the caller instead of deleting it. It is therefore
    // fetched first and deleted once the view has let go of it; without this each change of year
    // would leak a chart per tab.
    QChart* old = part.chart->chart();
    part.chart->setChart(m_loaded ? MakeDashboardChart(part.part, m_figures) : new QChart);
    delete old;
    const QList<FigureTable> tables =
        m_loaded ? DashboardTables(part.part, m_figures) : QList<FigureTable>();
    for (int t = 0; t < part.models.size(); ++t) {
        // value(t) gives an empty table when the list is too short, as after a failed read, so the
        // old rows are cleared. The widths are measured afterwards because they depend on the new
        // texts.
        part.models[t]->setTable(tables.value(t));
        part.views[t]->resizeColumnsToContents();
    }
}

void DashboardWindow::print()
{
    if (!m_loaded) {
        MessageService::exclamation(this, QString::fromUtf8("Il n'y a aucun chiffre à imprimer."));
        return;
    }
    // The name offered carries the year of the figures, for example "Tableau de bord 2024.pdf".
    const QString suggested =
        DataDir::file(QStringLiteral("Tableau de bord %1.pdf").arg(m_figures.year));
    const QString path =
        m_choose ? m_choose(this, suggested)
                 : QFileDialog::getSaveFileName(this, QStringLiteral("Imprimer en PDF"), suggested,
                                                QStringLiteral("Fichiers PDF (*.pdf)"));
    // An empty path means that the choice was cancelled: nothing is written and nothing is said.
    if (path.isEmpty())
        return;
    QString error;
    bool written = false;
    {
        // The guard lives only in this block, so it has ended before either message box opens.
        PointerGuard pointer;
        written = WriteDashboardPdf(m_figures, path, &error);
    }
    if (written)
        MessageService::information(this, QString::fromUtf8("Le tableau de bord est enregistré "
                                                            "dans le fichier :\n%1")
                                              .arg(QDir::toNativeSeparators(path)));
    else
        MessageService::critical(this, error);
}

} // namespace pv
