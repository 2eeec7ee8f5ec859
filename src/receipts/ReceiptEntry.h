#pragma once

// Saving a receipt keyed in the entry form: checks, preparation, computation,
// the `recettes` row and its journal lines, all in one transaction; and the
// deletion of a receipt from the grid.

#include "base/Money.h"
#include "base/SaveOutcome.h"
#include "entries/EntryRows.h"
#include "receipts/Journal.h"
#include "receipts/ReceiptComputations.h"
#include "store/Database.h"

#include <QString>

#include <optional>

namespace pv {

struct Settings;

// The boxes of the entry form, as text.
struct ReceiptTexts
{
    QString lotLine;    // chosen line of `code` (lot code in its first four characters)
    QString year;       // Text2
    QString month;      // mois
    QString tenant;     // Text1
    QString rent;       // text4
    QString leaseDuty;  // text5
    QString provisions; // text6
    QString misc;       // text7
    QString fees;       // text8
    QString tva;        // text9
    QString comment;    // Text10
    QString paidOn;     // datepaie: the day the payment was made, "JJ/MM/AAAA"; empty: not known
    bool paysItsMonth = false; // moispaye: it pays its own month first, not the oldest debt
};

// What a stored receipt showed when loaded; all empty for a new receipt, so
// that every test of the save finds a change.
struct RememberedTexts
{
    QString rent, leaseDuty, provisions, misc;
    QString lotCode;
    QString month;
};

struct ReceiptRules
{
    FeeSettings fees;
    CancellationForm cancellation = CancellationForm::AmountDue;
    static ReceiptRules from(const Settings& settings);
};

enum class ReceiptRefusal {
    None,
    NotNumeric,     // "Une des valeurs n'est pas numérique" (exclamation)
    BadYear,        // "L'année est incorrecte" (critical)
    NoLot,          // no lot chosen (critical)
    BadComment,     // the comment holds a character that cannot be stored (critical)
    BadPaymentDate, // a payment date but no real day "JJ/MM/AAAA" of 1980 to 2100 (critical)
};
// The box of the form a refusal points at, so that the form can take the user there.
enum class ReceiptField {
    None,
    Lot,
    Year,
    Rent,
    LeaseDuty,
    Provisions,
    Misc,
    Fees,
    Tva,
    Comment,
    PaymentDate,
};

// The six amounts of a receipt, to the cent.
struct ReceiptMoney
{
    Money rent, leaseDuty, provisions, misc, fees, tva;
};

struct ReceiptCheck
{
    ReceiptRefusal refusal = ReceiptRefusal::None;
    ReceiptField field = ReceiptField::None; // the first box at fault
    QString message;
    ReceiptMoney amounts; // each amount box read once; all of them when ok()
    QDate paidOn;         // the payment date read; invalid when not given
    bool ok() const { return refusal == ReceiptRefusal::None; }
};
inline const QString kBadReceiptYear = QString::fromUtf8("L'année est incorrecte");
inline const QString kBadPaymentDate =
    QString::fromUtf8("La date du versement est incorrecte : saisissez le jour du paiement sous la "
                      "forme JJ/MM/AAAA (de 1980 à 2100)");

// Four digits from 1980 to 2100: a quittance of "décembre 26" certifies nothing.
bool IsReceiptYear(const QString& text);
ReceiptCheck CheckReceiptTexts(const ReceiptTexts& texts);

// The form's texts as they are stored, with the lot and owner fields.
struct PreparedReceipt
{
    ReceiptTexts texts;   // as the form shows them again
    ReceiptMoney amounts; // what is stored and paid: as typed, or computed
    QString lotCode;
    JournalLot lot;
    bool computed = false; // the receipt computation ran
    // The first computed amount that no amount field holds (an extreme rate).
    ReceiptField outOfReach = ReceiptField::None;
};
// Amount texts in comma form, month without leading zero, blank comment made
// one blank, tenant looked up again when the lot or month changed, and the
// receipt computation when one of the four amount texts changed. `typed` are
// the amounts CheckReceiptTexts read from the same texts. The lookups go to
// `refs` when given (a run of saves), else to the files.
PreparedReceipt PrepareReceipt(const ReceiptTexts& texts, const ReceiptMoney& typed,
                               const RememberedTexts& remembered, const FeeSettings& settings,
                               const ReferenceSnapshot* refs = nullptr);

// A stored receipt as the modification form shows it.
struct StoredReceipt
{
    bool found = false;
    StoredPeriod period;
    ReceiptTexts texts; // lotLine left empty: the window picks the line of period.lotCode
    RememberedTexts remembered;
};
StoredReceipt LoadStoredReceipt(Database& db, const QString& table, qint64 key, DbError* error);
// The note of a stored receipt shown in the form: its payment date, or the
// 1st of its month when it has none (the day the ledger has counted it
// paid), and whether it was said to pay its month. `db` has GESTION.MDB joined.
bool LoadReceiptNote(Database& db, qint64 key, ReceiptTexts* texts, DbError* error);

// Nothing is written unless the outcome is a save; an engine error rolls
// everything back.
struct ReceiptSaveResult
{
    SaveOutcome outcome;
    ReceiptRefusal refusal = ReceiptRefusal::None; // the check that refused the receipt
    ReceiptField field = ReceiptField::None;       // the box it points at
    qint64 key = -1;                               // cleunik of the stored receipt
    PreparedReceipt prepared;
};

// Whether a save notes the payment (its date, the month said paid) in
// GESTION.MDB, which `db` then has joined (JoinManagementDatabase): the
// receipts of RECETTES.MDB, which the ledger reads; not those of an archive.
enum class PaymentNoting { Noted, NotNoted };

// Saves a new receipt (no `editedKey`) or changes the stored one: for a change
// the cancellation lines of the stored amounts come first. The receipt row,
// all its lines and, when noted, its payment note (forgotten for a receipt of
// no tenant) are committed together or not at all. A run of saves passes the
// reference files it read once as `refs`.
ReceiptSaveResult SaveReceipt(Database& db, const QString& table, std::optional<qint64> editedKey,
                              const ReceiptTexts& texts, const RememberedTexts& remembered,
                              const ReceiptRules& rules,
                              PaymentNoting noting = PaymentNoting::NotNoted,
                              const ReferenceSnapshot* refs = nullptr);

// Deletes the receipt of `key` from `table`: the lines that cancel its four
// amounts in the tenant account (always as negative payments, dated now) are
// written first, and committed with the deletion or not at all.
SaveOutcome DeleteReceipt(Database& db, const QString& table, qint64 key);

} // namespace pv
