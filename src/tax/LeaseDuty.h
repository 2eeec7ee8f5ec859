#pragma once

// The statement of lease duty and additional tax ("déclaration DB et TA") of
// one residence over a period of months, the amounts it stores for the
// property-income declaration, and its detail report.

#include "base/Settings.h"
#include "browse/ReportEngine.h"
#include "tax/DeclarationHeader.h"
#include "tax/TaxEntries.h"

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

// The receipts of a period counted one by one, amounts as read from the
// entries, each with its sign. The duty and the tax are due on a rent above
// the floor (a rent equal to it does not count), and a correction above it
// in absolute value takes its duty and tax back: -1500 undoes a rent of 1500.
class LeaseDutyCount
{
public:
    explicit LeaseDutyCount(const LeaseDutyRates& rates) : m_rates(rates) {}
    void add(const QVariant& rent, const QVariant& duty);
    // Rounded to the cent once the period is summed, so that the printed
    // lines add up and the stored amounts are those printed. Sums in cents:
    // the totals do not depend on the order of the receipts.
    LeaseDutyTotals totals() const;

private:
    LeaseDutyRates m_rates;
    qint64 m_rents = 0, m_duty = 0, m_taxedRents = 0;
};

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
    DeclaredLots lots;
    DeclarationHeader header;
    LeaseDutyTotals totals;
    // The receipts counted, in the statement's order, as the rows of its
    // detail report DBTA.RPT.
    ReportRows detail;
};

// The statement of the chosen lot record's residence (its owner's lots only
// when the residence has several owners, DeclaredLots) over the period
// typed, archived receipts included. Début after Fin selects nothing: every
// total is 0. A receipts database that cannot be read gives no statement
// (!ok): totals of 0 would then be printed and stored over the right ones.
LeaseDutyStatement MakeLeaseDutyStatement(const QString& debut, const QString& fin,
                                          const QString& lotLine, const LeaseDutyRates& rates,
                                          const PanelText& panel = {});

// Stores the computed duty and tax in PV.INI, sections "DroitBail" and
// "TaxeAddit", under StoredAmountKey (end year, declared lots), in one write
// (replacing the amounts of a previous run). Refused, with a French message,
// when the period is not made of whole numbers or the file cannot be written.
bool StoreLeaseDutyAmounts(const LeaseDutyStatement& statement, QString* error);

// "Erreur d'impression : la sélection est invalide": the detail of a period
// not made of whole numbers (LeaseDutyPeriod::isWhole) cannot be printed.
QString InvalidSelectionMessage();

// The detail report DBTA.RPT of the statement, laid out from its rows.
PreparedReport PrepareLeaseDutyDetail(const LeaseDutyStatement& statement);

} // namespace pv
