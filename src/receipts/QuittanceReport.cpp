/*
 * Turns receipt rows into the items of the quittance report and explains the receipts that get
 * none. QuittanceFacts extracts what decides, gap names the first obstacle, and QuittanceShaper
 * takes the rows one by one, adding either an item or a line for the notice. An optional
 * DocumentPlan limits the items to the receipts it gives a quittance and overrides their dates and
 * amounts. The functions at the end wrap this in report definitions and printer requests, for one
 * receipt or a whole month.
 */
#include "receipts/QuittanceReport.h"

#include "base/Clock.h"
#include "browse/NumberWords.h"
#include "browse/ReportTexts.h"
#include "receipts/ReceiptDocuments.h"
#include "store/EntryKinds.h"

namespace pv {

namespace {

// Past this many receipts left out, the notice counts the others.
constexpr int kListedGaps = 15;

const QString kNotPrinted = QString::fromUtf8(" : la quittance n'est pas éditée");

// Adds the amounts once each is in cents, the same values that ReceiptDocumentFields prints, so
// the total equals the sum of the printed lines.
qint64 receivedCents(const QVariantMap& row)
{
    return RowCents(row, "loyer") + RowCents(row, "droit_bail") + RowCents(row, "prov_charges") +
           RowCents(row, "divers");
}

// The reason as a sentence of its own (`alone`) or as the end of a line that
// already names the lot and the month.
QString gapText(const QuittanceFacts& f, QuittanceGap gap, bool alone)
{
    switch (gap) {
    case QuittanceGap::NoTenant:
        return alone ? QString::fromUtf8("Aucun locataire n'occupe ce lot en ") +
                           FrenchMonthText(f.year, f.month)
                     : QString::fromUtf8("aucun locataire n'occupe ce lot");
    case QuittanceGap::NoLandlord:
        return alone ? QString::fromUtf8("Aucun propriétaire n'est enregistré pour le lot ") +
                           f.lotCode
                     : QString::fromUtf8("aucun propriétaire n'est enregistré pour ce lot");
    case QuittanceGap::NothingReceived:
        return alone ? QString::fromUtf8("Aucune somme n'a été reçue")
                     : QString::fromUtf8("aucune somme n'a été reçue");
    case QuittanceGap::NegativeTotal:
        return (alone ? QString::fromUtf8("Le total reçu est négatif (")
                      : QString::fromUtf8("le total reçu est négatif (")) +
               EurosText(f.totalCents) + u')';
    // Listed without a default case, so a compiler can warn when a new QuittanceGap has no text;
    // None falls to the empty string below.
    case QuittanceGap::None:
        break;
    }
    return QString();
}

} // namespace

// A column missing from the row gives year or month 0. The facts do not judge the row: that is
// left to gap.
QuittanceFacts QuittanceFacts::of(const QVariantMap& row)
{
    QuittanceFacts f;
    f.lotCode = RowText(row, "code");
    f.year = row.value(QStringLiteral("annee")).toInt();
    f.month = row.value(QStringLiteral("mois")).toInt();
    f.tenant = RowText(row, "occupant");
    f.landlord = RowText(row, "prop_nom");
    f.totalCents = receivedCents(row);
    return f;
}

QVariantMap ReceiptDocumentFields(const QVariantMap& row, const QuittanceFacts& facts)
{
    const qint64 duty = RowCents(row, "droit_bail");
    const qint64 provisions = RowCents(row, "prov_charges");
    const qint64 misc = RowCents(row, "divers");
    // The "avec_" values tell the report whether an optional part has something to show, here any
    // amount other than zero. The payment date, the sum already received and the period total
    // start off or empty, and AddPlannedFields replaces them when there is a plan.
    return QVariantMap{
        {QStringLiteral("numero"), row.value(QStringLiteral("cleunik")).toString()},
        {QStringLiteral("lot"), facts.lotCode},
        {QStringLiteral("bailleur"), facts.landlord},
        {QStringLiteral("bailleur_adresse"),
         NonBlankLines(
             {RowText(row, "prop_adr1"), RowText(row, "prop_adr2"), RowText(row, "prop_ville")})},
        {QStringLiteral("locataire"), facts.tenant},
        {QStringLiteral("lot_adresse"),
         NonBlankLines({RowText(row, "adr1"), RowText(row, "adr2"), RowText(row, "ville")})},
        {QStringLiteral("periode"), FrenchPeriodText(facts.year, facts.month)},
        {QStringLiteral("loyer"), EurosText(RowCents(row, "loyer"))},
        {QStringLiteral("avec_droit_bail"), duty != 0},
        {QStringLiteral("droit_bail"), EurosText(duty)},
        {QStringLiteral("avec_prov_charges"), provisions != 0},
        {QStringLiteral("prov_charges"), EurosText(provisions)},
        {QStringLiteral("avec_divers"), misc != 0},
        {QStringLiteral("divers"), EurosText(misc)},
        {QStringLiteral("total"), EurosText(facts.totalCents)},
        {QStringLiteral("total_lettres"), FrenchAmountWords(facts.totalCents)},
        {QStringLiteral("date_emission"), FrenchDateText(Clock::today())},
        {QStringLiteral("avec_date_paiement"), false},
        {QStringLiteral("date_paiement"), QString()},
        {QStringLiteral("avec_deja_recu"), false},
        {QStringLiteral("deja_recu"), QString()},
        {QStringLiteral("total_periode"), QString()},
    };
}

// Must run after ReceiptDocumentFields: insert replaces the values already under these keys, so in
// the other order the defaults would win. The issue date, today by default, becomes the plan's.
void AddPlannedFields(const PlannedDocument& planned, QVariantMap* item)
{
    const DocumentChoice& c = planned.choice;
    item->insert(QStringLiteral("avec_deja_recu"), c.paidBefore > 0);
    item->insert(QStringLiteral("deja_recu"), EurosText(c.paidBefore));
    item->insert(QStringLiteral("total_periode"), EurosText(c.periodCalled));
    item->insert(QStringLiteral("date_emission"), FrenchDateText(planned.issued));
    item->insert(QStringLiteral("avec_date_paiement"), planned.paidOn.has_value());
    item->insert(QStringLiteral("date_paiement"),
                 planned.paidOn ? FrenchDateText(*planned.paidOn) : QString());
}

// The order decides which reason is told: a vacant lot with a zero total reports NoTenant, not
// NothingReceived. "VACANT" is matched in any case but only as the whole name.
QuittanceGap QuittanceFacts::gap() const
{
    if (tenant.isEmpty() || tenant.compare(QLatin1String("VACANT"), Qt::CaseInsensitive) == 0)
        return QuittanceGap::NoTenant;
    if (landlord.isEmpty())
        return QuittanceGap::NoLandlord;
    if (totalCents == 0)
        return QuittanceGap::NothingReceived;
    if (totalCents < 0)
        return QuittanceGap::NegativeTotal;
    return QuittanceGap::None;
}

namespace {

// Row after row: a quittance for each receipt that certifies something, the
// others told in the notice. With a plan, only the receipts it gives a
// quittance, as it dates them.
class QuittanceShaper : public ReportShaper
{
public:
    explicit QuittanceShaper(std::shared_ptr<const DocumentPlan> plan = nullptr)
        : m_plan(std::move(plan))
    {
    }

