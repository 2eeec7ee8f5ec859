#pragma once

// A tenant's account: the journal lines of a lot and tenant, of all tenants of
// a lot or of a residence, their totals, the lines typed by hand, and the
// matching of forecasts with the payments that settle them.

#include "base/Money.h"
#include "browse/GridModel.h"
#include "browse/TableExport.h"
#include "entries/RowWrites.h"
#include "receipts/Journal.h"
#include "store/Database.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace pv {

// The last line of the tenant list of a lot.
inline const QString kAllTenantsLine = QStringLiteral("**** Tous les locataires");
// The tenancy choice lines of the lot, most recent first, then kAllTenantsLine.
QStringList AccountTenantChoices(const QStringList& tenancyRecords, const QString& lotCode);

struct AccountSelection
{
    QString lotCode;             // the chosen lot line or its code
    bool wholeResidence = false; // "Résidence complète"
    QString tenantLine;          // a tenancy choice line or kAllTenantsLine
    bool includeMatched = false; // "Affichage de toutes les écritures"

    enum class Scope { Residence, Tenant, AllTenants };
    Scope scope() const;
    // One tenant's unmatched lines: the only view that takes typed lines.
    bool isEditable() const;
};

// The view's lines, with `?` parameters, in the order of the view.
GridSource AccountViewSource(const AccountSelection& selection);

// The payment dates GESTION.MDB notes for receipts, by receipt key (the
// `clerecette` of their journal lines).
using PaymentDates = QHash<qint64, QDate>;
// Those of the receipts a view may show: of the lot, or of every lot for a
// residence (one read of the table).
bool ReadAccountPaymentDates(Database& management, const AccountSelection& selection,
                             PaymentDates* dates, DbError* error);

// The columns of the account grid, in order. A payment line shows the date
// `paymentDates` holds for its receipt, as it is when the cell is drawn;
// other lines, and receipts with no date noted, show none.
QList<GridColumn> AccountGridColumns(std::shared_ptr<const PaymentDates> paymentDates = nullptr);
enum AccountColumn {
    kAccountCodeColumn,
    kAccountYearColumn,
    kAccountMonthColumn,
    kAccountLabelColumn,
    kAccountDueColumn,
    kAccountReceivedColumn,
    kAccountMatchColumn,
    kAccountType1Column,
    kAccountType2Column,
    kAccountTenantColumn,
    kAccountPaidOnColumn, // the receipt's payment date
    kAccountDateColumn,   // then the lot's address and owner, to the last column
    kAccountColumnCount = 20,
};
// The grid's totals: the sums of `appel` and of `encaissement`.
GridTotals AccountGridTotals();

// An amount as the totals show it: "### ##0.00" right-aligned in 11 characters.
QString AccountAmountText(double value);

struct AccountTotals
{
    double due = 0;      // "Prévisionnel": sum of `appel`
    double received = 0; // "Réel": sum of `encaissement`
    float balance = 0;   // "Solde": received - due
    QString dueText, receivedText, balanceText;
    bool negative = false; // red; green otherwise (as shown, to the cent)
};
AccountTotals MakeAccountTotals(double due, double received);
// The totals under an exported account, as the window shows them:
// "Prévisionnel", "Réel" and "Solde", each beside its amount.
QList<QList<ExportCell>> AccountExportTotals(const AccountTotals& totals);
// Sums the view's lines in double precision, a missing value adding nothing.
bool ComputeAccountTotals(Database& db, const GridSource& source, AccountTotals* totals,
                          DbError* error);

inline const QString kNotManualLineMessage =
    QString::fromUtf8("Vous ne pouvez pas modifier une écriture de prévision ou de paiement");

// What the user types in a line of the account.
struct ManualLineTexts
{
    QString year, month, libelle, due, received;
};

// The check of a typed line: a forecast or payment line ("A", "P") is never
// changed, then the year (from 1980), the month (1 to 12), the libellé and the
// two amounts, each read once (Money::fromCell; "Une des valeurs n'est pas
// numérique"). `refusal` is empty when the line may be written.
struct ManualLineCheck
{
    QString refusal;
    Money due, received; // read, once the refusal is empty
};
ManualLineCheck CheckManualLine(const QString& type1, const ManualLineTexts& texts);

// The line as stored: "D", not matched, the tenant of the view, the lot's
// address and owner, the libellé cut to 60 characters (one blank when empty),
// the amounts the check read.
JournalLine CompleteManualLine(const ManualLineTexts& texts, const ManualLineCheck& read,
                               const QString& lotCode, const QString& tenantLine,
                               const JournalLot& lot, const QDateTime& now);

// Adds a typed line (no `key`) or changes a stored one, in one transaction.
RowOutcome SaveManualLine(Database& db, std::optional<qint64> key, const QString& lotCode,
                          const QString& tenantLine, const JournalLot& lot,
                          const ManualLineTexts& texts, const QDateTime& now);
// Only lines typed by hand (type1 "D") can be deleted.
RowOutcome DeleteAccountLine(Database& db, qint64 key);

// The sums of the selected lines, shown as the user selects them: each line
// to the cent, added in cents.
struct SelectionSums
{
    Money due, received;
    QString dueText, receivedText;
    // Both sums equal and the forecast sum not 0.
    bool proposesMatching = false;
};
struct LineAmounts
{
    double due = 0;      // `appel`, 0 when missing
    double received = 0; // `encaissement`, 0 when missing
};
SelectionSums SumSelection(const QList<LineAmounts>& lines);

inline const QString kMatchingQuestion =
    QString::fromUtf8("Confirmez-vous le lettrage des écritures sélectionnées ?");
// "Le lettrage 007 s'est effectué correctement".
QString MatchingDoneMessage(int number);

struct MatchingResult
{
    bool ok = false;
    int number = 0;  // the matching number given to the lines
    QString message; // done or why not, in French
    DbError error;
};
// The highest matching number the journal holds, 0 when none: read once when
// the account window opens (the whole journal is read).
int HighestMatchingNumber(Database& db, DbError* error = nullptr);
// Takes the next number, one above both `NumLettr` in PV.INI and
// `highestStored`, writes it into `NumLettr` at once, then gives it to every
// selected line in one transaction. The stored lines must still balance and be
// unmatched; otherwise nothing is done.
MatchingResult RunMatching(Database& db, const QList<qint64>& keys, int highestStored);

// ---- Undoing a matching ----

// The matching a journal line belongs to: its number and every line of the
// same lot and tenant that carries it. Number 0 (no lines) when the line is
// not matched or no longer there.
struct MatchingGroup
{
    int number = 0;
    QList<qint64> keys;
};
MatchingGroup MatchingOfLine(Database& db, qint64 key, DbError* error = nullptr);

// "Confirmez-vous l'annulation du lettrage 007 ? Ses 4 écritures
// redeviendront non lettrées."
QString UndoMatchingQuestion(const MatchingGroup& group);

// The group's lines unmatched again (`pointage` 0), in one transaction. The
// stored lines decide: each must still be there and carry the group's
// number, otherwise nothing is done. The number is not given again.
MatchingResult UndoMatching(Database& db, const MatchingGroup& group);

} // namespace pv
