#pragma once

// What GESTION.MDB keeps for the tenant accounts (its step
// "comptes-locataires"): how each tenancy pays, the payment date of a receipt
// and the month it was said to pay, the documents printed for a receipt, the
// reminders sent. Tenancies are stored as their TenancyKey (trimmed code and
// name) and matched exactly; dates "AAAA-MM-JJ", months "AAAA/MM", amounts in
// whole cents. Each write is one transaction; nothing is written on a refusal.

#include "entries/RowWrites.h"
#include "receipts/TenantLedger.h"
#include "referential/StandingOrders.h"
#include "store/Database.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>

namespace pv {

// Joins GESTION.MDB to `db` (RECETTES.MDB), once it passed the checks of
// OpenManagementDatabase: a transaction on `db` then writes a receipt and
// what GESTION.MDB notes of it together or not at all (both files keep a
// rollback journal: SQLite commits across them atomically). Outside any
// transaction; false with the engine's error (its reason by DbErrorReason).
bool JoinManagementDatabase(Database& db, DbError* error);

// ---- Standing orders (table `virements_permanents`) ----

// ReadStandingOrders and PaysByStandingOrder: referential/StandingOrders.h.
RowOutcome SetStandingOrder(Database& db, const TenancyKey& tenancy, bool on, const QDateTime& now);

// ---- Payment notes of receipts (table `paiements`) ----

// A lot of nobody (no name, or "VACANT"): no payment of anyone's to note.
inline bool IsVacantTenancy(const TenancyKey& tenancy)
{
    return tenancy.name.isEmpty() ||
           tenancy.name.compare(QLatin1String("VACANT"), Qt::CaseInsensitive) == 0;
}

struct ReceiptNote
{
    qint64 receiptKey = 0; // cleunik of the `recettes` row in RECETTES.MDB
    TenancyKey tenancy;    // the receipt's tenancy when noted
    PaymentNote note;
};
// Every note, by receipt key; or those of one lot's tenancies (`lotCode`).
bool ReadReceiptNotes(Database& db, QHash<qint64, ReceiptNote>* notes, DbError* error);
bool ReadReceiptNotes(Database& db, const QString& lotCode, QHash<qint64, ReceiptNote>* notes,
                      DbError* error);
// Adds the receipt's note or replaces it. A note with neither a date nor a
// month is refused (DeleteReceiptNote forgets one).
RowOutcome SaveReceiptNote(Database& db, const ReceiptNote& note, const QDateTime& now);
RowOutcome DeleteReceiptNote(Database& db, qint64 receiptKey);
// The notes of receipts just written, which have none yet, added one after
// the other through one open table in the caller's transaction (a
// generation's thousands of receipts). A refusal is an error of number
// DbErr::Reserved with its French text.
class NewReceiptNotes
{
public:
    bool open(Database& db, DbError* error);
    bool add(const ReceiptNote& note, const QDateTime& now, DbError* error);

private:
    std::unique_ptr<Recordset> m_table;
};

// ---- Documents printed for a receipt (table `documents_imprimes`) ----

enum class ReceiptDocument { Quittance, Recu };
// "quittance", "reçu": the stored and shown names.
QString ReceiptDocumentName(ReceiptDocument kind);

struct PrintedDocument
{
    qint64 key = -1; // cleunik, given when stored
    qint64 receiptKey = 0;
    ReceiptDocument kind = ReceiptDocument::Recu;
    QList<Period> months; // the months it covers, in order
    QDate date;
};
// A document printed is never changed: it is only ever added.
RowOutcome RecordPrintedDocument(Database& db, const PrintedDocument& document);
// The documents of a receipt, in the order printed.
bool ReadPrintedDocuments(Database& db, qint64 receiptKey, QList<PrintedDocument>* documents,
                          DbError* error);
// Those of the receipts whose keys run from `first` to `last`, by receipt.
bool ReadPrintedDocuments(Database& db, qint64 first, qint64 last,
                          QHash<qint64, QList<PrintedDocument>>* documents, DbError* error);

// ---- Reminders sent (table `relances`) ----

struct ReminderSent
{
    qint64 key = -1; // cleunik, given when stored
    TenancyKey tenancy;
    int level = 1; // 1 to 3
    QDate date;
    qint64 amount = 0; // claimed, in cents
};
RowOutcome RecordReminder(Database& db, const ReminderSent& reminder);
// The reminders of a tenancy (or of every tenancy), by date then as stored.
bool ReadReminders(Database& db, const TenancyKey& tenancy, QList<ReminderSent>* reminders,
                   DbError* error);
bool ReadAllReminders(Database& db, QList<ReminderSent>* reminders, DbError* error);

} // namespace pv
