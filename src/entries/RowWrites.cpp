#include "entries/RowWrites.h"

#include "base/SaveOutcome.h"
#include "store/EntryDatabases.h"

namespace pv {

RowOutcome RowOutcome::saved(qint64 key)
{
    RowOutcome o;
    o.status = Status::Saved;
    o.key = key;
    return o;
}

RowOutcome RowOutcome::refused(const QString& message)
{
    RowOutcome o;
    o.status = Status::Refused;
    o.message = message;
    return o;
}

RowOutcome RowOutcome::notFound()
{
    RowOutcome o;
    o.status = Status::NotFound;
    o.message = kNotFoundMessage;
    return o;
}

RowOutcome RowOutcome::failed(const DbError& error)
{
    RowOutcome o;
    o.status = Status::Failed;
    o.error = error;
    o.message = WriteFailureReason(error);
    return o;
}

QString WriteFailureReason(const DbError& error)
{
    const QString exclamation = SaveOutcome::fromEngineError(error).exclamationText();
    if (!exclamation.isEmpty())
        return exclamation;
    return DbErrorReason(error);
}

bool SetFields(Recordset& rs, FieldValues values, DbError* error)
{
    for (const auto& [field, value] : values)
        if (!rs.setValue(QLatin1String(field), value, error))
            return false;
    return true;
}

bool SetLotFields(Recordset& rs, const JournalLot& lot, DbError* error)
{
    return SetFields(rs,
                     {{"adr1", lot.address},
                      {"adr2", lot.complement},
                      {"ville", lot.town},
                      {"prop_num", lot.ownerCode},
                      {"prop_nom", lot.ownerName},
                      {"prop_adr1", lot.ownerAddress},
                      {"prop_adr2", lot.ownerComplement},
                      {"prop_ville", lot.ownerTown}},
                     error);
}

std::unique_ptr<Recordset> OpenRowByKey(Database& db, const QString& table, qint64 key,
                                        DbError* error)
{
    auto rs = db.openTable(table, error);
    if (!rs)
        return nullptr;
    rs->setIndex(QStringLiteral("Icleunik"));
    rs->seek(QStringLiteral("="), {key});
    return rs;
}

RowOutcome WriteRow(Database& db, const QString& table, std::optional<qint64> key,
                    const RowRefusal& refusal, const RowFill& fill, const RowFollowUp& then)
{
    DbError error;
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return RowOutcome::failed(transaction.beginError());
    std::unique_ptr<Recordset> rs =
        key ? OpenRowByKey(db, table, *key, &error) : db.openTable(table, &error);
    if (!rs)
        return RowOutcome::failed(error);
    if (key && rs->noMatch())
        return RowOutcome::notFound();
    if (refusal) {
        if (const QString why = refusal(key ? rs.get() : nullptr); !why.isEmpty())
            return RowOutcome::refused(why);
    }
    if (!(key ? rs->edit(&error) : rs->addNew(&error)))
        return RowOutcome::failed(error);
    if (!fill(*rs, &error) || !rs->update(&error)) {
        rs->cancelUpdate();
        return RowOutcome::failed(error);
    }
    const qint64 stored = rs->lastModified();
    if (then && !then(stored, &error))
        return RowOutcome::failed(error);
    if (!transaction.commit(&error))
        return RowOutcome::failed(error);
    return RowOutcome::saved(stored);
}

RowOutcome DeleteRow(Database& db, const QString& table, qint64 key,
                     const std::function<QString(const Recordset& stored)>& refusal)
{
    DbError error;
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return RowOutcome::failed(transaction.beginError());
    auto rs = OpenRowByKey(db, table, key, &error);
    if (!rs)
        return RowOutcome::failed(error);
    if (rs->noMatch())
        return RowOutcome::notFound();
    if (refusal) {
        if (const QString why = refusal(*rs); !why.isEmpty())
            return RowOutcome::refused(why);
    }
    if (!rs->deleteCurrent(&error) || !transaction.commit(&error))
        return RowOutcome::failed(error);
    return RowOutcome::saved(key);
}

} // namespace pv
