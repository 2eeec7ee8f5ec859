/*
 * Builds a property-income declaration by summing a year's entries, adding the stored lease duty
 * amounts and spreading the results over the rubrics read from a file.
 * MakePropertyIncomeDeclaration runs the steps in order and returns at the first error with ok
 * still false. References are checked before any entry is read, whereas values are checked after
 * ComputeRubrics, since only then do they exist. Entry amounts are summed in whole cents and
 * turned into euros at the end, which keeps floating-point error out of the sums.
 */
#include "tax/PropertyIncome.h"

#include "base/IniFile.h"
#include "base/Routines.h"
#include "base/Settings.h"
#include "browse/PrintForms.h"
#include "store/ReferenceFiles.h"
#include "tax/TaxEntries.h"

#include <algorithm>
#include <cmath>

namespace pv {

namespace {

// A rubric without a keyword gets 0, so ComputeRubrics can pass every line through here without
// testing for it first.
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

// Amounts must all be in place before the formulas run: keywords first, then miscellaneous items,
// then calculations. The values are added to what the table already holds, so a second run on the
// same table would count them twice.
void ComputeRubrics(RubricTable& table, const IncomeAmounts& amounts, const PanelText& panel)
{
    // Two passes cover each line once: expense keywords when the flag is true, everything else
    // when it is false.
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
    // The first two characters of the label name the rubric. An item goes in full to each line
    // referred to, and nowhere if there is none.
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
        // Only the first fault is reported, with lines counted from 1. The formula and the
        // reference go in through one arg call, so a % and digit inside the formula are not taken
        // for a place marker.
        if (!unknown.isEmpty())
            return QStringLiteral("FONCIER.TXT, ligne %1 : le calcul « %2 » fait référence à la "
                                  "rubrique %3, qui n'existe pas. La déclaration ne peut être "
                                  "éditée.")
                .arg(i + 1)
                .arg(table.at(i).element.trimmed(), unknown);
    }
    return QString();
}

// A division by zero in a formula gives an infinity or a NaN, which further additions carry along.
// Testing the final value of each line catches it wherever it arose.
QString RubricValueFault(const RubricTable& table)
{
    for (int i = 0; i < table.size(); ++i) {
        if (!std::isfinite(table.at(i).value))
            return QStringLiteral("FONCIER.TXT, ligne %1 : le calcul « %2 » ne donne pas un "
                                  "montant. La déclaration ne peut être éditée.")
                .arg(i + 1)
                .arg(table.at(i).element.trimmed());
    }
    return QString();
}

// For 2023 and residence "A" the key is "Montant2023A"; for the owner "B" of a shared residence it
// is "MontantPB_-2023A". The two forms cannot collide, since a year, not a P, follows "Montant" in
// the first.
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

// The single-declaration case of the overload below: counted entries go to part 0 and the others
// get -1. The parts point to the local codes and lots, which outlive the call.
bool GatherIncomeAmounts(int year, const DeclaredLots& lots, const AmountSigns& signs,
                         IncomeAmounts* amounts, QString* error, const PanelText& panel)
{
    const LotCodeRange codes = lots.codes();
    const IncomeParts parts{
        &codes,
        [&lots](const QString& code, const QVariant& owner) {
            return lots.counts(code, owner) ? 0 : -1;
        },
        [&lots, year](int) { return StoredAmountKey(year, lots); },
    };
    QList<IncomeAmounts> read;
    if (!GatherIncomeAmounts(year, parts, signs, &read, error, panel))
        return false;
    *amounts = read.value(0);
    return true;
}

// Entries are read in three queries, each sorted into parts by the same sorter. The caller's list
// is assigned only at the end, so a failed read leaves it as it was.
bool GatherIncomeAmounts(int year, const IncomeParts& parts, const AmountSigns& signs,
                         QList<IncomeAmounts>* amounts, QString* error, const PanelText& panel)
{
    // Sums in cents, part by part, as the entries come.
    struct Sums
    {
        qint64 rents = 0, fees = 0, feesTtc = 0, expenses = 0, expensesTtc = 0;
        QList<IncomeAmounts::Item> divers;
    };
    QList<Sums> sums;
    // Grows the list up to the part asked for. The reference holds only until the next growth, so
    // each callback fetches it afresh.
    const auto of = [&sums](int part) -> Sums& {
        if (part >= sums.size())
            sums.resize(part + 1);
        return sums[part];
    };
    // The settings are loaded once here, but the duty and tax are looked up only in the last loop,
    // when the number of parts is known.
    const IniFile ini(SettingsPath());
    panelSays(panel, IncomePanel::AdditionalTax);
    panelSays(panel, IncomePanel::LeaseDuty);
    const QString ofYear = QStringLiteral("annee = ?");

    panelSays(panel, IncomePanel::Receipts);
    if (!ForEachSortedEntry(
            {EntryKind::Receipts,
             {QStringLiteral("loyer"), QStringLiteral("honoraires"), QStringLiteral("tva")},
             ofYear,
             {year}},
            parts.codes, parts.sorter,
            [&](int part, const QVariantList& r) {
                Sums& s = of(part);
                s.rents += EntryCents(r[0]);
                // The sign rule applies to the fee and to its tax separately, and the total with
                // tax adds the two signed amounts.
                const qint64 fee = signs.fee(EntryCents(r[1]));
                s.fees += fee;
                s.feesTtc += fee + signs.fee(EntryCents(r[2]));
            },
            error))
        return false;

    panelSays(panel, IncomePanel::Expenses);
    if (!ForEachSortedEntry(
            {EntryKind::Expenses,
             {QStringLiteral("montant"), QStringLiteral("tva")},
             ofYear + QStringLiteral(" AND deductible <> 0"),
             {year}},
            parts.codes, parts.sorter,
            [&](int part, const QVariantList& r) {
                Sums& s = of(part);
                // The query keeps deductible expenses only. An expense of 100.00 with 20.00 of tax
                // adds 100.00 to the first sum and 120.00 to the second.
                s.expenses += EntryCents(r[0]);
                s.expensesTtc += EntryCents(r[0]) + EntryCents(r[1]);
            },
            error))
        return false;

    panelSays(panel, IncomePanel::Misc);
    if (!ForEachSortedEntry(
            {EntryKind::Miscellaneous,
             {QStringLiteral("libelle"), QStringLiteral("montant"), QStringLiteral("recette")},
             ofYear,
             {year}},
            parts.codes, parts.sorter,
            [&](int part, const QVariantList& r) {
                const qint64 stored = EntryCents(r[1]);
                // Items marked as receipts keep their stored sign; the others take the sign rule
                // for deductions. They stay separate because each label chooses its own rubric.
                of(part).divers.append(
                    {r[0].toString(), cents(r[2].toBool() ? stored : signs.deduction(stored))});
            },
            error))
        return false;

    // A part that no entry names still has its lease duty.
    of(std::max(parts.count, 1) - 1);
    QList<IncomeAmounts> read;
    read.reserve(sums.size());
    for (int part = 0; part < sums.size(); ++part) {
        const Sums& s = of(part);
        IncomeAmounts a;
        a.loyers = cents(s.rents);
        a.honoraires = cents(s.fees);
        a.honorairesTtc = cents(s.feesTtc);
        a.depenses = cents(s.expenses);
        a.depensesTtc = cents(s.expensesTtc);
        a.divers = s.divers;
        const QString key = parts.storedAmountKey ? parts.storedAmountKey(part) : QString();
        // Without a key the duty and tax keep their defaults. A key absent from the file reads as
        // 0, as when no lease duty statement was stored for that year.
        if (!key.isEmpty()) {
            a.taxeAdditionnelle =
                ValueOf(ini.value(QStringLiteral("TaxeAddit"), key).value_or(QStringLiteral("0")));
            a.droitBail =
                ValueOf(ini.value(QStringLiteral("DroitBail"), key).value_or(QStringLiteral("0")));
        }
        read << a;
    }
    *amounts = read;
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
    d.error = RubricValueFault(table);
    if (!d.error.isEmpty())
        return d;
    // The rubrics are copied out only after every check has passed, so a declaration with an error
    // never carries partly computed lines.
    d.rubrics = table.rubrics();
    d.ok = true;
    return d;
}

} // namespace pv
