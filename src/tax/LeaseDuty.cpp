#include "tax/LeaseDuty.h"

#include "tax/TaxReports.h"

#include "base/IniFile.h"
#include "base/Routines.h"
#include "store/Database.h"
#include "store/EntryKinds.h"
#include "tax/PropertyIncome.h"
#include "tax/TaxEntries.h"

#include <algorithm>

namespace pv {

namespace {

bool isWholeNumber(const QString& key)
{
    return !key.isEmpty() &&
           std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

double decimalOf(float value)
{
    return ValueOf(SingleToText(value));
}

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
    return {QStringLiteral("10/") + QString::number(today.year() - 1),
            QStringLiteral("09/") + QString::number(today.year())};
}

LeaseDutyRates LeaseDutyRatesOf(const Settings& settings)
{
    return {decimalOf(settings.droitBailTaux), decimalOf(settings.droitBailPlancher),
            decimalOf(settings.taxeAdditTaux)};
}

void CountReceipt(LeaseDutyTotals& totals, const QVariant& rent, const QVariant& duty,
                  const LeaseDutyRates& rates)
{
    const double r = EntryAmount(rent);
    totals.loyers += r;
    totals.droitBailEncaisse += EntryAmount(duty);
    if (r > rates.floor) {
        totals.droitBailCalcule += r * rates.rate / 100;
        totals.taxeAdditionnelle += r * rates.additionalRate / 100;
    }
}

void RoundTotals(LeaseDutyTotals& totals)
{
    totals.loyers = RoundCents(totals.loyers);
    totals.droitBailEncaisse = RoundCents(totals.droitBailEncaisse);
    totals.droitBailCalcule = RoundCents(totals.droitBailCalcule);
    totals.taxeAdditionnelle = RoundCents(totals.taxeAdditionnelle);
}

LeaseDutyStatement MakeLeaseDutyStatement(const QString& debut, const QString& fin,
                                          const QString& lotLine, const LeaseDutyRates& rates,
                                          const PanelText& panel)
{
    LeaseDutyStatement s;
    s.period = ReadLeaseDutyPeriod(debut, fin);
    s.residenceKey = ResidenceKeyOf(lotLine);
    s.header = ReadDeclarationHeader(lotLine);
    if (panel)
        panel(LeaseDutyPanel::Rents);
    const LotCodeRange codes = ResidenceCodes(s.residenceKey);
    LeaseDutyTotals totals;
    if (!ForEachEntry(
            ReceiptsDatabase(),
            QStringLiteral("SELECT annee, mois, loyer, droit_bail FROM recettes WHERE annee >= ? "
                           "AND annee <= ? AND code >= ? AND code <= ? ORDER BY annee, mois, code"),
            {s.period.startYear, s.period.endYear, codes.from, codes.to},
            [&](const Recordset& row) {
                const QString key = periodKey(row.value(0).toInt(), row.value(1).toInt());
                if (key >= s.period.startKey && key <= s.period.endKey)
                    CountReceipt(totals, row.value(2), row.value(3), rates);
            },
            &s.error))
        return s;
    if (panel)
        panel(LeaseDutyPanel::Lines);
    RoundTotals(totals);
    s.totals = totals;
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
    const QString key = StoredAmountKey(statement.period.endYear, statement.residenceKey);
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

QString LeaseDutyDetailFormula(const LeaseDutyPeriod& period, const QString& residenceKey)
{
    if (!period.isWhole())
        return QString();
    return LotRangeFormula(QStringLiteral("recettes"), ResidenceCodes(residenceKey)) +
           QStringLiteral(" And {recettes.ANNEE} * 100 + {recettes.MOIS} in %1 to %2")
               .arg(period.startKey.toLongLong())
               .arg(period.endKey.toLongLong());
}

bool LeaseDutyDetailRequest(const LeaseDutyStatement& statement, ReportRequest* request)
{
    const QString formula = LeaseDutyDetailFormula(statement.period, statement.residenceKey);
    if (formula.isEmpty())
        return false;
    request->report = *FindTaxReportDefinition(QStringLiteral("DBTA.RPT"));
    request->dataFile = ReceiptsDatabase();
    request->selectionFormula = formula;
    request->destination = ReportDestination::Printer;
    request->copies = 1;
    return true;
}

} // namespace pv