    void add(const QVariantMap& row, QVariantList* items) override
    {
        // Counts each row given, whether or not it yields an item, because notice words its text
        // differently for a lone receipt.
        ++m_rows;
        const QuittanceFacts facts = QuittanceFacts::of(row);
        const QuittanceGap gap = facts.gap();
        if (gap != QuittanceGap::None) {
            // Only the first gap is kept whole; notice needs it to write the full sentence when
            // the report had a single row.
            if (++m_leftOut == 1)
                m_firstGap = {facts, gap};
            // The lines stop at kListedGaps while m_leftOut goes on counting, which lets notice
            // say how many are not listed. The gap is tested before the plan, so a receipt left
            // out is told even when the plan has no quittance for it.
            if (m_leftOut <= kListedGaps)
                m_lines << QStringLiteral("- lot %1, %2 : %3")
                               .arg(facts.lotCode, FrenchMonthText(facts.year, facts.month),
                                    gapText(facts, gap, false));
            return;
        }
        QVariantMap item = ReceiptDocumentFields(row, facts);
        if (m_plan) {
            // No planned document for the key means that the plan does not print this receipt; it
            // is skipped without a line in the notice.
            const PlannedDocument* planned =
                m_plan->of(row.value(QStringLiteral("cleunik")).toLongLong());
            if (!planned || planned->choice.kind != ReceiptDocument::Quittance)
                return; // a reçu, printed by its own report
            AddPlannedFields(*planned, &item);
        }
        *items << item;
    }

    void finish(QVariantList*) override {}

    QVariantMap values() const override { return {}; }

