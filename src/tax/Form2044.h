#pragma once

// The property-income return of one owner for one year, as form 2044 asks
// it: each line for each property and in total, the result and, for a
// deficit, its split as the law makes it, the deficits carried forward, and
// the micro-foncier regime beside the real one. Amounts in whole cents.

#include "tax/DeclarationHeader.h"
#include "tax/PropertyIncome.h"
#include "tax/PropertyIncomeLaw.h"
#include "tax/ReturnInputs.h"
#include "tax/ReturnProperties.h"

#include <QList>
#include <QString>

namespace pv {

// The lines of the form the program fills, in the form's order: 211, 212,
// 213, 215, 221, 222, 223, 224, 225, 226, 227, 229, 230, 240, 250, 261.
const QList<int>& Form2044Lines();
// "Loyers bruts encaissés" for 211.
QString Form2044LineLabel(int line);
// The rubric of FONCIER.TXT that gives a line: the delivered grid numbers
// each rubric by the last two digits of its line (rubric 11 for line 211).
inline int RubricOfLine(int line)
{
    return line - 200;
}

// One column of the form: an amount per line, in the order of Form2044Lines().
struct Form2044Column
{
    QList<Money> amounts = QList<Money>(Form2044Lines().size());
    Money at(int line) const;
    void add(const Form2044Column& other);
};

// Why FONCIER.TXT cannot give the form's lines: the first line of the form
// whose rubric it lacks, in French. Empty when each has its rubric.
QString Form2044GridFault(const RubricTable& table);
// The lines from rubrics computed (ComputeRubrics): each line the value of
// the last rubric of its number, rounded to the cent.
Form2044Column Form2044ColumnOf(const RubricTable& table);

// What no entry gives, for one property: its let lots (line 222), its loans
// (250: interest and the borrower's insurance), its co-ownership provisions
// (229) and last year's regularisation (230).
struct PropertyExtras
{
    int letLots = 0;
    Money loans;
    Money provisions;
    Money regularisation;
};
// Adds the extras to the amounts as the miscellaneous items of their rubrics
// (22, 50, 29, 30), so that the formulas of the grid count them.
void AddExtras(IncomeAmounts& amounts, const PropertyExtras& extras,
               const PropertyIncomeLaw& law = CurrentPropertyIncomeLaw());

// What became of a deficit carried forward during the year.
struct CarryForwardUse
{
    int origin = 0;
    Money opening;       // on 1 January
    Money used;          // against the year's property income
    Money remaining;     // carried into next year, 0 when it expires
    Money expiring;      // left over at the end of its last year: lost
    bool tooOld = false; // beyond its ten years already: not usable, dropped
};

// The year's result and what the owner copies onto the main return.
struct ReturnResult
{
    Money result;        // the properties' lines 261 together
    Money income;        // a positive result (box 4BA)
    Money deficit;       // a negative result, as a positive amount
    Money fromInterest;  // the part of the deficit due to loans that rents do not cover
    Money onTotalIncome; // box 4BC: the rest, up to the ceiling
    Money beyondCeiling; // the rest beyond the ceiling
    // Box 4BB: against property income only, carried forward ten years.
    Money onPropertyIncome() const { return fromInterest + beyondCeiling; }
    Money previous;     // box 4BD: earlier deficits still usable on 1 January
    Money previousUsed; // of which the year's income absorbs, oldest first
    Money taxable() const { return income - previousUsed; }
    QList<CarryForwardUse> uses; // the deficits of 1 January, oldest first
    QList<CarryForward> closing; // the deficits carried into next year, oldest first
};

// The result from the totals of lines 215 (gross receipts), 250 (loans) and
// 261 (result), and the deficits carried forward on 1 January of `year`. A
// deficit is split as the law says: the gross receipts first pay the loans;
// what they leave of line 250 counts against property income only; the
// part due to the other expenses (240) against total income up to the
// ceiling; the rest against property income. Both property-income parts
// carry forward ten years. An income first absorbs the earlier deficits,
// oldest first; a deficit of more than ten years ago is no longer usable.
ReturnResult SplitResult(int year, Money gross, Money loans, Money result,
                         const QList<CarryForward>& opening,
                         const PropertyIncomeLaw& law = CurrentPropertyIncomeLaw());

// The micro-foncier regime beside the real one.
struct MicroComparison
{
    bool eligible = false; // gross receipts up to the ceiling
    Money gross;           // line 215 for all properties (box 4BE)
    Money allowance;       // the flat allowance
    Money micro;           // taxable under micro-foncier: gross less the allowance
    Money real;            // the real regime's result (negative for a deficit)
    enum class Lower { Micro, Real, Same };
    Lower lower = Lower::Same;
};
MicroComparison CompareMicroFoncier(Money gross, Money realResult,
                                    const PropertyIncomeLaw& law = CurrentPropertyIncomeLaw());

// One property's column of the return.
struct PropertyColumn
{
    ReturnProperty property;
    PropertyExtras extras;
    Form2044Column lines;
};

struct Form2044Return
{
    bool ok = false;
    QString error; // French, when !ok
    int year = 0;
    QString ownerCode;
    DeclarationHeader header;
    QList<PropertyColumn> properties; // in the form's order
    Form2044Column total;
    ReturnResult result;
    MicroComparison micro;
    bool carryForwardsStored = false; // the deficits of 1 January were stored (ReturnInputs)
};

// The return from what is read: the grid of rubrics, the owner's properties
// with the amounts of each (GatherIncomeAmounts), the tenancies and the
// typed inputs. Each property's rubrics are computed on its own; the total
// column adds the properties' lines.
Form2044Return ComputeForm2044Return(int year, const QList<Rubric>& grid,
                                     const OwnerProperties& properties,
                                     const QList<IncomeAmounts>& amounts,
                                     const QStringList& tenancyLines, const ReturnInputs& inputs,
                                     const PropertyIncomeLaw& law = CurrentPropertyIncomeLaw());

// What printing the return of a year does with the deficits of 1 January of
// the next: it stores those the year leaves (ReturnResult::closing), unless
// they are stored already; deficits the user typed for that year are only
// replaced once the user agrees.
enum class NextYearDeficits { Same, Store, AskFirst };
NextYearDeficits NextYearDeficitsAction(const ReturnResult& result, const ReturnInputs& nextYear);

// The return of `year` of the owner of the chosen lot record, every file read
// from the data directory once. `panel` receives the status texts.
Form2044Return MakeForm2044Return(int year, const QString& lotLine, const AmountSigns& signs,
                                  const ReturnInputs& inputs, const PanelText& panel = {});

} // namespace pv
