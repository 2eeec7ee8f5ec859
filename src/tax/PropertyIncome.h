#pragma once

// The yearly property-income declaration of one residence: the year's
// amounts, integrated into the rubrics of FONCIER.TXT and computed by their
// formulas.

#include "tax/DeclarationHeader.h"
#include "tax/RubricFile.h"
#include "tax/TaxEntries.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace pv {

// The amounts of one year and of the declared lots, each entry with its
// sign: a rent correction of -800 takes 800 off the rents, a credit note of
// -100 as much off the expenses. Fees and deductions stored negative by the
// settings (AmountSigns) count as the fees and deductions they are.
struct IncomeAmounts
{
    double loyers = 0;
    double honoraires = 0;
    double honorairesTtc = 0; // fees plus their TVA
    double depenses = 0;      // deductible expenses
    double depensesTtc = 0;   // deductible expenses plus their TVA
    double droitBail = 0;     // as the lease-duty statement stored them
    double taxeAdditionnelle = 0;
    struct Item
    {
        QString label;
        double amount = 0;
    };
    QList<Item> divers; // miscellaneous items of the year, deductions as positive amounts
};

// Gives the rubrics their values, in this order: the keyword amounts, each
// miscellaneous item added to every line whose number the first two
// characters of its label name ("13", "05" or "5 "), then each line's
// formula in file order (a reference sees the final value of an earlier
// line, only the keyword and miscellaneous part of a later one).
void ComputeRubrics(RubricTable& table, const IncomeAmounts& amounts, const PanelText& panel = {});

// Why the formulas of the table cannot be computed: the first line whose
// element names a rubric the file does not hold, named with its line and the
// reference. Empty when every reference names a line.
QString RubricReferenceFault(const RubricTable& table);
// Why the computed rubrics make no declaration: the first line whose value
// is no amount (infinite, not a number). Empty when every line has one.
QString RubricValueFault(const RubricTable& table);

// Key of PV.INI under which the lease-duty statement stores a year's amounts
// of the declared lots, in sections "DroitBail" and "TaxeAddit":
// "Montant1997AB" ("Montant19977" for the one-character key "7 "). A
// residence shared by several owners stores one amount per owner, under
// "MontantP07-1997AB" (P, the owner's two characters with "_" for a blank,
// a dash, the year and the residence), a key that no earlier file holds.
QString StoredAmountKey(int year, const DeclaredLots& lots);

// The status texts of the form's panel, step by step.
namespace IncomePanel {
inline const QString ReadingRubrics = QStringLiteral("Lecture des paramètres dans FONCIER.TXT ...");
inline const QString AdditionalTax = QStringLiteral("Récupération de la taxe additionnelle ...");
inline const QString LeaseDuty = QStringLiteral("Récupération du droit de bail ...");
inline const QString Receipts = QStringLiteral("Prise en compte des recettes ...");
inline const QString ReceiptsIn = QStringLiteral("Intégration des recettes ...");
inline const QString Expenses =
    QStringLiteral("Prise en compte des dépenses de travaux et d'entretien ...");
inline const QString ExpensesIn =
    QStringLiteral("Intégration des dépenses de travaux et d'entretien...");
inline const QString Misc =
    QStringLiteral("Prise en compte et intégration des éléments divers ...");
inline const QString Lines = QStringLiteral("Calcul des lignes ...");
inline const QString Printing = QStringLiteral("Impression de la déclaration ...");
} // namespace IncomePanel

// Reads the year's amounts of the declared lots: receipts of RECETTES.MDB,
// deductible expenses of DEPENSES.MDB and miscellaneous items of DIVERS.MDB,
// each with its archive, the lease duty and additional tax from PV.INI.
// False with a French reason when a database cannot be read: a declaration
// without them would be wrong.
bool GatherIncomeAmounts(int year, const DeclaredLots& lots, const AmountSigns& signs,
                         IncomeAmounts* amounts, QString* error, const PanelText& panel = {});

// The parts of a statement read in one pass over each database: the lot
// codes read (every code when null), the part each entry counts for, and
// the PV.INI key of each part's lease duty and additional tax (empty: none).
struct IncomeParts
{
    const LotCodeRange* codes = nullptr;
    EntrySorter sorter;
    std::function<QString(int part)> storedAmountKey;
    int count = 1; // the parts known before reading, that have their amounts whatever is read
};
// The same reading, part by part: (*amounts)[part] for every part known
// before and every part the sorter gave; the sorter may name a new part as
// the entries come.
bool GatherIncomeAmounts(int year, const IncomeParts& parts, const AmountSigns& signs,
                         QList<IncomeAmounts>* amounts, QString* error,
                         const PanelText& panel = {});

struct PropertyIncomeDeclaration
{
    bool ok = false;
    QString error; // French, for the message box, when !ok
    int year = 0;
    QString residenceKey;
    DeclarationHeader header;
    QList<Rubric> rubrics; // in file order, with their values
};

// The year the form declares: the number typed, the current year for 0.
int DeclarationYear(const QString& typed, const QDate& today);

// The declaration of `year` for the lots of the chosen lot record's
// residence that belong to its owner (DeclaredLots). `panel` receives the
// status texts as the steps go.
PropertyIncomeDeclaration MakePropertyIncomeDeclaration(int year, const QString& lotLine,
                                                        const AmountSigns& signs,
                                                        const PanelText& panel = {});

} // namespace pv
