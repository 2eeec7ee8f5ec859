#pragma once

// What every writer of rows shares, the entry forms and the rent cycle alike:
// the outcome of writing one row, the French reason of an engine refusal, the
// setting of fields by name, and the write or deletion of one row in a
// transaction.

#include "entries/JournalLot.h"
#include "store/Database.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace pv {

struct RowOutcome
{
    enum class Status {
        Saved,
        Refused,  // `message`: why the row cannot be written; nothing written
        NotFound, // the row is gone: "Enregistrement non concordant"
        Failed,   // engine error in `error`; nothing written
    };
    Status status = Status::Failed;
    QString message;
    DbError error;
    qint64 key = -1; // the row written or deleted

    static RowOutcome saved(qint64 key);
    static RowOutcome refused(const QString& message);
    static RowOutcome notFound();
    static RowOutcome failed(const DbError& error);
};

// Why the engine refused a write, in French: the entry forms' answer when
// there is one ("Une des valeurs n'est pas numérique"), else the reason of the
// file or the engine's text.
QString WriteFailureReason(const DbError& error);

using FieldValues = std::initializer_list<std::pair<const char*, QVariant>>;
// Sets each field of the record set's buffer; stops at the first refusal.
bool SetFields(Recordset& rs, FieldValues values, DbError* error);
// The lot's address lines and town, its owner number and the owner's record.
bool SetLotFields(Recordset& rs, const JournalLot& lot, DbError* error);

// Stores one row of `table` in a transaction: a new row (no `key`) or the
// row of `key`. `refusal`, when given, sees the stored row (null for a new
// one) and refuses with a text; `fill` sets the fields; `then`, when given,
// writes what goes with the row once it has its key (cleunik), in the same
// transaction.
using RowRefusal = std::function<QString(const Recordset* stored)>;
using RowFill = std::function<bool(Recordset& rs, DbError* error)>;
using RowFollowUp = std::function<bool(qint64 key, DbError* error)>;
RowOutcome WriteRow(Database& db, const QString& table, std::optional<qint64> key,
                    const RowRefusal& refusal, const RowFill& fill,
                    const RowFollowUp& then = nullptr);
// Deletes the row of `key` in a transaction, unless `refusal` refuses it.
RowOutcome DeleteRow(Database& db, const QString& table, qint64 key,
                     const std::function<QString(const Recordset& stored)>& refusal);

// A table record set on `table` whose row of `key` (cleunik) is current, or
// noMatch() when there is none; null on an engine error.
std::unique_ptr<Recordset> OpenRowByKey(Database& db, const QString& table, qint64 key,
                                        DbError* error);

} // namespace pv
