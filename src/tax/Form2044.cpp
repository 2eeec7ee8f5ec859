/*
 * Builds an owner's yearly property-income return from the rubric grid, the stored entries and the
 * typed inputs. MakeForm2044Return reads the files and gathers the amounts, then hands them to
 * ComputeForm2044Return, which reads no file itself. That one adds each property's extras to its
 * amounts, runs the grid's formulas on a fresh table, copies the rubrics into form lines and sums
 * the columns. The totals then feed SplitResult and CompareMicroFoncier. The grid must be checked
 * before it is computed, and a result is complete when `ok` is set.
 */
#include "tax/Form2044.h"

#include "base/Routines.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <algorithm>
#include <cmath>

namespace pv {

namespace {

struct LineText
{
    int line;
    const char* label;
};

// The order here fixes the index of each amount in a Form2044Column, so a line inserted or moved
// shifts the columns with it. Each line also needs its rubric in the grid, or Form2044GridFault
// refuses the return.
const LineText kLines[] = {
    {211, "Loyers bruts encaissés"},
    {212, "Dépenses du propriétaire payées par les locataires"},
    {213, "Autres recettes (subventions, indemnités d'assurance)"},
    {215, "Total des recettes brutes (211 + 212 + 213)"},
    {221, "Frais d'administration et de gestion"},
    {222, "Autres frais de gestion : 20 € par local"},
    {223, "Primes d'assurance"},
    {224, "Dépenses de réparation, d'entretien et d'amélioration"},
    {225, "Charges récupérables non récupérées au départ du locataire"},
    {226, "Indemnités d'éviction, frais de relogement"},
    {227, "Taxes (taxe foncière, droit de bail, taxe additionnelle)"},
    {229, "Provisions pour charges de copropriété payées"},
    {230, "Régularisation des provisions de l'année précédente"},
    {240, "Total des frais et charges (221 à 229 - 230)"},
    {250, "Intérêts et frais d'emprunt"},
    {261, "Revenu foncier net (215 - 240 - 250)"},
};

// A rubric's value to the cent; what is no amount was refused before.
Money amountOf(double value)
{
    return Money::fromDouble(value).value_or(Money());
}

// A zero amount adds no item, so a property without loans or provisions gets no empty entries.
void addItem(IncomeAmounts& amounts, int rubric, Money amount)
{
    if (!amount.isZero())
        amounts.divers.append({QString::number(rubric), amount.toDouble()});
}

} // namespace

const QList<int>& Form2044Lines()
{
    static const QList<int> lines = [] {
        QList<int> l;
        for (const LineText& t : kLines)
            l << t.line;
        return l;
    }();
    return lines;
}

QString Form2044LineLabel(int line)
{
    for (const LineText& t : kLines) {
        if (t.line == line)
            return QString::fromUtf8(t.label);
    }
    return QString();
}

// A line outside the form gives zero, not an error, so a mistyped number goes unnoticed.
Money Form2044Column::at(int line) const
{
    const qsizetype i = Form2044Lines().indexOf(line);
    return i < 0 ? Money() : amounts.value(i);
}

void Form2044Column::add(const Form2044Column& other)
{
    for (qsizetype i = 0; i < amounts.size(); ++i)
        amounts[i] = amounts[i] + other.amounts.value(i);
}

QString Form2044GridFault(const RubricTable& table)
{
    for (int line : Form2044Lines()) {
        const int rubric = RubricOfLine(line);
        if (table.lastReferred(QString::number(rubric)) < 0)
            return QStringLiteral("FONCIER.TXT n'a pas de rubrique %1, qui donne la ligne %2 du "
                                  "formulaire 2044 : le formulaire ne peut être établi. La "
                                  "grille livrée numérote chaque rubrique par les deux derniers "
                                  "chiffres de sa ligne.")
                .arg(rubric)
                .arg(line);
    }
    return QString();
}

// The table must have been through ComputeRubrics. A missing rubric reads as zero here;
// Form2044GridFault is what reports it.
Form2044Column Form2044ColumnOf(const RubricTable& table)
{
    Form2044Column column;
    const QList<int>& lines = Form2044Lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int at = table.lastReferred(QString::number(RubricOfLine(lines[i])));
        column.amounts[i] = at < 0 ? Money() : amountOf(table.at(at).value);
    }
    return column;
}

// Must run before ComputeRubrics, or the totals 240 and 261 would miss these costs. At 20 € a lot,
// three let lots add 6000 cents to rubric 22.
void AddExtras(IncomeAmounts& amounts, const PropertyExtras& extras, const PropertyIncomeLaw& law)
{
    addItem(amounts, RubricOfLine(222),
            Money::fromCents(law.flatCostPerLot.cents() * extras.letLots));
    addItem(amounts, RubricOfLine(229), extras.provisions);
    addItem(amounts, RubricOfLine(230), extras.regularisation);
    addItem(amounts, RubricOfLine(250), extras.loans);
}

