#include "tax/PropertyIncome.h"

#include "base/IniFile.h"
#include "base/Routines.h"
#include "base/Settings.h"
#include "browse/PrintForms.h"
#include "store/ReferenceFiles.h"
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
        for (int line : table.referredLines(ReferenceIn(item.label.left(2))))
            table.addToValue(line, item.amount);
    }
    panelSays(panel, IncomePanel::Lines);
    for (int i = 0; i < table.size(); ++i)
        table.addToValue(i, EvaluateFormula(table.at(i).element, table));
}

QString RubricReferenceFault(const RubricTable& table)
{
    for (int i = 0; i < table.size(); ++i) {
        const QString unknown = UnknownReference(table.at(i).element, table);
        if (!unknown.isEmpty())
            return QStringLiteral("FONCIER.TXT, ligne %1 : le calcul « %2 » fait référence à la "
                                  "rubrique %3, qui n'existe pas. La déclaration ne peut être "
                                  "éditée.")
                .arg(i + 1)
                .arg(table.at(i).element.trimmed(), unknown);
    }
    return QString();
}

QString StoredAmountKey(int year, const DeclaredLots& lots)
{
    // The settings file trims the keys it holds: the blank of a one-character
    // residence key would make a key that is never found again. The keys of
    // a residence of one owner stay those earlier files hold.
    const QString yearAndResidence = QString::number(year) + lots.residenceKey.trimmed();
    if (!lots.shared)
        return QStringLiteral("Montant") + yearAndResidence;
    // The owner's two characters, a blank written "_": the settings file
    // keeps no blank at the ends of a key and reads none well inside one.
    return QStringLiteral("MontantP") + Pad(lots.ownerCode, 2).replace(u' ', u'_') + u'-' +
           yearAndResidence;
}

bool GatherIncomeAmounts(int year, const DeclaredLots& lots, const AmountSigns& signs,
                         IncomeAmounts* amounts, QString* error, const PanelText& panel)
{
    IncomeAmounts a;
    {
        const IniFile ini(SettingsPath());
        const QString key = StoredAmountKey(year, lots);
        panelSays(panel, IncomePanel::AdditionalTax);
        a.taxeAdditionnelle =
            ValueOf(ini.value(QStringLiteral("TaxeAddit"), key).value_or(QStringLiteral("0")));
        panelSays(panel, IncomePanel::LeaseDuty);
        a.droitBail =
            ValueOf(ini.value(QStringLiteral("DroitBail"), key).value_or(QStringLiteral("0")));
    }
    const QString ofYear = QStringLiteral("annee = ?");

    panelSays(panel, IncomePanel::Receipts);
    qint64 rents = 0, fees = 0, feesTtc = 0;
    if (!ForEachEntry(
            {EntryKind::Receipts,
             {QStringLiteral("loyer"), QStringLiteral("honoraires"), QStringLiteral("tva")},
             ofYear,
             {year}},
            lots,
            [&](const QVariantList& r) {
                rents += EntryCents(r[0]);
                const qint64 fee = signs.fee(EntryCents(r[1]));
                fees += fee;
                feesTtc += fee + signs.fee(EntryCents(r[2]));
            },
            error))
        return false;
    a.loyers = cents(rents);
    a.honoraires = cents(fees);
    a.honorairesTtc = cents(feesTtc);

    panelSays(panel, IncomePanel::Expenses);
    qint64 expenses = 0, expensesTtc = 0;
    if (!ForEachEntry(
            {EntryKind::Expenses,
             {QStringLiteral("montant"), QStringLiteral("tva")},
             ofYear + QStringLiteral(" AND deductible <> 0"),
             {year}},
            lots,
            [&](const QVariantList& r) {
                expenses += EntryCents(r[0]);
                expensesTtc += EntryCents(r[0]) + EntryCents(r[1]);
            },
            error))
        return false;
    a.depenses = cents(expenses);
    a.depensesTtc = cents(expensesTtc);

    panelSays(panel, IncomePanel::Misc);
    if (!ForEachEntry(
            {EntryKind::Miscellaneous,
             {QStringLiteral("libelle"), QStringLiteral("montant"), QStringLiteral("recette")},
             ofYear,
             {year}},
            lots,
            [&](const QVariantList& r) {
                const qint64 stored = EntryCents(r[1]);
                a.divers.append(
                    {r[0].toString(), cents(r[2].toBool() ? stored : signs.deduction(stored))});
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
                                                        const AmountSigns& signs,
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
    RubricTable table(file.rubrics);
    d.error = RubricReferenceFault(table);
    if (!d.error.isEmpty())
        return d;
    IncomeAmounts amounts;
    if (!GatherIncomeAmounts(year, ReadDeclaredLots(lotLine), signs, &amounts, &d.error, panel))
        return d;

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
