#pragma once

// The statement of lease duty and additional tax ("déclaration DB et TA") of
// one residence over a period of months, the amounts it stores for the
// property-income declaration, and the selection of its detail report.

#include "base/Settings.h"
#include "browse/ReportEngine.h"
#include "tax/DeclarationHeader.h"

#include <QDate>
#include <QString>

namespace pv {

// A period typed "MM/AAAA" in the boxes Début and Fin.
struct LeaseDutyPeriod
{
    QString startKey, endKey;       // "AAAAMM": the last four characters typed, then the first two
    int startYear = 0, endYear = 0; // the number of the last four characters
    // Both keys are whole numbers, as the detail report selects them: only
    // such a period stores its amounts.
    bool isWhole() const;
};
LeaseDutyPeriod ReadLeaseDutyPeriod(const QString& debut, const QString& fin);

// What the boxes hold when the form opens: "10/" and the previous year,
// "09/" and the current year.
struct LeaseDutyDefaults
{
    QString debut, fin;
};
LeaseDutyDefaults DefaultLeaseDutyPeriod(const QDate& today);

struct LeaseDutyRates
{
    double rate = 0;           // lease duty, percent
    double floor = 1000;       // monthly rent the duty starts above
    double additionalRate = 0; // additional tax, percent
};
// The rates of the settings, as decimals (19.6 stays 19.6, not its float).
LeaseDutyRates LeaseDutyRatesOf(const Settings& settings);

struct LeaseDutyTotals
{
    double loyers = 0;            // "Montant des loyers de la période "
    double droitBailEncaisse = 0; // "Droit de bail encaissé "
    double droitBailCalcule = 0;  // "Droit de bail calculé "
    double taxeAdditionnelle = 0; // "Taxe additionnelle calculée "
    double aDecaisser() const
    {
        return droitBailCalcule + taxeAdditionnelle;
    } // "Montant à décaisser "
};

// One receipt counted into running totals, amounts as read from the entry
// (absolute values are taken here). The duty and the tax count when the rent
// is above the floor; a rent equal to it does not count.
void CountReceipt(LeaseDutyTotals& totals, const QVariant& rent, const QVariant& duty,
                  const LeaseDutyRates& rates);
// Totals rounded to the cent once the period is summed, so that the printed
// lines add up and the stored amounts are those printed.
void RoundTotals(LeaseDutyTotals& totals);

namespace LeaseDutyPanel {
inline const QString Rents = QStringLiteral("Recherche des loyers ...");
inline const QString Lines = QStringLiteral("Calcul des lignes ...");
inline const QString Printing = QStringLiteral("Impression de la déclaration ...");
inline const QString Detail = QStringLiteral("Impression du détail de la déclaration ...");
} // namespace LeaseDutyPanel

struct LeaseDutyStatement
{
    bool ok = false;
    QString error; // French, for the message box, when !ok
    LeaseDutyPeriod period;
    QString residenceKey;
    DeclarationHeader header;
    LeaseDutyTotals totals;
};

// The statement of the residence of the chosen lot record over the period
// typed. Début after Fin selects nothing: every total is 0. A receipts
// database that cannot be read gives no statement (!ok): totals of 0 would
// then be printed and stored over the right ones.
LeaseDutyStatement MakeLeaseDutyStatement(const QString& debut, const QString& fin,
                                          const QString& lotLine, const LeaseDutyRates& rates,
                                          const PanelText& panel = {});

// Stores the computed duty and tax in PV.INI, sections "DroitBail" and
// "TaxeAddit", under "Montant" + end year + residence key, in one write
// (replacing the amounts of a previous run). Refused, with a French message,
// when the period is not made of whole numbers or the file cannot be written.
bool StoreLeaseDutyAmounts(const LeaseDutyStatement& statement, QString* error);

// "Erreur d'impression : la sélection est invalide"
QString InvalidSelectionMessage();

// Selection formula of the detail report DBTA.RPT: the residence's lot codes
// and {recettes.ANNEE} * 100 + {recettes.MOIS} from the start key to the end
// key. Empty when a key is not a whole number: the run cannot be made and the
// caller shows InvalidSelectionMessage().
QString LeaseDutyDetailFormula(const LeaseDutyPeriod& period, const QString& residenceKey);
// The run of DBTA.RPT on RECETTES.MDB, to the printer, one copy. False when
// the formula cannot be made.
bool LeaseDutyDetailRequest(const LeaseDutyStatement& statement, ReportRequest* request);

} // namespace pv