// Works in two passes: the year's result is split first, then the earlier deficits are aged and
// set against any income. For receipts of 10 000, loans of 12 000, a result of -15 000 and a
// ceiling of, say, 10 700: 2 000 comes from interest, 10 700 goes on total income, 2 300 is beyond
// the ceiling, and 4 300 is carried forward.
ReturnResult SplitResult(int year, Money gross, Money loans, Money result,
                         const QList<CarryForward>& opening, const PropertyIncomeLaw& law)
{
    const Money none;
    ReturnResult r;
    r.result = result;
    QList<CarryForward> earlier;
    for (const CarryForward& c : opening) {
        // Deficits of this year or later, and amounts of zero or less, are left out: this year's
        // own deficit is added at the end.
        if (c.origin < year && c.amount > none)
            earlier << c;
    }
    std::stable_sort(
        earlier.begin(), earlier.end(),
        [](const CarryForward& a, const CarryForward& b) { return a.origin < b.origin; });
    // The oldest year still usable: with ten carry years, 2014 for a return of 2024. A deficit of
    // 2013 stays listed in `uses` as too old but counts nowhere else.
    const int firstUsable = year - law.carryYears;
    for (const CarryForward& c : earlier) {
        CarryForwardUse use;
        use.origin = c.origin;
        use.opening = c.amount;
        use.tooOld = c.origin < firstUsable;
        if (!use.tooOld)
            r.previous = r.previous + c.amount;
        r.uses << use;
    }

    // Income still free to absorb earlier deficits. It stays zero in a deficit year, so the loop
    // below then uses nothing and just ages them.
    Money left;
    if (result >= none) {
        r.income = result;
        left = result;
    } else {
        r.deficit = -result;
        // The receipts pay the loans first: what they leave unpaid is the
        // part of the deficit that only property income may absorb.
        r.fromInterest = std::clamp(loans - gross, none, r.deficit);
        const Money rest = r.deficit - r.fromInterest;
        r.onTotalIncome = std::min(rest, law.totalIncomeCeiling);
        r.beyondCeiling = rest - r.onTotalIncome;
    }
    for (CarryForwardUse& use : r.uses) {
        if (use.tooOld)
            continue;
        // Oldest first, each takes what it can: an income of 5 000 against deficits of 3 000 and 4
        // 000 uses 3 000, then 2 000, and leaves 2 000 of the second.
        use.used = std::min(use.opening, left);
        left = left - use.used;
        r.previousUsed = r.previousUsed + use.used;
        use.remaining = use.opening - use.used;
        // Its last usable year: what the income did not absorb is lost instead of going into
        // `closing`.
        if (use.origin == firstUsable) {
            use.expiring = use.remaining;
            use.remaining = none;
        }
        if (use.remaining > none)
            r.closing << CarryForward{use.origin, use.remaining};
    }
    // Appended last, which keeps `closing` oldest first, as the earlier deficits all come from
    // years before this one.
    if (r.onPropertyIncome() > none)
        r.closing << CarryForward{year, r.onPropertyIncome()};
    return r;
}

// The comparison is made even above the ceiling; `eligible` tells whether the regime is open. The
// +50 rounds a half up in whole cents: 30 % of 1005 cents is 301.5, and (30150 + 50) / 100 gives
// 302.
MicroComparison CompareMicroFoncier(Money gross, Money realResult, const PropertyIncomeLaw& law)
{
    MicroComparison m;
    m.gross = gross;
    m.eligible = gross <= law.microCeiling;
    // The allowance to the cent, a half up.
    m.allowance = gross > Money()
                      ? Money::fromCents((gross.cents() * law.microAllowancePercent + 50) / 100)
                      : Money();
    m.micro = gross - m.allowance;
    m.real = realResult;
    m.lower = m.real < m.micro   ? MicroComparison::Lower::Real
              : m.micro < m.real ? MicroComparison::Lower::Micro
                                 : MicroComparison::Lower::Same;
    return m;
}

NextYearDeficits NextYearDeficitsAction(const ReturnResult& result, const ReturnInputs& nextYear)
{
    // Tested first, so typed deficits that already equal the computed ones raise no question. The
    // lists must match in order too.
    if (nextYear.carryForwardsStored && nextYear.carryForwards == result.closing)
        return NextYearDeficits::Same;
    if (nextYear.carryForwardsStored && nextYear.carryForwardSource == CarryForwardSource::Typed)
        return NextYearDeficits::AskFirst;
    return NextYearDeficits::Store;
}

