/*
 * Defines the part-payment report and shapes its items. Rows go one at a time through a shaper
 * that drops those with a gap in their quittance facts, looks the others up by cleunik in the
 * plan, and turns each reçu into one item of formatted texts and flags. The shaper carries nothing
 * from row to row, so finish() has nothing left to add.
 */
#include "receipts/RecuReport.h"

#include "browse/ReportTexts.h"
#include "receipts/QuittanceReport.h"
#include "receipts/ReceiptDocuments.h"

namespace pv {

namespace {

const QString kRecus = QStringLiteral("recus");

class RecuShaper : public ReportShaper
{
public:
    explicit RecuShaper(std::shared_ptr<const DocumentPlan> plan) : m_plan(std::move(plan)) {}

    void add(const QVariantMap& row, QVariantList* items) override
    {
        const QuittanceFacts facts = QuittanceFacts::of(row);
        if (facts.gap() != QuittanceGap::None)
            return;
        // Without a plan the lookup gives null and the row is skipped, so the report comes out
        // with no items.
        const PlannedDocument* planned =
            m_plan ? m_plan->of(row.value(QStringLiteral("cleunik")).toLongLong()) : nullptr;
        if (!planned || planned->choice.kind != ReceiptDocument::Recu)
            return;
        QVariantMap item = ReceiptDocumentFields(row, facts);
        AddPlannedFields(*planned, &item);
        QVariantList months;
        for (const DocumentMonth& m : planned->choice.months)
            months << QVariantMap{
                {QStringLiteral("mois"), FrenchMonthText(m.month.year(), m.month.month())},
                {QStringLiteral("affecte"), EurosText(m.paid)},
                {QStringLiteral("reste"), EurosText(m.remaining)},
            };
        const qint64 remaining = planned->choice.remaining();
        item.insert(QStringLiteral("mois_regles"), months);
        item.insert(QStringLiteral("reste_du"), EurosText(remaining));
        // Worked out on the amount, not on its text: a remaining of 0 gives false.
        item.insert(QStringLiteral("avec_reste_du"), remaining > 0);
        item.insert(QStringLiteral("credit"), EurosText(planned->choice.credited));
        item.insert(QStringLiteral("avec_credit"), planned->choice.credited > 0);
        *items << item;
    }

    void finish(QVariantList*) override {}

    QVariantMap values() const override { return {}; }

private:
    const std::shared_ptr<const DocumentPlan> m_plan;
};

} // namespace

ReportDefinition RecuReport(std::shared_ptr<const DocumentPlan> plan)
{
    ReportDefinition report;
    report.fileName = QStringLiteral("RECU.RPT");
    // Table and order come from the quittance report, so a change there carries over to this one.
    report.table = QuittanceReport().table;
    report.orderBy = QuittanceReport().orderBy;
    report.itemList = kRecus;
    report.shape = [plan](const ReportRows& rows) {
        RecuShaper shaper(plan);
        return ShapeAllRows(shaper, kRecus, rows);
    };
    // Each call makes a fresh shaper; the captured shared pointer keeps the plan alive as long as
    // the definition.
    report.shaper = [plan] {
        return std::unique_ptr<ReportShaper>(std::make_unique<RecuShaper>(plan));
    };
    return report;
}

} // namespace pv
