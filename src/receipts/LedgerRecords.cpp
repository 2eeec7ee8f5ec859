/*
 * Stores and reads the payment notes, printed documents and reminders of tenant accounts, and
 * switches standing orders through WriteStandingOrders. A save first checks its input and returns
 * a refusal with a French sentence before touching the database; storeRow then owns the
 * transaction and the edit or insert, while a lambda sets the columns. NewReceiptNotes works
 * differently: its caller holds the transaction and must call open before add. Reads empty the
 * caller's container, then turn each scanned row into a struct. Dates and months are kept as text,
 * so small helpers convert them both ways.
 */
#include "receipts/LedgerRecords.h"

#include "store/ManagementDatabase.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace pv {

namespace {

const QString kOrders = QStringLiteral("virements_permanents");
const QString kNotes = QStringLiteral("paiements");
const QString kDocuments = QStringLiteral("documents_imprimes");
const QString kReminders = QStringLiteral("relances");

QString isoDate(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

// Blank, malformed or impossible text such as "2023-02-30" gives no value instead of an invalid
// QDate, so callers have a single case to handle.
std::optional<QDate> readDate(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// A tenancy must name a lot and a tenant that the tenancy record can hold.
QString tenancyRefusal(const TenancyKey& t)
{
    // Sizes count UTF-16 units, and the key is tested as received, without trimming: a code of 4
    // characters passes, one of 5 is refused.
    if (t.code.isEmpty() || t.code.size() > 4)
        return QString::fromUtf8("Le code du lot doit avoir de 1 à 4 caractères");
    if (t.name.isEmpty() || t.name.size() > 30)
        return QString::fromUtf8("Le nom du locataire doit avoir de 1 à 30 caractères");
    return QString();
}

// One row of `table` stored in a transaction: the first row of `select`
// that `same` accepts, edited, or else a new row (always new without
// `select`); `fill` sets the fields.
RowOutcome storeRow(Database& db, const QString& table, const QString& select,
                    const QVariantList& params, const std::function<bool(const Recordset&)>& same,
                    const RowFill& fill)
{
    DbError error;
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return RowOutcome::failed(transaction.beginError());
    // `table` and `select` are joined into the SQL text as they stand, so they must come from
    // constants in the code; values supplied by a caller belong in `params`.
    auto rs = select.isEmpty() ? db.openTable(table, &error)
                               : db.openQuery(QStringLiteral("SELECT * FROM ") + table +
                                                  QStringLiteral(" WHERE ") + select,
                                              params, &error);
    if (!rs)
        return RowOutcome::failed(error);
    bool found = false;
    // Stops with the cursor on the accepted row, because edit works on the current row. Without
    // `same` the first row of the query is taken.
    while (!select.isEmpty() && !found && !rs->eof()) {
        found = !same || same(*rs);
        if (!found)
            rs->moveNext();
    }
    // The loop may have ended because a read failed and not because the rows ran out. Without this
    // test a failed read would pass for "no match" and lead to addNew, giving a second row for the
    // same thing.
    if (rs->readFailed(&error))
        return RowOutcome::failed(error);
    if (!(found ? rs->edit(&error) : rs->addNew(&error)))
        return RowOutcome::failed(error);
    // `fill` reports into the same `error`, so its reason is the one the caller receives. The
    // pending row is cancelled before leaving, and the commit is not reached.
    if (!fill(*rs, &error) || !rs->update(&error)) {
        rs->cancelUpdate();
        return RowOutcome::failed(error);
    }
    // The key is taken while the recordset still exists; the recordset is then released so that it
    // is no longer open on the table when the transaction commits.
    const qint64 key = rs->lastModified();
    rs.reset();
    if (!transaction.commit(&error))
        return RowOutcome::failed(error);
    return RowOutcome::saved(key);
}

// Joined by single blanks, which readMonths splits again: January and February 2024 become
// "2024/01 2024/02".
QString monthsText(const QList<Period>& months)
{
    QStringList texts;
    for (const Period& m : months)
        texts.append(m.recordText());
    return texts.join(u' ');
}

// Keeps the order of the text. A part that is not a month is dropped without an error, so a
// damaged text gives a shorter list; repeated blanks add nothing.
QList<Period> readMonths(const QString& text)
{
    QList<Period> months;
    for (const QString& part : text.split(u' ', Qt::SkipEmptyParts))
        if (const auto m = Period::fromRecordText(part))
            months.append(*m);
    return months;
}

// `where` is appended straight after the table name, so it is either empty or starts with a blank.
// The hash holds one note per receipt: of two rows with the same clerecette, the one scanned last
// stays. After a failure the hash may hold part of the rows, so the result must be tested first.
bool readNotes(Database& db, const QString& where, const QVariantList& params,
               QHash<qint64, ReceiptNote>* notes, DbError* error)
{
    notes->clear();
    return db.scan(
        QStringLiteral("SELECT clerecette, code, nomlocat, date_paiement, mois_paye "
                       "FROM paiements") +
            where,
        params,
        [notes](const ScanRow& row) {
            ReceiptNote n;
            n.receiptKey = row.integer(0);
            n.tenancy = TenancyKey::of(row.text(1), row.text(2));
            // A missing or unreadable date or month leaves that field empty; the note itself is
            // still returned.
            n.note.paidOn = readDate(row.text(3));
            n.note.paysMonth = Period::fromRecordText(row.text(4));
            notes->insert(n.receiptKey, n);
            return true;
        },
        error);
}

// Shared by the reading of one tenancy and of all. `only` repeats the tenancy test in C++ on the
// rows the SQL lets through, and `where` follows the same rule as in readNotes.
bool readReminders(Database& db, const QString& where, const QVariantList& params,
                   const std::optional<TenancyKey>& only, QList<ReminderSent>* reminders,
                   DbError* error)
{
    reminders->clear();
    const bool ok = db.scan(
        QStringLiteral("SELECT cleunik, code, nomlocat, niveau, date, montant FROM relances") +
            where,
        params,
        [&](const ScanRow& row) {
            ReminderSent r;
            r.key = row.integer(0);
            r.tenancy = TenancyKey::of(row.text(1), row.text(2));
            // With "Dupont" asked for, a row stored as "DUPONT" can come back from the query; it
            // is passed over here, and returning true goes on to the next row.
            if (only && r.tenancy != *only)
                return true; // the query matched without regard to case
            r.level = int(row.integer(3));
            // An unreadable date does not lose the reminder: it gets an invalid QDate, which sorts
            // before every valid date.
            r.date = readDate(row.text(4)).value_or(QDate());
            r.amount = row.integer(5);
            reminders->append(r);
            return true;
        },
        error);
    // Equal dates fall back on the key. Keys 7 and 5 of 2024-03-01 and key 6 of 2024-02-01 come
    // out as 6, 5, 7.
    std::stable_sort(reminders->begin(), reminders->end(),
                     [](const ReminderSent& a, const ReminderSent& b) {
                         return a.date != b.date ? a.date < b.date : a.key < b.key;
                     });
    return ok;
}

} // namespace

bool JoinManagementDatabase(Database& db, DbError* error)
{
    // Its steps checked as for any use, then joined.
    if (!OpenManagementDatabase(error))
        return false;
    // SQLite also looks up unprefixed table names in attached files, which lets the queries here
    // name `paiements` or `relances` directly when `db` is the receipts file.
    return db.attach(kManagementFile, error);
}

RowOutcome SetStandingOrder(Database& db, const TenancyKey& tenancy, bool on, const QDateTime& now)
{
    if (const QString why = tenancyRefusal(tenancy); !why.isEmpty())
        return RowOutcome::refused(why);
    DbError error;
    if (!WriteStandingOrders(db, {{tenancy, on}}, now, &error))
        return RowOutcome::failed(error);
    // WriteStandingOrders hands back no row key, so -1 only accompanies the success and must not
    // be used to find a row.
    return RowOutcome::saved(-1);
}

bool ReadReceiptNotes(Database& db, QHash<qint64, ReceiptNote>* notes, DbError* error)
{
    return readNotes(db, QString(), {}, notes, error);
}

bool ReadReceiptNotes(Database& db, const QString& lotCode, QHash<qint64, ReceiptNote>* notes,
                      DbError* error)
{
    // The code goes through TenancyKey::of to take the trimmed form in which it is stored; the
    // empty name serves only to build the key and is not part of the condition.
    return readNotes(db, QStringLiteral(" WHERE code = ?"), {TenancyKey::of(lotCode, {}).code},
                     notes, error);
}

namespace {

// Shared by SaveReceiptNote and NewReceiptNotes::add, so both ways of storing a note apply the
// same rules. Returns the first reason found, or an empty string when the note can be stored.
QString noteRefusal(const ReceiptNote& note)
{
    if (const QString why = tenancyRefusal(note.tenancy); !why.isEmpty())
        return why;
    // 0 is the default of ReceiptNote, so a note whose receipt has not yet been given its key
    // stops here.
    if (note.receiptKey <= 0)
        return QString::fromUtf8("La recette n'est pas enregistrée");
    const PaymentNote& n = note.note;
    // paidOn can be set and still hold an invalid QDate, for which isoDate would give an empty
    // text; the note is refused instead.
    if (n.paidOn && !n.paidOn->isValid())
        return QString::fromUtf8("La date ou le mois est incorrect");
    if (!n.paidOn && !n.paysMonth)
        return QString::fromUtf8("Ni la date de paiement ni le mois payé ne sont indiqués");
    return QString();
}

// Sets every column on each call, with null for an absent value. Replacing a note that had a date
// by one with only a month therefore erases the old date.
bool setNoteFields(Recordset& rs, const ReceiptNote& note, const QDateTime& now, DbError* error)
{
    const PaymentNote& n = note.note;
    return SetFields(rs,
                     {{"clerecette", note.receiptKey},
                      {"code", note.tenancy.code},
                      {"nomlocat", note.tenancy.name},
                      {"date_paiement", n.paidOn ? QVariant(isoDate(*n.paidOn)) : QVariant()},
                      {"mois_paye", n.paysMonth ? QVariant(n.paysMonth->recordText()) : QVariant()},
                      {"datemaj", StampText(now)}},
                     error);
}

} // namespace

RowOutcome SaveReceiptNote(Database& db, const ReceiptNote& note, const QDateTime& now)
{
    if (const QString why = noteRefusal(note); !why.isEmpty())
        return RowOutcome::refused(why);
    // clerecette alone identifies the note, so no `same` is passed: a row found is edited in
    // place, and saving twice for one receipt leaves one note.
    return storeRow(
        db, kNotes, QStringLiteral("clerecette = ?"), {note.receiptKey}, {},
        [&](Recordset& rs, DbError* error) { return setNoteFields(rs, note, now, error); });
}

bool NewReceiptNotes::open(Database& db, DbError* error)
{
    // add uses m_table without testing it, so it may be called only after this has returned true.
    m_table = db.openTable(kNotes, error);
    return m_table != nullptr;
}

bool NewReceiptNotes::add(const ReceiptNote& note, const QDateTime& now, DbError* error)
{
    // A refusal takes the form of a database error, so the caller has one failure path for both.
    // It is decided before addNew, which leaves the recordset with no pending row.
    if (const QString why = noteRefusal(note); !why.isEmpty()) {
        if (error)
            *error = DbError{why, int(DbErr::Reserved)};
        return false;
    }
    // No search for an existing note is made, which keeps each addition cheap but is right only
    // for receipts without one; SaveReceiptNote is the one that replaces.
    if (!m_table->addNew(error))
        return false;
    // Only the row in progress is cancelled. Notes added earlier stay in the caller's transaction,
    // and the caller decides what becomes of them.
    if (!setNoteFields(*m_table, note, now, error) || !m_table->update(error)) {
        m_table->cancelUpdate();
        return false;
    }
    return true;
}

RowOutcome DeleteReceiptNote(Database& db, qint64 receiptKey)
{
    DbError error;
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return RowOutcome::failed(transaction.beginError());
    auto rs = db.openQuery(QStringLiteral("SELECT * FROM %1 WHERE clerecette = ?").arg(kNotes),
                           {receiptKey}, &error);
    if (!rs)
        return RowOutcome::failed(error);
    // deleteCurrent needs a row under the cursor; a receipt without a note is reported as not
    // found, distinct from an error.
    if (rs->eof())
        return RowOutcome::notFound();
    if (!rs->deleteCurrent(&error))
        return RowOutcome::failed(error);
    // Released before the commit, as in storeRow.
    rs.reset();
    if (!transaction.commit(&error))
        return RowOutcome::failed(error);
    return RowOutcome::saved(receiptKey);
}

// RecordPrintedDocument stores these words and ReadPrintedDocuments compares against them:
// changing "quittance" here would make the documents already stored read back as Recu.
QString ReceiptDocumentName(ReceiptDocument kind)
{
    return kind == ReceiptDocument::Quittance ? QStringLiteral("quittance")
                                              : QString::fromUtf8("reçu");
}

RowOutcome RecordPrintedDocument(Database& db, const PrintedDocument& document)
{
    if (document.receiptKey <= 0)
        return RowOutcome::refused(QString::fromUtf8("La recette n'est pas enregistrée"));
    if (document.months.isEmpty() || !document.date.isValid())
        return RowOutcome::refused(
            QString::fromUtf8("Le document doit indiquer sa date et les mois qu'il couvre"));
    // The empty `select` always appends, so printing the same receipt twice leaves two rows, each
    // with its own key.
    return storeRow(db, kDocuments, {}, {}, {}, [&document](Recordset& rs, DbError* error) {
        return SetFields(rs,
                         {{"clerecette", document.receiptKey},
                          {"nature", ReceiptDocumentName(document.kind)},
                          {"mois", monthsText(document.months)},
                          {"date", isoDate(document.date)}},
                         error);
    });
}

bool ReadPrintedDocuments(Database& db, qint64 receiptKey, QList<PrintedDocument>* documents,
                          DbError* error)
{
    QHash<qint64, QList<PrintedDocument>> byReceipt;
    // A range of one key, so both overloads share the same scan and order. A receipt with no
    // document gives an empty list.
    const bool ok = ReadPrintedDocuments(db, receiptKey, receiptKey, &byReceipt, error);
    *documents = byReceipt.value(receiptKey);
    return ok;
}

// Both bounds are included: 10 to 12 covers receipts 10, 11 and 12, while `first` above `last`
// matches nothing. A receipt without documents has no entry in the hash.
bool ReadPrintedDocuments(Database& db, qint64 first, qint64 last,
                          QHash<qint64, QList<PrintedDocument>>* documents, DbError* error)
{
    documents->clear();
    const bool ok = db.scan(
        QStringLiteral("SELECT cleunik, clerecette, nature, mois, date FROM documents_imprimes "
                       "WHERE clerecette BETWEEN ? AND ?"),
        {first, last},
        [&](const ScanRow& row) {
            PrintedDocument d;
            d.key = row.integer(0);
            d.receiptKey = row.integer(1);
            // Only the exact stored word gives Quittance; any other text, blank included, reads as
            // Recu.
            d.kind = row.text(2) == ReceiptDocumentName(ReceiptDocument::Quittance)
                         ? ReceiptDocument::Quittance
                         : ReceiptDocument::Recu;
            d.months = readMonths(row.text(3));
            d.date = readDate(row.text(4)).value_or(QDate());
            (*documents)[d.receiptKey].append(d);
            return true;
        },
        error);
    // The query asks for no order, so each receipt's list is sorted here by key, also when the
    // scan failed partway.
    for (QList<PrintedDocument>& list : *documents)
        std::sort(list.begin(), list.end(),
                  [](const PrintedDocument& a, const PrintedDocument& b) { return a.key < b.key; });
    return ok;
}

RowOutcome RecordReminder(Database& db, const ReminderSent& reminder)
{
    if (const QString why = tenancyRefusal(reminder.tenancy); !why.isEmpty())
        return RowOutcome::refused(why);
    if (reminder.level < 1 || reminder.level > 3)
        return RowOutcome::refused(QString::fromUtf8("Le niveau de relance va de 1 à 3"));
    if (!reminder.date.isValid())
        return RowOutcome::refused(QString::fromUtf8("La date de la relance est incorrecte"));
    // The amount must fit a signed 32-bit integer: at most 2147483647 cents, or 21 474 836,47
    // euros. Zero is accepted.
    if (reminder.amount < 0 || reminder.amount > std::numeric_limits<qint32>::max())
        return RowOutcome::refused(QString::fromUtf8("Le montant de la relance est incorrect"));
    return storeRow(db, kReminders, {}, {}, {}, [&reminder](Recordset& rs, DbError* error) {
        return SetFields(rs,
                         {{"code", reminder.tenancy.code},
                          {"nomlocat", reminder.tenancy.name},
                          {"niveau", reminder.level},
                          {"date", isoDate(reminder.date)},
                          {"montant", reminder.amount}},
                         error);
    });
}

bool ReadReminders(Database& db, const TenancyKey& tenancy, QList<ReminderSent>* reminders,
                   DbError* error)
{
    // The tenancy is passed twice: as parameters, to limit the rows read, and as `only`, for the
    // exact comparison.
    return readReminders(db, QStringLiteral(" WHERE code = ? AND nomlocat = ?"),
                         {tenancy.code, tenancy.name}, tenancy, reminders, error);
}

bool ReadAllReminders(Database& db, QList<ReminderSent>* reminders, DbError* error)
{
    // With no `only`, each row is kept, and the reminders of different tenancies are interleaved
    // by date, not grouped.
    return readReminders(db, QString(), {}, std::nullopt, reminders, error);
}

} // namespace pv