    QString notice() const override
    {
        if (m_leftOut == 0)
            return QString();
        // A lone receipt needs no list: its reason stands as a sentence, followed by the statement
        // that the quittance is not printed.
        if (m_rows == 1)
            return gapText(m_firstGap.first, m_firstGap.second, true) + kNotPrinted;
        if (m_leftOut == 1)
            return QString::fromUtf8("Une quittance n'est pas éditée :\n") + m_lines.first();
        QStringList lines = m_lines;
        // With 18 receipts left out, the heading says 18, 15 lines follow and the last one reads
        // "- et 3 autres".
        if (m_leftOut > kListedGaps)
            lines << QStringLiteral("- et %1 autres").arg(m_leftOut - kListedGaps);
        return QString::fromUtf8("%1 quittances ne sont pas éditées :\n").arg(m_leftOut) +
               lines.join(u'\n');
    }

private:
    // Shared ownership keeps the plan alive for as long as a shaper uses it, even after the caller
    // has dropped its own pointer.
    const std::shared_ptr<const DocumentPlan> m_plan;
    qint64 m_rows = 0;
    qint64 m_leftOut = 0;
    std::pair<QuittanceFacts, QuittanceGap> m_firstGap;
    QStringList m_lines; // the first receipts left out
};

const QString kQuittances = QStringLiteral("quittances");

} // namespace

QString QuittanceNotice(const ReportRows& rows)
{
    // Counts and lines build up inside a shaper and are not reset, so each pass over the rows
    // takes a new one.
    QuittanceShaper shaper;
    return NoticeOfAllRows(shaper, rows);
}

ReportDefinition QuittanceReport(std::shared_ptr<const DocumentPlan> plan)
{
    // Works on a copy of the shared definition and replaces its three entry points together. All
    // must carry the same plan; otherwise the items and the notice could come from different
    // choices. Each lambda holds its own share of the plan.
    ReportDefinition report = QuittanceReport();
    report.shape = [plan](const ReportRows& rows) {
        QuittanceShaper shaper(plan);
        return ShapeAllRows(shaper, kQuittances, rows);
    };
    report.notice = [plan](const ReportRows& rows) {
        QuittanceShaper shaper(plan);
        return NoticeOfAllRows(shaper, rows);
    };
    report.shaper = [plan] {
        return std::unique_ptr<ReportShaper>(std::make_unique<QuittanceShaper>(plan));
    };
    return report;
}

const ReportDefinition& QuittanceReport()
{
    // Built on the first call and shared afterwards by reference; a variant has to start from a
    // copy, as the overload with a plan does.
    static const ReportDefinition report{
        QStringLiteral("QUITTANC.RPT"),
        QStringLiteral("recettes"),
        QStringLiteral("code, annee, mois, cleunik"),
        &ShapeQuittances,
        &QuittanceNotice,
        kQuittances,
        [] { return std::unique_ptr<ReportShaper>(std::make_unique<QuittanceShaper>()); }};
    return report;
}

QVariantMap ShapeQuittances(const ReportRows& rows)
{
    QuittanceShaper shaper;
    return ShapeAllRows(shaper, kQuittances, rows);
}

// Common to the requests below, which differ only in their selection formula; it sets the receipts
// file and the printer as destination.
ReportRequest ReceiptsPrinterRequest(const ReportDefinition& report, const QString& formula,
                                     int copies)
{
    ReportRequest request;
    request.report = report;
    request.dataFile = ReceiptsDatabase();
    request.selectionFormula = formula;
    request.destination = ReportDestination::Printer;
    request.copies = copies;
    return request;
}

ReportRequest QuittanceRequest(qint64 receiptKey, int copies)
{
    // Key 42 gives the formula "{recettes.CLEUNIK} = 42", which selects that one receipt.
    return ReceiptsPrinterRequest(
        QuittanceReport(), QStringLiteral("{recettes.CLEUNIK} = ") + QString::number(receiptKey),
        copies);
}

QString MonthQuittancesFormula(const Period& month, const std::optional<QString>& lotCode)
{
    // March 2024 gives "{recettes.ANNEE} = 2024 And {recettes.MOIS} = 3", with no leading zero on
    // the month.
    const QString period = QStringLiteral("{recettes.ANNEE} = %1 And {recettes.MOIS} = %2")
                               .arg(month.year())
                               .arg(month.month());
    // Only an absent lot code means all lots; an empty string is still passed on as a lot to
    // select.
    if (!lotCode)
        return period;
    return LotRangeFormula(QStringLiteral("recettes"), SingleLot(*lotCode)) +
           QStringLiteral(" And ") + period;
}

ReportRequest MonthQuittancesRequest(const Period& month, const std::optional<QString>& lotCode,
                                     int copies)
{
    return ReceiptsPrinterRequest(QuittanceReport(), MonthQuittancesFormula(month, lotCode),
                                  copies);
}

} // namespace pv
