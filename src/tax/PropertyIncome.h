#pragma once

// The yearly property-income declaration of one residence: the year's
// amounts, integrated into the rubrics of FONCIER.TXT and computed by their
// formulas.

#include "tax/DeclarationHeader.h"
#include "tax/RubricFile.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace pv {

// The amounts of one year and residence. Every entry amount counts as its
// absolute value, corrections entered negative included.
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
    QList<Item> divers; // miscellaneous items of the year
};

// Gives the rubrics their values, in this order: the keyword amounts, each
// miscellaneous item added to every line whose number the first two
// characters of its label name, then each line's formula in file order (a
// reference sees the final value of an earlier line, only the keyword and
// miscellaneous part of a later one).
void ComputeRubrics(RubricTable& table, const IncomeAmounts& amounts, const PanelText& panel = {});

// Key of PV.INI under which the lease-duty statement stores a year's amounts
// of a residence, in sections "DroitBail" and "TaxeAddit": "Montant1997AB"
// ("Montant19977" for the one-character key "7 ").
QString StoredAmountKey(int year, const QString& residenceKey);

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

// Reads the year's amounts of the residence: receipts of RECETTES.MDB,
// deductible expenses of DEPENSES.MDB and miscellaneous items of DIVERS.MDB
// whose lot codes belong to the residence, the lease duty and additional tax
// from PV.INI. False with a French reason when a database cannot be read:
// a declaration without them would be wrong.
bool GatherIncomeAmounts(int year, const QString& residenceKey, IncomeAmounts* amounts,
                         QString* error, const PanelText& panel = {});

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

// The declaration of `year` for the residence of the chosen lot record.
// `panel` receives the status texts as the steps go.
PropertyIncomeDeclaration MakePropertyIncomeDeclaration(int year, const QString& lotLine,
                                                        const PanelText& panel = {});

} // namespace pv
