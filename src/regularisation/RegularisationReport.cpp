/*
 * Prepares the data of the tenants' statements in two steps. StatementRow gathers one tenant's
 * result, the lot and the parties as raw values, in cents and dates;
 * ShapeRegularisationStatements, which the report definition points to, turns those rows into
 * texts and yes/no fields for the page. The key names written by the first must match those read
 * by the second, since an unknown key gives an empty value and no error. The balance is not in the
 * row: the shaping works it out from the charges and the provisions.
 */
#include "regularisation/RegularisationReport.h"

#include "browse/ReportTexts.h"

namespace pv {

namespace {

QString str(const QVariantMap& map, const char* key)
{
    return map.value(QLatin1String(key)).toString().trimmed();
}

// Also reads plain counts such as the days. A key the map lacks gives 0.
qint64 cents(const QVariantMap& map, const char* key)
{
    return map.value(QLatin1String(key)).toLongLong();
}

QDate date(const QVariantMap& map, const char* key)
{
    return map.value(QLatin1String(key)).toDate();
}

QString daysText(qint64 days)
{
    // Only 1 is singular here: 0 gives "0 jours".
    return days == 1 ? QStringLiteral("1 jour") : QStringLiteral("%1 jours").arg(days);
}

} // namespace

const ReportDefinition& RegularisationStatementReport()
{
    // Built at the first call and kept for the life of the program, so the reference returned
    // stays valid.
    static const ReportDefinition report{QStringLiteral("REGULCHG.RPT"),
                                         QStringLiteral("regularisations"), QString(),
                                         &ShapeRegularisationStatements};
    return report;
}

QDate BalanceAskedFrom(const QDate& statementDate)
{
    // addMonths stays within the target month: a statement of 31 January gives the last day of
    // February.
    return statementDate.addMonths(1);
}

bool AllowsTwelveParts(int year, const QDate& statementDate)
{
    // For the charges of 2023, a statement of 31 December 2024 does not allow it and one of 1
    // January 2025 does.
    return statementDate > QDate(year + 1, 12, 31);
}

QVariantMap StatementRow(const LotRegularisation& lot, const OccupantResult& tenant,
                         const JournalLot& parties, const QDate& today)
{
    QVariantList kinds;
    // `kindCents` runs parallel to `lot.kinds`; value() gives 0 instead of failing if it is
    // shorter.
    for (qsizetype i = 0; i < lot.kinds.size(); ++i) {
        const ChargeKind& k = lot.kinds[i];
        kinds << QVariantMap{
            {QStringLiteral("libelle"), k.kind},
            {QStringLiteral("total_immeuble"), k.buildingCents},
            {QStringLiteral("cles"), k.keys.join(QStringLiteral(" ; "))},
            {QStringLiteral("total_lot"), k.lotCents},
            {QStringLiteral("part"), tenant.kindCents.value(i)},
        };
    }
    // Amounts stay in cents and dates stay dates, as the shaping still has to compute with them.
    // "du" and "au" are null for a tenant who had no day.
    return QVariantMap{
        {QStringLiteral("code"), lot.lotCode},
        {QStringLiteral("annee"), lot.year},
        {QStringLiteral("locataire"), tenant.tenant},
        {QStringLiteral("adr1"), parties.address},
        {QStringLiteral("adr2"), parties.complement},
        {QStringLiteral("ville"), parties.town},
        {QStringLiteral("prop_nom"), parties.ownerName},
        {QStringLiteral("prop_adr1"), parties.ownerAddress},
        {QStringLiteral("prop_adr2"), parties.ownerComplement},
        {QStringLiteral("prop_ville"), parties.ownerTown},
        {QStringLiteral("du"), tenant.first},
        {QStringLiteral("au"), tenant.last},
        {QStringLiteral("jours"), tenant.days},
        {QStringLiteral("jours_annee"), lot.daysInYear},
        {QStringLiteral("natures"), kinds},
        {QStringLiteral("charges_lot"), lot.charges},
        {QStringLiteral("charges"), tenant.charges},
        {QStringLiteral("provisions"), tenant.provisions},
        {QStringLiteral("date"), today},
    };
}

QVariantMap ShapeRegularisationStatements(const ReportRows& rows)
{
    QVariantList statements;
    statements.reserve(rows.size());
    for (const QVariantMap& row : rows) {
        const int year = row.value(QStringLiteral("annee")).toInt();
        const QDate made = date(row, "date");
        const qint64 days = cents(row, "jours");
        const qint64 charges = cents(row, "charges");
        const qint64 provisions = cents(row, "provisions");
        // Same sign rule as OccupantResult::balance(): above 0 the tenant owes, below 0 he is
        // refunded.
        const qint64 balance = charges - provisions;
        QVariantList kinds;
        for (const QVariant& v : row.value(QStringLiteral("natures")).toList()) {
            const QVariantMap k = v.toMap();
            kinds << QVariantMap{
                {QStringLiteral("libelle"), str(k, "libelle")},
                {QStringLiteral("total_immeuble"), EurosText(cents(k, "total_immeuble"))},
                {QStringLiteral("cles"), str(k, "cles")},
                {QStringLiteral("total_lot"), EurosText(cents(k, "total_lot"))},
                {QStringLiteral("part"), EurosText(cents(k, "part"))},
            };
        }
        // A blank owner name turns "avec_bailleur" off.
        const QString owner = str(row, "prop_nom");
        // Conditions go out as separate yes/no fields, exactly one of the three balance fields
        // being true. With charges of 45000 and provisions of 50000 the balance is -5000:
        // "du_au_locataire" is true and "solde" is the text of 5000 cents, without the sign.
        // "douze_mois" needs a balance due as well as a late statement.
        statements << QVariantMap{
            {QStringLiteral("lot"), str(row, "code")},
            {QStringLiteral("annee"), QString::number(year)},
            {QStringLiteral("locataire"), str(row, "locataire")},
            {QStringLiteral("lot_adresse"),
             NonBlankLines({str(row, "adr1"), str(row, "adr2"), str(row, "ville")})},
            {QStringLiteral("avec_bailleur"), !owner.isEmpty()},
            {QStringLiteral("bailleur"), owner},
            {QStringLiteral("bailleur_adresse"),
             NonBlankLines({str(row, "prop_adr1"), str(row, "prop_adr2"), str(row, "prop_ville")})},
            {QStringLiteral("avec_occupation"), days > 0},
            {QStringLiteral("sans_occupation"), days == 0},
            {QStringLiteral("du"), FrenchDateText(date(row, "du"))},
            {QStringLiteral("au"), FrenchDateText(date(row, "au"))},
            {QStringLiteral("jours"), daysText(days)},
            {QStringLiteral("jours_annee"), daysText(cents(row, "jours_annee"))},
            {QStringLiteral("avec_natures"), !kinds.isEmpty()},
            {QStringLiteral("sans_natures"), kinds.isEmpty()},
            {QStringLiteral("natures"), kinds},
            {QStringLiteral("charges_lot"), EurosText(cents(row, "charges_lot"))},
            {QStringLiteral("charges"), EurosText(charges)},
            {QStringLiteral("provisions"), EurosText(provisions)},
            {QStringLiteral("du_par_locataire"), balance > 0},
            {QStringLiteral("du_au_locataire"), balance < 0},
            {QStringLiteral("equilibre"), balance == 0},
            {QStringLiteral("solde"), EurosText(balance < 0 ? -balance : balance)},
            {QStringLiteral("date_decompte"), FrenchDateText(made)},
            {QStringLiteral("exigible_le"), FrenchDateText(BalanceAskedFrom(made))},
            {QStringLiteral("douze_mois"), balance > 0 && AllowsTwelveParts(year, made)},
        };
    }
    return QVariantMap{{QStringLiteral("decomptes"), statements}};
}

} // namespace pv
