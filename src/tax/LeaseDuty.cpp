/*
 * Computes lease duty and additional tax on one residence's receipts over a typed period, stores
 * the two amounts and prepares the detail print. MakeLeaseDutyStatement reads the receipts once
 * and sends each kept row both to LeaseDutyCount and to the detail, so the detail lists just what
 * was summed. StoreLeaseDutyAmounts then files the computed amounts in the settings file, under
 * the key GatherIncomeAmounts uses when it builds the property-income declaration.
 */
#include "tax/LeaseDuty.h"

#include "tax/TaxReports.h"

#include "base/IniFile.h"
#include "base/Routines.h"
#include "base/WorkYear.h"
#include "tax/PropertyIncome.h"
#include "tax/TaxEntries.h"

#include <algorithm>

namespace pv {

namespace {

// The empty key is refused explicitly because all_of is true on an empty range. Only the digits 0
// to 9 pass, not other Unicode digits.
bool isWholeNumber(const QString& key)
{
    return !key.isEmpty() &&
           std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Widening a float directly keeps its binary error: 19.6 would become 19.60000038. Passing through
// its short text gives the double nearest to what was typed.
double decimalOf(float value)
{
    return ValueOf(SingleToText(value));
}

// The padding makes text order the same as date order: "202309" comes before "202310", whereas
// "20239" would come after it.
QString periodKey(int year, int month)
{
    return QString::number(year).rightJustified(4, u'0') +
           QString::number(month).rightJustified(2, u'0');
}

} // namespace

bool LeaseDutyPeriod::isWhole() const
{
    return isWholeNumber(startKey) && isWholeNumber(endKey);
}

// "10/2023" gives the key "202310" and the year 2023. Nothing is checked here, not even the
// separator; isWhole tells afterwards whether the keys can be used.
LeaseDutyPeriod ReadLeaseDutyPeriod(const QString& debut, const QString& fin)
{
    LeaseDutyPeriod p;
    p.startKey = debut.right(4) + debut.left(2);
    p.endKey = fin.right(4) + fin.left(2);
    p.startYear = static_cast<int>(ValueOf(debut.right(4)));
    p.endYear = static_cast<int>(ValueOf(fin.right(4)));
    return p;
}

LeaseDutyDefaults DefaultLeaseDutyPeriod(const QDate& today)
{
    // Ending in the year declared, the same as the property-income return's.
    const int year = WorkYear(today);
    return {QStringLiteral("10/") + QString::number(year - 1),
            QStringLiteral("09/") + QString::number(year)};
}

LeaseDutyRates LeaseDutyRatesOf(const Settings& settings)
{
    return {decimalOf(settings.droitBailTaux), decimalOf(settings.droitBailPlancher),
            decimalOf(settings.taxeAdditTaux)};
}

void LeaseDutyCount::add(const QVariant& rent, const QVariant& duty)
{
    const qint64 r = EntryCents(rent);
    m_rents += r;
    m_duty += EntryCents(duty);
    // The floor is in euros and the rent in cents, so 1000 is compared as 100000. A rent of
    // 1000.01 counts in full, not just for the cent above the floor.
    if (static_cast<double>(r < 0 ? -r : r) > m_rates.floor * 100)
        m_taxedRents += r;
}

LeaseDutyTotals LeaseDutyCount::totals() const
{
    const double taxed = static_cast<double>(m_taxedRents) / 100.0;
    LeaseDutyTotals t;
    t.loyers = static_cast<double>(m_rents) / 100.0;
    t.droitBailEncaisse = static_cast<double>(m_duty) / 100.0;
    // The rates are percentages: 1500 of taxed rent at 2.5 gives 37.50. Duty and tax are rounded
    // separately, so the amount to pay is the sum of two rounded figures.
    t.droitBailCalcule = RoundCents(taxed * m_rates.rate / 100);
    t.taxeAdditionnelle = RoundCents(taxed * m_rates.additionalRate / 100);
    return t;
}

LeaseDutyStatement MakeLeaseDutyStatement(const QString& debut, const QString& fin,
                                          const QString& lotLine, const LeaseDutyRates& rates,
                                          const PanelText& panel)
{
    LeaseDutyStatement s;
    s.period = ReadLeaseDutyPeriod(debut, fin);
    s.lots = ReadDeclaredLots(lotLine);
    s.header = ReadDeclarationHeader(lotLine);
    if (panel)
        panel(LeaseDutyPanel::Rents);
    const QStringList columns{QStringLiteral("annee"), QStringLiteral("mois"),
                              QStringLiteral("code"),  QStringLiteral("occupant"),
                              QStringLiteral("loyer"), QStringLiteral("droit_bail")};
    LeaseDutyCount count(rates);
    ReportRows detail;
    // The query selects whole years and the callback narrows them to months. If reading fails, the
    // statement returns with its error, ok false and totals still zero.
    if (!ForEachEntry(
            {EntryKind::Receipts,
             columns,
             QStringLiteral("annee >= ? AND annee <= ?"),
             {s.period.startYear, s.period.endYear}},
            s.lots,
            [&](const QVariantList& row) {
                // For 10/2022 to 09/2023 both years are read, then January to September 2022 and
                // October to December 2023 are dropped here.
                const QString key = periodKey(row[0].toInt(), row[1].toInt());
                if (key < s.period.startKey || key > s.period.endKey)
                    return;
                // These positions follow the order of columns above: 4 is the rent and 5 the duty
                // collected. Reordering the list means changing them too.
                count.add(row[4], row[5]);
                QVariantMap fields;
                for (int i = 0; i < columns.size(); ++i)
                    fields.insert(columns[i], row[i]);
                detail.append(fields);
            },
            &s.error))
        return s;
    if (panel)
        panel(LeaseDutyPanel::Lines);
    s.totals = count.totals();
    s.detail = std::move(detail);
    s.ok = true;
    return s;
}

bool StoreLeaseDutyAmounts(const LeaseDutyStatement& statement, QString* error)
{
    if (!statement.period.isWhole()) {
        *error = QStringLiteral("La période n'est pas écrite MM/AAAA : le droit de bail et la taxe "
                                "additionnelle calculés ne sont pas enregistrés pour la "
                                "déclaration foncière.");
        return false;
    }
    // The year the period ends in makes the key: 10/2022 to 09/2023 is filed for the declaration
    // of 2023.
    const QString key = StoredAmountKey(statement.period.endYear, statement.lots);
    IniFile ini(SettingsPath());
    ini.setValue(QStringLiteral("DroitBail"), key,
                 ToPointText(DoubleToText(statement.totals.droitBailCalcule)));
    ini.setValue(QStringLiteral("TaxeAddit"), key,
                 ToPointText(DoubleToText(statement.totals.taxeAdditionnelle)));
    return ini.save(error);
}

QString InvalidSelectionMessage()
{
    return QStringLiteral("Erreur d'impression : la sélection est invalide");
}

PreparedReport PrepareLeaseDutyDetail(const LeaseDutyStatement& statement)
{
    // The rows counted, not a new selection: the detail shows what the
    // statement added up, archived receipts included.
    return PrepareReportFromRows(
        *FindTaxReportDefinition(QStringLiteral("DBTA.RPT")), statement.detail,
        {{QStringLiteral("residence"), statement.lots.residenceKey.trimmed()}});
}

} // namespace pv
