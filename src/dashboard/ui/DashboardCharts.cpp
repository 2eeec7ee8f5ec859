/*
 * Presents the dashboard figures as charts, as tables of text and as an A4 PDF. MakeDashboardChart
 * and DashboardTables turn one part of the figures into a chart or into tables, and the PDF reuses
 * both: the chart as an image, the tables as HTML, in one text document per part. Those documents
 * are laid out at 96 units to the inch and scaled to the writer's resolution when painted.
 * FigureTableModel gives a view the same tables, with the same rules for alignment and for the
 * total row.
 */
#include "dashboard/ui/DashboardCharts.h"

#include "base/Routines.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFont>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QValueAxis>

#include <algorithm>
#include <memory>

namespace pv {

namespace {

// Indexed by month number less one, like kMonths. The accented names are UTF-8 bytes and must go
// through QString::fromUtf8.
const char* const kShortMonths[] = {"janv.", "févr.", "mars",  "avr.", "mai",  "juin",
                                    "juil.", "août",  "sept.", "oct.", "nov.", "déc."};
const char* const kMonths[] = {"Janvier",   "Février", "Mars",     "Avril",
                               "Mai",       "Juin",    "Juillet",  "Août",
                               "Septembre", "Octobre", "Novembre", "Décembre"};

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// For drawing only: the bars can bear the rounding of a double, while the tables format the whole
// cents with CentsText.
double euros(qint64 cents)
{
    return double(cents) / 100;
}

// 45 of 365 gives "12,3 %", with one decimal and a comma. A whole of zero or less gives a dash,
// which avoids a division by zero for an empty table.
QString percentText(double part, double whole)
{
    if (whole <= 0)
        return QStringLiteral("-");
    return QString::number(100 * part / whole, 'f', 1).replace(u'.', u',') + QStringLiteral(" %");
}

// The index runs from 0 to 3 and is not checked. The order must stay that of ageAmount, since
// charts and tables pair the two by index.
QString agesLabel(int i)
{
    static const char* const labels[] = {"0 à 30 jours", "31 à 60 jours", "61 à 90 jours",
                                         "Plus de 90 jours"};
    return QString::fromUtf8(labels[i]);
}

qint64 ageAmount(const ArrearsByAge& a, int i)
{
    return i == 0 ? a.upTo30 : i == 1 ? a.upTo60 : i == 2 ? a.upTo90 : a.over90;
}

// The chart has no parent and belongs to whoever asked for it; chartImage, for one, hands it to a
// scene.
QChart* newChart(const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    QFont font = chart->titleFont();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    chart->setTitleFont(font);
    // chartImage renders a chart as soon as it is built, so an animation would be caught partway.
    chart->setAnimationOptions(QChart::NoAnimation);
    // The plot gets the room: a small window still shows its axes.
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// Bars of `sets` over `categories`, the value axis from 0 with `format`.
QChart* barChart(const QString& title, const QStringList& categories, QList<QBarSet*> sets,
                 const QString& format, double fixedTop = 0)
{
    // A set must hold one value per category, in the same order, as bars and categories are
    // matched by position alone.
    QChart* chart = newChart(title);
    auto* series = new QBarSeries;
    double top = 0;
    for (QBarSet* set : sets) {
        for (int i = 0; i < set->count(); ++i)
            top = std::max(top, set->at(i));
        // The series takes ownership of the set, and the chart in turn that of the series and the
        // axes, so nothing here is deleted by hand.
        series->append(set);
    }
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    chart->addAxis(x, Qt::AlignBottom);
    // An axis can be attached once both it and the series belong to the chart, hence addSeries and
    // addAxis first; the same goes for the value axis below.
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setLabelFormat(format);
    if (fixedTop > 0) {
        // A fixed top is kept exactly as given: 100 stays 100, where rounding to nice numbers
        // might move it.
        y->setRange(0, fixedTop);
    } else {
        // The axis leaves a tenth above the highest bar: a top of 1000 gives 1100, which
        // applyNiceNumbers then adjusts to round tick values. When no value is above zero, the
        // range 0 to 1 keeps the axis from collapsing.
        y->setRange(0, top > 0 ? top * 1.1 : 1);
        y->applyNiceNumbers();
    }
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // With a single set, the chart's title already says what the bars are, and the plot gains the
    // room.
    chart->legend()->setVisible(sets.size() > 1);
    return chart;
}

QBarSet* barSet(const QString& label, const QList<double>& values, const QColor& color)
{
    auto* set = new QBarSet(label);
    for (double v : values)
        set->append(v);
    set->setColor(color);
    set->setBorderColor(color.darker(130));
    return set;
}

// The results chart uses these again: the received colour for income and the arrears colour for
// charges not recovered.
const QColor kCalled(0x72, 0x9f, 0xcf);
const QColor kReceived(0x73, 0xd2, 0x16);
const QColor kArrears(0xef, 0x29, 0x29);
const QColor kLet(0xfc, 0xaf, 0x3e);
const QColor kExpenses(0xad, 0x7f, 0xa8);

} // namespace

QString PartTitle(DashboardPart part)
{
    // There is no default case, so a compiler can warn when a new part is left without a title.
    switch (part) {
    case DashboardPart::Rents:
        return QString::fromUtf8("Loyers appelés et encaissés");
    case DashboardPart::Arrears:
        return QString::fromUtf8("Arriérés par ancienneté");
    case DashboardPart::Occupancy:
        return QStringLiteral("Occupation des lots");
    case DashboardPart::Results:
        return QString::fromUtf8("Revenus, dépenses et charges non récupérées");
    }
    return QString();
}

// Builds a new chart at each call and leaves it to the caller to own. Amounts are passed in euros,
// while the occupancy charts show percentages or numbers of lots.
QChart* MakeDashboardChart(DashboardPart part, const DashboardFigures& f)
{
    switch (part) {
    case DashboardPart::Rents: {
        QStringList months;
        QList<double> called, received;
        for (const MonthFigures& m : f.months) {
            months << QString::fromUtf8(kShortMonths[m.month.month() - 1]);
            called << euros(m.called);
            received << euros(m.received);
        }
        return barChart(QString::fromUtf8("Loyers appelés et encaissés en %1 (€)").arg(f.year),
                        months,
                        {barSet(QString::fromUtf8("Appelé"), called, kCalled),
                         barSet(QString::fromUtf8("Encaissé"), received, kReceived)},
                        QStringLiteral("%.0f"));
    }
    case DashboardPart::Arrears: {
        QStringList ages;
        QList<double> amounts;
        for (int i = 0; i < 4; ++i) {
            ages << agesLabel(i);
            amounts << euros(ageAmount(f.arrears, i));
        }
        return barChart(QString::fromUtf8("Arriérés au %1 : %2 locataire(s) débiteur(s) (€)")
                            .arg(dateText(f.asOf))
                            .arg(f.arrears.tenancies),
                        ages, {barSet(QString::fromUtf8("Reste dû"), amounts, kArrears)},
                        QStringLiteral("%.0f"));
    }
    case DashboardPart::Occupancy: {
        QStringList names;
        QList<double> values;
        // Up to kChartBars lots, each has its own bar; beyond that the names would not be
        // readable, so the lots are grouped by number of months let.
        if (f.lots.size() <= kChartBars) {
            for (const LotFigures& lot : f.lots) {
                names << lot.lotCode;
                // A lot let for 73 days of a 365-day year gets a bar of 20. The factor 100.0 makes
                // the division one of doubles; in integers it would lose the fraction.
                values << 100.0 * lot.daysLet / f.daysInYear;
            }
            return barChart(
                QString::fromUtf8("Part de l'année %1 où chaque lot est loué (%)").arg(f.year),
                names, {barSet(QString::fromUtf8("Loué"), values, kLet)}, QStringLiteral("%.0f"),
                100);
        }
        // Thirteen groups, as a lot may be let for 0 to 12 months.
        QList<double> lots(13, 0);
        // The clamp keeps the index inside the list whatever monthsLet holds.
        for (const LotFigures& lot : f.lots)
            lots[std::clamp(lot.monthsLet, 0, 12)] += 1;
        for (int m = 0; m <= 12; ++m)
            names << QString::number(m);
        return barChart(QString::fromUtf8("Lots selon les mois loués en %1").arg(f.year), names,
                        {barSet(QStringLiteral("Lots"), lots, kLet)}, QStringLiteral("%.0f"));
    }
    case DashboardPart::Results: {
        QStringList names;
        QList<double> income, expenses, charges;
        // With more residences than the chart can show, one group of bars carries the sums of them
        // all; the detail stays in the table by residence.
        if (f.residences.size() <= kChartBars) {
            for (const ResidenceFigures& r : f.residences) {
                names << r.key;
                income << euros(r.income);
                expenses << euros(r.expenses);
                charges << euros(r.chargesNotRecovered);
            }
        } else {
            // The sums are made in whole cents and converted once at the end, so no rounding
            // builds up.
            qint64 i = 0, e = 0, c = 0;
            for (const ResidenceFigures& r : f.residences) {
                i += r.income;
                e += r.expenses;
                c += r.chargesNotRecovered;
            }
            names << QString::fromUtf8("Toutes les résidences");
            income << euros(i);
            expenses << euros(e);
            charges << euros(c);
        }
        return barChart(QString::fromUtf8("Revenus, dépenses et charges non récupérées en %1 "
                                          "par résidence (€)")
                            .arg(f.year),
                        names,
                        {barSet(QStringLiteral("Revenus"), income, kReceived),
                         barSet(QString::fromUtf8("Dépenses"), expenses, kExpenses),
                         barSet(QString::fromUtf8("Charges non récupérées"), charges, kArrears)},
                        QStringLiteral("%.0f"));
    }
    }
    return newChart(QString());
}

// In each table the list of flags says which columns are numeric and so aligned right, one flag
// per heading. The last flag says whether the final row is a total, which the page and the model
// both set in bold.
QList<FigureTable> DashboardTables(DashboardPart part, const DashboardFigures& f)
{
    switch (part) {
    case DashboardPart::Rents: {
        FigureTable t{{QStringLiteral("Mois"), QString::fromUtf8("Appelé"),
                       QString::fromUtf8("Encaissé"), QString::fromUtf8("Encaissé - appelé")},
                      {false, true, true, true},
                      {},
                      true};
        qint64 called = 0, received = 0;
        for (const MonthFigures& m : f.months) {
            // The difference is negative when less came in than was called: 900 received for 1000
            // called shows -100.
            t.rows.append({QString::fromUtf8(kMonths[m.month.month() - 1]), CentsText(m.called),
                           CentsText(m.received), CentsText(m.received - m.called)});
            called += m.called;
            received += m.received;
        }
        t.rows.append({QStringLiteral("Total"), CentsText(called), CentsText(received),
                       CentsText(received - called)});
        return {t};
    }
    case DashboardPart::Arrears: {
        FigureTable t{{QString::fromUtf8("Ancienneté"), QString::fromUtf8("Reste dû"),
                       QStringLiteral("Part")},
                      {false, true, true},
                      {},
                      true};
        const qint64 total = f.arrears.total();
        for (int i = 0; i < 4; ++i)
            t.rows.append({agesLabel(i), CentsText(ageAmount(f.arrears, i)),
                           percentText(double(ageAmount(f.arrears, i)), double(total))});
        // The total's share does not need computing: 1 of 1 gives "100,0 %", and a total of zero
        // gives the dash.
        t.rows.append({QStringLiteral("Total"), CentsText(total), percentText(1, total ? 1 : 0)});
        return {t};
    }
    case DashboardPart::Occupancy: {
        FigureTable t{{QStringLiteral("Lot"), QString::fromUtf8("Jours loués"),
                       QString::fromUtf8("Mois loués"), QStringLiteral("Occupation")},
                      {false, true, true, true},
                      {},
                      true};
        qint64 days = 0;
        for (const LotFigures& lot : f.lots) {
            t.rows.append({lot.lotCode, QString::number(lot.daysLet),
                           QString::number(lot.monthsLet), percentText(lot.daysLet, f.daysInYear)});
            days += lot.daysLet;
        }
        // The overall rate compares the days let with the days all the lots could offer: two lots,
        // one let for 365 days and one for none, give 365 of 730, or "50,0 %". Without lots the
        // product is zero and the rate is a dash. The months have no overall figure, so their cell
        // stays empty to keep the columns in line.
        t.rows.append({QStringLiteral("Ensemble (%1 lots)").arg(f.lots.size()),
                       QString::number(days), QString(),
                       percentText(double(days), double(f.daysInYear) * double(f.lots.size()))});
        return {t};
    }
    case DashboardPart::Results: {
        FigureTable byResidence{{QString::fromUtf8("Résidence"), QStringLiteral("Lots"),
                                 QStringLiteral("Revenus"), QString::fromUtf8("Dépenses"),
                                 QString::fromUtf8("Charges non récupérées"),
                                 QStringLiteral("Solde")},
                                {false, true, true, true, true, true},
                                {},
                                true};
        // Serves as a running total over the residences; its key is not used.
        ResidenceFigures all;
        for (const ResidenceFigures& r : f.residences) {
            // The balance takes both the expenses and the charges not recovered from the income:
            // 1000 less 200 less 50 leaves 750.
            byResidence.rows.append({r.key, QString::number(r.lots), CentsText(r.income),
                                     CentsText(r.expenses), CentsText(r.chargesNotRecovered),
                                     CentsText(r.income - r.expenses - r.chargesNotRecovered)});
            all.lots += r.lots;
            all.income += r.income;
            all.expenses += r.expenses;
            all.chargesNotRecovered += r.chargesNotRecovered;
        }
        byResidence.rows.append({QStringLiteral("Total"), QString::number(all.lots),
                                 CentsText(all.income), CentsText(all.expenses),
                                 CentsText(all.chargesNotRecovered),
                                 CentsText(all.income - all.expenses - all.chargesNotRecovered)});
        // This table has no total row, so its last lot must not be shown in bold: the final flag
        // is false.
        FigureTable byLot{{QStringLiteral("Lot"), QStringLiteral("Revenus"),
                           QString::fromUtf8("Dépenses"), QStringLiteral("Charges"),
                           QStringLiteral("Provisions"),
                           QString::fromUtf8("Charges non récupérées")},
                          {false, true, true, true, true, true},
                          {},
                          false};
        // A lot named by the entries but without its own record is marked with a question mark,
        // which lets the user spot a doubtful code.
        for (const LotFigures& lot : f.lots)
            byLot.rows.append({lot.known ? lot.lotCode : lot.lotCode + QStringLiteral(" (?)"),
                               CentsText(lot.income), CentsText(lot.expenses),
                               CentsText(lot.charges), CentsText(lot.provisions),
                               CentsText(lot.chargesNotRecovered())});
        // The order matters: TableTitle names the tables by their position in this list.
        return {byResidence, byLot};
    }
    }
    return {};
}

QString TableTitle(DashboardPart part, int table)
{
    // The other parts have a single table, which the part's own title covers; the empty text tells
    // partDocument to print no heading.
    if (part != DashboardPart::Results)
        return QString();
    return table == 0 ? QString::fromUtf8("Par résidence") : QStringLiteral("Par lot");
}

// ---- The printed pages ----

namespace {

// Layout units: 96 to the inch, as the screen lays text out.
constexpr double kUnitsPerMm = 96 / 25.4;
// In layout units. A4 less two side margins of 15 mm leaves 180 mm, or about 680 units, so the
// chart fills the width of the page body.
constexpr double kChartWidth = 680, kChartHeight = 360;

QString escaped(const QString& text)
{
    // Texts go into HTML markup, where a character such as < or & in a lot code would otherwise be
    // read as part of a tag or an entity.
    return text.toHtmlEscaped();
}

QString tableHtml(const FigureTable& t)
{
    QString html =
        QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\" "
                       "style=\"border-collapse: collapse; border-color: #888a85\"><thead><tr>");
    // A column without a flag falls back to false and is aligned left.
    for (int c = 0; c < t.headings.size(); ++c)
        html += QStringLiteral("<th bgcolor=\"#eeeeec\" align=\"%1\">%2</th>")
                    .arg(t.numeric.value(c) ? QStringLiteral("right") : QStringLiteral("left"),
                         escaped(t.headings[c]));
    html += QStringLiteral("</tr></thead>");
    for (int r = 0; r < t.rows.size(); ++r) {
        // The total is known by its place, the last row, and only when the table says it has one.
        const bool total = t.totalRow && r == t.rows.size() - 1;
        html += QStringLiteral("<tr>");
        for (int c = 0; c < t.rows[r].size(); ++c)
            html += QStringLiteral("<td align=\"%1\">%2%3%4</td>")
                        .arg(t.numeric.value(c) ? QStringLiteral("right") : QStringLiteral("left"),
                             total ? QStringLiteral("<b>") : QString(), escaped(t.rows[r][c]),
                             total ? QStringLiteral("</b>") : QString());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

// The chart drawn as the window draws it, at a printer's resolution.
QImage chartImage(DashboardPart part, const DashboardFigures& figures)
{
    // The image comes out at 2040 by 1080 pixels for a chart of 680 by 360 units.
    constexpr double scale = 3; // some 290 dots to the inch on the page
    QGraphicsScene scene;
    QChart* chart = MakeDashboardChart(part, figures);
    // The scene now owns the chart and deletes it when this function returns.
    scene.addItem(chart);
    // No view or layout gives the chart a size here, so it must be set before rendering.
    chart->setGeometry(QRectF(0, 0, kChartWidth, kChartHeight));
    QImage image(QSize(int(kChartWidth * scale), int(kChartHeight * scale)), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background is painted first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(image.rect()), QRectF(0, 0, kChartWidth, kChartHeight));
    return image;
}

std::unique_ptr<QTextDocument> partDocument(DashboardPart part, const DashboardFigures& figures,
                                            const QSizeF& page)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels follows the layout units of the page; a size in points would depend on the
    // resolution of the device.
    font.setPixelSize(11);
    doc->setDefaultFont(font);
    // The page layout of the PDF already has its margins, and a second one here would make the
    // text narrower than the chart's place.
    doc->setDocumentMargin(0);
    // The page size is what makes the document break into pages; pageCount and the slices painted
    // later rest on it.
    doc->setPageSize(page);
    const QUrl chart(QStringLiteral("chart:%1").arg(int(part)));
    // The image is registered under the same address as the img tag below uses, and before
    // setHtml, so that the layout finds it without looking for a file.
    doc->addResource(QTextDocument::ImageResource, chart, chartImage(part, figures));
    // The image has three times the pixels it is shown at; the width and height given here bring
    // it back to layout units and keep the detail for print.
    QString html = QStringLiteral("<html><body><h2>Tableau de bord %1 : %2</h2>"
                                  "<p>Situation au %3</p>"
                                  "<p><img src=\"%4\" width=\"%5\" height=\"%6\"></p>")
                       .arg(figures.year)
                       .arg(escaped(PartTitle(part)), dateText(figures.asOf), chart.toString())
                       .arg(int(kChartWidth))
                       .arg(int(kChartHeight));
    const QList<FigureTable> tables = DashboardTables(part, figures);
    for (int i = 0; i < tables.size(); ++i) {
        if (!TableTitle(part, i).isEmpty())
            html += QStringLiteral("<h3>%1</h3>").arg(escaped(TableTitle(part, i)));
        html += tableHtml(tables[i]);
    }
    doc->setHtml(html + QStringLiteral("</body></html>"));
    return doc;
}

} // namespace

// Works in two passes: it first lays out the documents to learn the number of pages, then paints
// them one page at a time. On failure it returns false with a French reason in error, which must
// not be null.
bool WriteDashboardPdf(const DashboardFigures& figures, const QString& path, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so a run that fails
    // halfway leaves an existing file at that path untouched.
    QSaveFile file(path);
    const auto unwritable = [&] {
        *error = QStringLiteral("Le fichier %1 ne peut pas être écrit : %2")
                     .arg(path, file.errorString());
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return unwritable();
    {
        // The writer lives in its own block so that it is finished with the file before commit is
        // called.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Pravelle"));
        writer.setTitle(QStringLiteral("Tableau de bord %1").arg(figures.year));
        writer.setResolution(300);
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter);
        writer.setPageLayout(layout);
        const QRectF body = layout.paintRect(QPageLayout::Millimeter);
        const double footer = 18;
        // The body is 180 by 273 mm, or about 680 by 1032 units. The footer takes 18 of them,
        // which leaves the text a height of about 1014.
        const QSizeF page(body.width() * kUnitsPerMm, body.height() * kUnitsPerMm - footer);
        std::vector<std::unique_ptr<QTextDocument>> parts;
        int pages = 0;
        for (DashboardPart part : kDashboardParts) {
            parts.push_back(partDocument(part, figures, page));
            // Each footer shows the total number of pages, so all the parts must be laid out
            // before the first page is painted.
            pages += parts.back()->pageCount();
        }
        QPainter painter;
        if (!painter.begin(&writer)) {
            // Drops what was written so far, so the target is not replaced.
            file.cancelWriting();
            *error = QStringLiteral("L'impression ne peut pas commencer");
            return false;
        }
        // At 300 dots to the inch the factor is 3.125. From here on, everything is painted in
        // layout units.
        const double scale = writer.logicalDpiX() / 96.0;
        painter.scale(scale, scale);
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(9);
        int number = 0;
        for (const auto& doc : parts)
            for (int p = 0; p < doc->pageCount(); ++p) {
                // The writer starts with a page already open, so a new one is asked for from the
                // second on; asking at the first would leave a blank page in front.
                if (number > 0)
                    writer.newPage();
                ++number;
                painter.save();
                // Moves the document up so that page p begins at the top of the sheet: for p = 1,
                // the slice from one page height to two is drawn at 0. The rectangle passed to
                // drawContents limits the drawing to that slice.
                painter.translate(0, -p * page.height());
                doc->drawContents(&painter,
                                  QRectF(0, p * page.height(), page.width(), page.height()));
                // Undoes the shift before the footer is drawn, or the footer would move up with
                // the document's page.
                painter.restore();
                painter.setFont(small);
                painter.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignCenter,
                                 QStringLiteral("Tableau de bord %1 - page %2 / %3")
                                     .arg(figures.year)
                                     .arg(number)
                                     .arg(pages));
            }
        // Ends the painting, and with it the PDF, while the writer still exists.
        painter.end();
    }
    // An error met while writing, such as a full disk, also shows up here, since commit refuses a
    // file whose writing failed.
    if (!file.commit())
        return unwritable();
    return true;
}

// ---- The table model ----

void FigureTableModel::setTable(FigureTable table)
{
    // The new table may differ in both rows and columns, so the views are told to start afresh;
    // the swap must stay between the two calls.
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

int FigureTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: the cells have no children, and Qt asks for zero rows under a valid parent.
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int FigureTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_table.headings.size());
}

QVariant FigureTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_table.rows.size())
        return {};
    // The same test as for the printed page, so the window and the PDF show the same row in bold.
    const bool total = m_table.totalRow && index.row() == m_table.rows.size() - 1;
    switch (role) {
    case Qt::DisplayRole:
        // value gives an empty text when a row has fewer cells than there are headings.
        return m_table.rows[index.row()].value(index.column());
    case Qt::TextAlignmentRole:
        // The flags are passed as a plain int, a form that views accept for this role.
        return int(m_table.numeric.value(index.column()) ? Qt::AlignRight | Qt::AlignVCenter
                                                         : Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (total) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant FigureTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows get no header text, in place of the row numbers that Qt's default would show.
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return m_table.headings.value(section);
    // A heading is aligned like its column, so it stands above the figures.
    if (role == Qt::TextAlignmentRole)
        return int(m_table.numeric.value(section) ? Qt::AlignRight | Qt::AlignVCenter
                                                  : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

} // namespace pv
