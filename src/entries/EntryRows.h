#pragma once

// What the entry forms of expenses, rental charges and miscellaneous items
// share: the checks made before anything is written, the period and lot of a
// row, the texts of stored values, and the write of one row in a transaction.

#include "base/Money.h"
#include "base/SaveOutcome.h"
#include "entries/JournalLot.h"
#include "entries/RowWrites.h"
#include "store/Database.h"

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <optional>

namespace pv {

// How the save of an entry ended. When a typed text was refused,
// `refusedField` names its column, so that the form can show that field.
struct EntrySaveResult
{
    SaveOutcome outcome;
    QString refusedField;
    qint64 key = -1; // cleunik of the row stored
};

// The lot code (first four characters of the chosen line of the lot list),
// the lot's address lines, town and owner number, and the owner's record.
struct EntryLot
{
    QString code;
    JournalLot lot;
    static EntryLot fromLotLine(const QString& lotLine, const ReferenceSnapshot* refs = nullptr);
};

// A text typed into a field, with the column it goes to.
struct TypedField
{
    const char* column;
    QString text;
};

// A typed amount box and the Money it is read into.
struct TypedAmount
{
    QString text;
    Money* read;
};

// What refuses an entry before anything is written: a year that is not a
// whole number or an amount that is not a number ("Une des valeurs n'est pas
// numérique"), a year outside 1980 to 2100 ("L'année est incorrecte", field
// "annee"), no lot chosen, a typed text that cannot be stored. Nothing when
// the entry can go on; each amount has then been read, once, into its Money.
std::optional<EntrySaveResult> RefuseEntry(const QString& lotLine, const QString& year,
                                           std::initializer_list<TypedAmount> amounts,
                                           std::initializer_list<TypedField> texts);

// An entry that says nothing, every amount 0 and every text the user types
// empty (a second Enter after a save), is refused with a message pointing at
// `amountColumn`. Nothing when the entry says something.
inline const QString kEmptyEntryMessage =
    QString::fromUtf8("L'écriture est vide (montants à 0, aucun texte saisi) : elle n'est pas "
                      "enregistrée.");
std::optional<EntrySaveResult> RefuseEmptyEntry(std::initializer_list<Money> amounts,
                                                std::initializer_list<QString> texts,
                                                const char* amountColumn);

// A date field (`column`) that holds a text must hold a real date
// (JJ/MM/AAAA, its year from 1980 to 2100); `name` says which in the message.
std::optional<EntrySaveResult> RefuseBadDate(const QString& text, const char* column,
                                             const QString& name);

// The month as the number read from it, as text ("05" gives "5").
QString MonthNumberText(const QString& month);
// The engine refuses empty texts: an empty field is stored as one blank.
QString BlankWhenEmpty(const QString& text);
// Whether the amount read differs from the one the modification form loaded
// (however that was written, "12,5" or "12.50"); always for a new entry (none).
bool AmountChanged(Money typed, const std::optional<QString>& loaded);

// The period of a stored row as the forms show it: the year, the month
// (shown "01" and scrolled to 1 when outside 1 to 12) and the lot code.
struct StoredPeriod
{
    QString lotCode;
    QString year;
    QString month;
    int scrollMonth = 1;
    int storedMonth = 0; // as stored, inside 1 to 12 or not
};
// The stored row of `key`, current, with its period; null when there is none
// or the table cannot be read (`error` then set).
std::unique_ptr<Recordset> OpenStoredEntry(Database& db, const QString& table, qint64 key,
                                           StoredPeriod* period, DbError* error);
// A stored number in the comma form of the forms ("12,5"); empty when null.
QString StoredAmountText(const Recordset& rs, const char* field);
// A stored text; empty when null.
QString StoredText(const Recordset& rs, const char* field);

// Stores one row in one transaction: a new row (no `key`) or the row of
// `key`; `fill` sets its fields. `refusal` and `then` as for WriteRow: what
// refuses the row once the stored one is read, and what is written with it
// once it has its key. Nothing is written unless all of it is.
EntrySaveResult WriteEntryRow(Database& db, const QString& table, std::optional<qint64> key,
                              const RowFill& fill, const RowRefusal& refusal = nullptr,
                              const RowFollowUp& then = nullptr);

// Sets the code, address and owner fields of a row from the chosen lot.
bool SetEntryLotFields(Recordset& rs, const EntryLot& lot, DbError* error);

} // namespace pv
