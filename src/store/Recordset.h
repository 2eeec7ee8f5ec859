#pragma once

// Record sets of the database adapter (opened by Database::openTable and
// Database::openQuery).

#include "store/DatabaseTypes.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace pv {

namespace detail {
struct Connection;
struct RecordCursor;
} // namespace detail

// A cursor over the rows of a table or a query: it reads the rows it visits,
// one statement stepping while the caller moves on, and holds no lock between
// calls once another connection needs to write. A seek reads one row, a
// delete deletes one row. Rows other connections add or change meanwhile are
// seen when the cursor reaches them; in one pass from the first or the last
// row, a row this record set added or moved in the order is not met again.
class Recordset
{
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isUpdatable() const;
    QString tableName() const; // base table; empty for a read-only query

    // Table record sets: current index (names without regard to case) and seek.
    bool setIndex(const QString& indexName);
    QString index() const;
    // op is "=", ">=", ">", "<=" or "<"; one key per index field, in index
    // field order (fewer keys compare a leading part). The match becomes
    // current; returns !noMatch().
    bool seek(const QString& op, const QVariantList& keys);
    bool noMatch() const;

    bool eof() const;
    bool bof() const;
    // True when the walk since the last moveFirst/moveLast stopped on a read
    // error instead of the end of the set: the rows seen are not all of them.
    bool readFailed(DbError* error = nullptr) const;
    bool hasCurrent() const;
    // Exact: counted when first asked (or after requery), then kept up to
    // date with the changes made through this record set.
    int recordCount() const;
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    // Bookmarks are row keys.
    qint64 currentKey() const;   // rowid (= cleunik when the table has one), -1 when none
    qint64 lastModified() const; // key of the row last stored
    bool moveToKey(qint64 key);  // false (no current record) when the key is not in the set

    int fieldCount() const;
    QString fieldName(int position) const;
    // -1 when unknown; without regard to case. Names asked in the same order
    // row after row (the usual writer) are found without a lookup.
    int fieldPosition(const QString& name) const;
    int fieldPosition(QLatin1StringView name) const;
    FieldDef field(int position) const;
    // Current row (or the edit buffer during addNew/edit). Null when there is none.
    QVariant value(const QString& field) const;
    QVariant value(QLatin1StringView field) const;
    QVariant value(int position) const;

    bool addNew(DbError* error = nullptr);
    bool edit(DbError* error = nullptr);
    bool isEditing() const;
    // Converts to the field's type; a refused value also makes update() fail.
    bool setValue(const QString& field, const QVariant& v, DbError* error = nullptr);
    bool setValue(QLatin1StringView field, const QVariant& v, DbError* error = nullptr);
    bool setValue(int position, const QVariant& v, DbError* error = nullptr);
    // Stores the buffer; the stored row becomes current and lastModified().
    bool update(DbError* error = nullptr);
    void cancelUpdate();
    bool deleteCurrent(DbError* error = nullptr); // then no current record until a move
    bool requery(DbError* error = nullptr);
    std::unique_ptr<Recordset> clone() const; // same rows, no current record

private:
    friend class Database;
    static std::unique_ptr<Recordset> forTable(const std::shared_ptr<detail::Connection>& conn,
                                               const QString& table, DbError* error);
    static std::unique_ptr<Recordset> forQuery(const std::shared_ptr<detail::Connection>& conn,
                                               const QString& select, const QVariantList& params,
                                               DbError* error);
    explicit Recordset(std::unique_ptr<detail::RecordCursor> cursor);
    std::unique_ptr<detail::RecordCursor> d;
};

} // namespace pv