Form2044Return ComputeForm2044Return(int year, const QList<Rubric>& grid,
                                     const OwnerProperties& owned,
                                     const QList<IncomeAmounts>& amounts,
                                     const QStringList& tenancyLines, const ReturnInputs& inputs,
                                     const PropertyIncomeLaw& law)
{
    Form2044Return ret;
    ret.year = year;
    ret.ownerCode = owned.ownerCode();
    const RubricTable base(grid);
    ret.error = RubricReferenceFault(base);
    if (ret.error.isEmpty())
        ret.error = Form2044GridFault(base);
    if (!ret.error.isEmpty())
        return ret;

    // A property the inputs name has its column, entries or not: the interest
    // of a lot sold in the year is still the year's.
    OwnerProperties properties = owned;
    // Keyed by property so that several loans or co-ownership entries on one property add up.
    QHash<QString, PropertyExtras> extras;
    for (const Loan& loan : inputs.loans) {
        properties.addProperty(loan.property);
        PropertyExtras& e = extras[loan.property];
        e.loans = e.loans + loan.interest + loan.insurance;
    }
    for (const CoownershipCharges& c : inputs.coownership) {
        properties.addProperty(c.property);
        PropertyExtras& e = extras[c.property];
        e.provisions = e.provisions + c.provisions;
        e.regularisation = e.regularisation + c.regularisation;
    }

    // Worked out once for the year, then counted against each property's lots.
    const QSet<QString> let = LetLots(year, tenancyLines);
    for (int index : properties.order()) {
        PropertyColumn column;
        column.property = properties.properties()[index];
        column.extras = extras.value(column.property.key);
        column.extras.letLots = LetLotCount(column.property.lots, let);
        // `amounts` is indexed as properties(), not in the form's order, so addProperty must leave
        // existing indexes alone. Past its end value() gives empty amounts, which suits a property
        // named by the inputs alone.
        IncomeAmounts a = amounts.value(index);
        AddExtras(a, column.extras, law);
        // A fresh copy for each property; a shared table would carry one property's values into
        // the next.
        RubricTable table = base;
        ComputeRubrics(table, a);
        // A fault in one property stops the whole return. Columns already added stay in `ret`, so
        // callers must test `ok` before using them.
        ret.error = RubricValueFault(table);
        if (!ret.error.isEmpty())
            return ret;
        column.lines = Form2044ColumnOf(table);
        // Totals add lines already rounded to the cent, so they agree with the printed columns;
        // the grid is not run again on the sums.
        ret.total.add(column.lines);
        ret.properties << column;
    }
    ret.result = SplitResult(year, ret.total.at(215), ret.total.at(250), ret.total.at(261),
                             inputs.carryForwards, law);
    ret.micro = CompareMicroFoncier(ret.total.at(215), ret.total.at(261), law);
    ret.carryForwardsStored = inputs.carryForwardsStored;
    ret.ok = true;
    return ret;
}

Form2044Return MakeForm2044Return(int year, const QString& lotLine, const AmountSigns& signs,
                                  const ReturnInputs& inputs, const PanelText& panel)
{
    Form2044Return ret;
    ret.year = year;
    const QString owner = LotRecord::fromLine(lotLine).ownerCode;
    if (owner.trimmed().isEmpty()) {
        ret.error = QStringLiteral("Le lot choisi n'a pas de propriétaire : le formulaire 2044 "
                                   "se fait pour un propriétaire. Choisissez un de ses lots.");
        return ret;
    }
    // The default `panel` is empty, and calling an empty std::function throws.
    if (panel)
        panel(IncomePanel::ReadingRubrics);
    const RubricFile file = ReadRubricFile();
    if (!file.ok()) {
        ret.error = file.error;
        return ret;
    }
    const RubricTable table(file.rubrics);
    // The same checks as in ComputeForm2044Return, made here so that a bad grid is reported before
    // the entries are gathered.
    ret.error = RubricReferenceFault(table);
    if (ret.error.isEmpty())
        ret.error = Form2044GridFault(table);
    if (!ret.error.isEmpty())
        return ret;

    OwnerProperties properties(owner, ReadLines(RefFile::Lots));
    const IncomeParts parts{
        nullptr,
        properties.sorter(),
        [&properties, year](int part) {
            const DeclaredLots* lots = properties.declaredLots(part);
            return lots ? StoredAmountKey(year, *lots) : QString();
        },
        int(properties.properties().size()),
    };
    QList<IncomeAmounts> amounts;
    if (!GatherIncomeAmounts(year, parts, signs, &amounts, &ret.error, panel))
        return ret;
    if (panel)
        panel(IncomePanel::Lines);
    // Replaces `ret` whole, so the header has to be filled in afterwards. It is filled even when
    // the computation failed.
    ret = ComputeForm2044Return(year, file.rubrics, properties, amounts,
                                ReadLines(RefFile::Tenancies), inputs);
    ret.header = ReadDeclarationHeader(lotLine);
    return ret;
}

} // namespace pv
