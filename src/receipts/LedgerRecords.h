#pragma once

// What GESTION.MDB keeps for the tenant accounts (its step
// "comptes-locataires"): how each tenancy pays, the payment date of a receipt
// and the month it was said to pay, the documents printed for a receipt, the
// reminders sent. Tenancies are stored as their TenancyKey (trimmed code and
// name) and matched exactly; dates "AAAA-MM-JJ", months "AAAA/MM", amounts in
// whole cents. Each write is one transaction; nothing is written on a refusal.

#include "entries/RowWrites.h"
#include "receipts/TenantLedger.h"
#include "store/Database.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>

namespace pv {

// ---- Standing orders (table `virements_permanents`) ----

// The tenancies that said how they pay; a tenancy with no row pays by standing order.
bool ReadStandingOrders(Database& db, QHash<TenancyKey, bool>* orders, DbError* error);
inline bool PaysByStandingOrder(const QHash<TenancyKey, bool>& orders, const TenancyKey& tenancy)
{
    return orders.value(tenancy, true);
}
RowOutcome SetStandingOrder(Database& db, const TenancyKey& tenancy, bool on, const QDateTime& now);

// ---- Payment notes of receipts (table `paiements`) ----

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
