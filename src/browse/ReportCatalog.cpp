/*
 * Holds the table of known reports and the function that shapes rent rows into the texts of a
 * receipt template. A caller looks a definition up by name, then calls its shape function on the
 * rows read from the definition's table. Shaping converts amounts to whole cents first, adds them,
 * and only then formats them, so the total in figures and the total in words come from the same
 * integer. The French period and date texts share the month names here.
 */
#include "browse/ReportCatalog.h"

#include "base/Clock.h"
#include "base/Routines.h"
#include "browse/NumberWords.h"

#include <QDate>

#include <cmath>

namespace pv {

namespace {

const char* const kMonths[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                               "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};

// File names are matched without regard to case. The pointers FindReportDefinition hands out lead
// into this table and stay good while the program runs.
const ReportDefinition kReports[] = {
    {QStringLiteral("QUITTANC.RPT"), QStringLiteral("recettes"), QStringLiteral("code, annee, mois, cleunik"),
     &ShapeQuittances},
};

QString dayText(int day)
{
    return day == 1 ? QStringLiteral("1er") : QString::number(day);
}

QString text(const QVariantMap& row, const char* field)
{
    return row.value(QLatin1String(field)).toString().trimmed();
}

// A missing or null field counts as 0. The product with 100 may fall a hair beside the whole
// number, so llround picks the nearest one instead of cutting: 3275.00 gives 327500.
qint64 centsOf(const QVariantMap& row, const char* field)
{
    const QVariant v = row.value(QLatin1String(field));
    if (v.isNull())
        return 0;
    return std::llround(RoundCents(v.toDouble()) * 100.0);
}

// "3 275,00 €", "-20,00 €".
QString euros(qint64 cents)
{
    return FormatCurrency(static_cast<double>(cents) / 100.0);
}

// Non-blank address lines, for templates that list them one per line.
QVariantList lines(const QStringList& texts)
{
    // Blank texts are dropped, so an address without a second line leaves no gap in the list.
    QVariantList out;
    for (const QString& t : texts) {
        if (!t.isEmpty())
            out << QVariantMap{{QStringLiteral("ligne"), t}};
    }
    return out;
}

} // namespace

const ReportDefinition* FindReportDefinition(const QString& bareName)
{
    for (const ReportDefinition& def : kReports) {
        if (def.fileName.compare(bareName, Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

QStringList KnownReports()
{
    QStringList names;
    for (const ReportDefinition& def : kReports)
        names << def.fileName;
    return names;
}

QString FrenchPeriodText(int year, int month)
{
    // Keeps the index into kMonths within 0 to 11 and the QDate below on a real month.
    if (month < 1 || month > 12)
        return QStringLiteral("du mois %1/%2").arg(month).arg(year);
    const QDate first(year, month, 1);
    // The last day follows the calendar: month 2 gives 29 in 2024 and 28 in 2023.
    return QStringLiteral("du 1er au %1 %2 %3")
        .arg(first.daysInMonth())
        .arg(QString::fromUtf8(kMonths[month - 1]))
        .arg(year);
}

// The date must be valid: an invalid QDate has month 0, which is no index into kMonths.
QString FrenchDateText(const QDate& date)
{
    return QStringLiteral("%1 %2 %3")
        .arg(dayText(date.day()), QString::fromUtf8(kMonths[date.month() - 1]))
        .arg(date.year());
}

QVariantMap ShapeQuittances(const ReportRows& rows)
{
    // Read once, so that receipts of one run bear the same date even when it passes midnight.
    const QString issued = FrenchDateText(Clock::today());
    QVariantList receipts;
    receipts.reserve(rows.size());
    for (const QVariantMap& row : rows) {
        const qint64 rent = centsOf(row, "loyer");
        const qint64 duty = centsOf(row, "droit_bail");
        const qint64 provisions = centsOf(row, "prov_charges");
        const qint64 misc = centsOf(row, "divers");
        // Added in whole cents, free of floating-point drift: 50000 + 1250 + 3000 + 0 gives 54250,
        // shown as 542,50 and worded from the same number.
        const qint64 total = rent + duty + provisions + misc;
        const int year = row.value(QStringLiteral("annee")).toInt();
        const int month = row.value(QStringLiteral("mois")).toInt();
        receipts << QVariantMap{
            {QStringLiteral("numero"), row.value(QStringLiteral("cleunik")).toString()},
            {QStringLiteral("lot"), text(row, "code")},
            {QStringLiteral("bailleur"), text(row, "prop_nom")},
            {QStringLiteral("bailleur_adresse"),
             lines({text(row, "prop_adr1"), text(row, "prop_adr2"), text(row, "prop_ville")})},
            {QStringLiteral("locataire"), text(row, "occupant")},
            {QStringLiteral("lot_adresse"), lines({text(row, "adr1"), text(row, "adr2"), text(row, "ville")})},
            {QStringLiteral("periode"), FrenchPeriodText(year, month)},
            {QStringLiteral("loyer"), euros(rent)},
            {QStringLiteral("avec_droit_bail"), duty != 0},
            {QStringLiteral("droit_bail"), euros(duty)},
            {QStringLiteral("prov_charges"), euros(provisions)},
            {QStringLiteral("divers"), euros(misc)},
            {QStringLiteral("total"), euros(total)},
            {QStringLiteral("total_lettres"), FrenchAmountWords(total)},
            {QStringLiteral("date_emission"), issued},
        };
    }
    return QVariantMap{{QStringLiteral("quittances"), receipts}};
}

} // namespace pv
