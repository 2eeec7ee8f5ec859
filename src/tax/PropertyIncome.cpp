#include "tax/PropertyIncome.h"

#include "base/IniFile.h"
#include "base/Routines.h"
#include "base/Settings.h"
#include "browse/PrintForms.h"
#include "store/Database.h"
#include "store/EntryKinds.h"
#include "tax/TaxEntries.h"

#include <cmath>

namespace pv {

namespace {

double keywordAmount(RubricKeyword keyword, const IncomeAmounts& a)
{
    switch (keyword) {
    case RubricKeyword::Loyer:
        return a.loyers;
    case RubricKeyword::DroitBail:
        return a.droitBail;
    case RubricKeyword::TaxeAdditionnelle:
        return a.taxeAdditionnelle;
    case RubricKeyword::Honoraires:
        return a.honoraires;
    case RubricKeyword::HonorairesTtc:
        return a.honorairesTtc;
    case RubricKeyword::Depense:
        return a.depenses;
    case RubricKeyword::DepenseTtc:
        return a.depensesTtc;
    case RubricKeyword::None:
        break;
    }
    return 0;
}

void panelSays(const PanelText& panel, const QString& text)
{
    if (panel)
        panel(text);
}

double cents(qint64 c)
{
    return static_cast<double>(c) / 100.0;
}

// The WHERE of the three queries: the year and the residence's lot codes.
const char* const kYearAndResidence = "annee = ? AND code >= ? AND code <= ?";

} // namespace

void ComputeRubrics(RubricTable& table, const IncomeAmounts& amounts, const PanelText& panel)
{
    const auto integrate = [&](bool expenses) {
        for (int i = 0; i < table.size(); ++i) {
            const RubricKeyword k = KeywordOf(table.at(i).element);
            const bool isExpense = k == RubricKeyword::Depense || k == RubricKeyword::DepenseTtc;
            if (isExpense == expenses)
                table.addToValue(i, keywordAmount(k, amounts));
        }
    };
    panelSays(panel, IncomePanel::ReceiptsIn);
    integrate(false);
    panelSays(panel, IncomePanel::ExpensesIn);
    integrate(true);
    for (const IncomeAmounts::Item& item : amounts.divers) {
        for (int line : table.referredLines(item.label.left(2)))
            table.addToValue(line, item.amount);
    }
    panelSays(panel, IncomePanel::Lines);
    for (int i = 0; i < table.size(); ++i)
        table.addToValue(i, EvaluateFormula(table.at(i).element, table));
}

QString StoredAmountKey(int year, const QString& residenceKey)
{
    // The settings file trims the keys it holds: the blank of a one-character
    // residence key would make a key that is never found again.
    return QStringLiteral("Montant") + QString::number(year) + residenceKey.trimmed();
}

bool GatherIncomeAmounts(int year, const QString& residenceKey, IncomeAmounts* amounts,
                         QString* error, const PanelText& panel)
{
    IncomeAmounts a;
    {
        const IniFile ini(SettingsPath());
        const QString key = StoredAmountKey(year, residenceKey);
        panelSays(panel, IncomePanel::AdditionalTax);
        a.taxeAdditionnelle =
            ValueOf(ini.value(QStringLiteral("TaxeAddit"), key).value_or(QStringLiteral("0")));
        panelSays(panel, IncomePanel::LeaseDuty);
        a.droitBail =
            ValueOf(ini.value(QStringLiteral("DroitBail"), key).value_or(QStringLiteral("0")));
    }
    const LotCodeRange codes = ResidenceCodes(residenceKey);
    const QVariantList params{year, codes.from, codes.to};
    const QString where = QString::fromLatin1(kYearAndResidence);
    const QString order = QStringLiteral(" ORDER BY annee, mois, code");

    panelSays(panel, IncomePanel::Receipts);
    qint64 rents = 0, fees = 0, feesTtc = 0;
    if (!ForEachEntry(
            ReceiptsDatabase(),
            QStringLiteral("SELECT loyer, honoraires, tva FROM recettes WHERE ") + where + order,
            params,
            [&](const Recordset& r) {
                rents += EntryCents(r.value(0));
                fees += EntryCents(r.value(1));
                feesTtc += EntryCents(r.value(1)) + EntryCents(r.value(2));
            },
            error))
        return false;
    a.loyers = cents(rents);
    a.honoraires = cents(fees);
    a.honorairesTtc = cents(feesTtc);

    panelSays(panel, IncomePanel::Expenses);
    qint64 expenses = 0, expensesTtc = 0;
    if (!ForEachEntry(
            LiveDatabaseOf(EntryKind::Expenses),
            QStringLiteral("SELECT montant, tva FROM depenses WHERE deductible <> 0 AND ") + where +
                order,
            params,
            [&](const Recordset& r) {
                expenses += EntryCents(r.value(0));
                expensesTtc += EntryCents(r.value(0)) + EntryCents(r.value(1));
            },
            error))
        return false;
    a.depenses = cents(expenses);
    a.depensesTtc = cents(expensesTtc);

    panelSays(panel, IncomePanel::Misc);
    if (!ForEachEntry(
            LiveDatabaseOf(EntryKind::Miscellaneous),
            QStringLiteral("SELECT libelle, montant FROM divers WHERE ") + where + order, params,
            [&](const Recordset& r) {
                a.divers.append({r.value(0).toString(), cents(EntryCents(r.value(1)))});
            },
            error))
        return false;
    *amounts = a;
    return true;
}

int DeclarationYear(const QString& typed, const QDate& today)
{
    return PrintYear(typed, today);
}

PropertyIncomeDeclaration MakePropertyIncomeDeclaration(int year, const QString& lotLine,
                                                        const PanelText& panel)
{
    PropertyIncomeDeclaration d;
    d.year = year;
    d.residenceKey = ResidenceKeyOf(lotLine);
    d.header = ReadDeclarationHeader(lotLine);

    panelSays(panel, IncomePanel::ReadingRubrics);
    const RubricFile file = ReadRubricFile();
    if (!file.ok()) {
        d.error = file.error;
        return d;
    }
    IncomeAmounts amounts;
    if (!GatherIncomeAmounts(year, d.residenceKey, &amounts, &d.error, panel))
        return d;

    RubricTable table(file.rubrics);
    ComputeRubrics(table, amounts, panel);
    for (int i = 0; i < table.size(); ++i) {
        if (!std::isfinite(table.at(i).value)) {
            d.error = QStringLiteral("FONCIER.TXT, ligne %1 : le calcul « %2 » ne donne pas un "
                                     "montant. La déclaration ne peut être éditée.")
                          .arg(i + 1)
                          .arg(table.at(i).element.trimmed());
            return d;
        }
    }
    d.rubrics = table.rubrics();
    d.ok = true;
    return d;
}

} // namespace pv
