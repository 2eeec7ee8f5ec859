/*
 * Writes rows of the mail tables through recordsets. Adding and changing share setFields and the
 * same course: open, start the edit, set the fields, update, and cancel the pending edit if a step
 * after its start fails. No transaction is opened here, so grouping several calls is up to the
 * caller.
 */
#include "mail/MailStore.h"

namespace pv {

namespace {

bool setFields(Recordset& rs, MailFields values, DbError* error)
{
    for (const auto& [field, value] : values) {
        // An empty text is no value: the engine refuses a text of length 0.
        const bool emptyText = value.typeId() == QMetaType::QString && value.toString().isEmpty();
        if (!rs.setValue(QLatin1String(field), emptyText ? QVariant() : value, error))
            return false;
    }
    return true;
}

} // namespace

qint64 AddMailRow(Database& db, const QString& table, MailFields values, DbError* error)
{
    auto rs = db.openTable(table, error);
    if (!rs || !rs->addNew(error))
        return -1;
    if (!setFields(*rs, values, error) || !rs->update(error)) {
        rs->cancelUpdate();
        return -1;
    }
    return rs->lastModified();
}

bool ChangeMailRow(Database& db, const QString& table, qint64 key, MailFields values,
                   DbError* error)
{
    // The table name goes into the SQL text because a "?" can only stand for a value; the key is
    // bound.
    auto rs =
        db.openQuery(QStringLiteral("SELECT * FROM %1 WHERE cleunik = ?").arg(table), {key}, error);
    if (!rs)
        return false;
    // A query that finds no row succeeds, so the error is set by hand.
    if (rs->eof()) {
        detail::setError(error, dbError(DbErr::NoCurrentRecord));
        return false;
    }
    if (!rs->edit(error))
        return false;
    if (!setFields(*rs, values, error) || !rs->update(error)) {
        rs->cancelUpdate();
        return false;
    }
    return true;
}

bool DeleteMailRows(Database& db, const QString& table, DbError* error)
{
    auto rs = db.openQuery(QStringLiteral("SELECT * FROM %1").arg(table), {}, error);
    if (!rs)
        return false;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        if (!rs->deleteCurrent(error))
            return false;
    // The loop can also end because reading failed, which eof() alone does not tell from the last
    // row.
    return !rs->readFailed(error);
}

} // namespace pv
