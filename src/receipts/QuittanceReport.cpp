#include "receipts/QuittanceReport.h"

#include "base/Clock.h"
#include "browse/NumberWords.h"
#include "browse/ReportTexts.h"

namespace pv {

const ReportDefinition& QuittanceReport()
{
    static const ReportDefinition report{QStringLiteral("QUITTANC.RPT"), QStringLiteral("recettes"),
                                         QStringLiteral("code, annee, mois, cleunik"),
                                         &ShapeQuittances};
    return report;
}

QVariantMap ShapeQuittances(const ReportRows& rows)
{
    const QString issued = FrenchDateText(Clock::today());
    QVariantList receipts;
    receipts.reserve(rows.size());
    for (const QVariantMap& row : rows) {
        const qint64 rent = RowCents(row, "loyer");
        const qint64 duty = RowCents(row, "droit_bail");
        const qint64 provisions = RowCents(row, "prov_charges");
        const qint64 misc = RowCents(row, "divers");
        const qint64 total = rent + duty + provisions + misc;
        const int year = row.value(QStringLiteral("annee")).toInt();
        const int month = row.value(QStringLiteral("mois")).toInt();
        receipts << QVariantMap{
            {QStringLiteral("numero"), row.value(QStringLiteral("cleunik")).toString()},
            {QStringLiteral("lot"), RowText(row, "code")},
            {QStringLiteral("bailleur"), RowText(row, "prop_nom")},
            {QStringLiteral("bailleur_adresse"),
             NonBlankLines({RowText(row, "prop_adr1"), RowText(row, "prop_adr2"),
                            RowText(row, "prop_ville")})},
            {QStringLiteral("locataire"), RowText(row, "occupant")},
            {QStringLiteral("lot_adresse"),
             NonBlankLines({RowText(row, "adr1"), RowText(row, "adr2"), RowText(row, "ville")})},
            {QStringLiteral("periode"), FrenchPeriodText(year, month)},
            {QStringLiteral("loyer"), EurosText(rent)},
            {QStringLiteral("avec_droit_bail"), duty != 0},
            {QStringLiteral("droit_bail"), EurosText(duty)},
            {QStringLiteral("prov_charges"), EurosText(provisions)},
            {QStringLiteral("divers"), EurosText(misc)},
            {QStringLiteral("total"), EurosText(total)},
            {QStringLiteral("total_lettres"), FrenchAmountWords(total)},
            {QStringLiteral("date_emission"), issued},
        };
    }
    return QVariantMap{{QStringLiteral("quittances"), receipts}};
}

ReportRequest QuittanceRequest(qint64 receiptKey, int copies)
{
    ReportRequest request;
    request.report = QuittanceReport();
    request.dataFile = QStringLiteral("RECETTES.MDB");
    request.selectionFormula =
        QStringLiteral("{recettes.CLEUNIK} = ") + QString::number(receiptKey);
    request.destination = ReportDestination::Printer;
    request.copies = copies;
    return request;
}

QString MonthQuittancesFormula(int year, int month, const std::optional<QString>& lotCode)
{
    const QString period =
        QStringLiteral("{recettes.ANNEE} = %1 And {recettes.MOIS} = %2").arg(year).arg(month);
    if (!lotCode)
        return period;
    return LotRangeFormula(QStringLiteral("recettes"), SingleLot(*lotCode)) +
           QStringLiteral(" And ") + period;
}

ReportRequest MonthQuittancesRequest(int year, int month, const std::optional<QString>& lotCode,
                                     int copies)
{
    ReportRequest request;
    request.report = QuittanceReport();
    request.dataFile = QStringLiteral("RECETTES.MDB");
    request.selectionFormula = MonthQuittancesFormula(year, month, lotCode);
    request.destination = ReportDestination::Printer;
    request.copies = copies;
    return request;
}

} // namespace pv
