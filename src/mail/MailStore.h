#pragma once

// What the stores of the mail subsystem share: rows added and deleted in
// GESTION.MDB, an empty text kept as no value (the engine refuses an empty
// text); the stamp of a write is GESTION.MDB's own (StampText).

#include "store/Database.h"
#include "store/ManagementDatabase.h" // StampText

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace pv {

using MailFields = std::initializer_list<std::pair<const char*, QVariant>>;
// Adds one row to `table`; its key, or -1 with the engine's error.
qint64 AddMailRow(Database& db, const QString& table, MailFields values, DbError* error);
// Changes the fields of the row of `key`; false when it is gone
// (DbErr::NoCurrentRecord) or on an engine error.
bool ChangeMailRow(Database& db, const QString& table, qint64 key, MailFields values,
                   DbError* error);
// Every row of `table`.
bool DeleteMailRows(Database& db, const QString& table, DbError* error);

} // namespace pv
