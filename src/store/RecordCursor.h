#pragma once

// Internal to the adapter: the state of a record set and how it walks its
// rows. Rows of one table are read through statements that start from the
// first or last row or from the place of the current row in the order, so
// that a walk can stop anywhere (to let a writer in, or to turn back) and take
// up again from where it was.

#include "store/DatabaseConnection.h"
#include "store/SqlDialect.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <memory>
#include <utility>
#include <vector>

namespace pv::detail {

struct RecordCursor final : Reader
{
    enum class State { None, Bof, Row, Deleted, Eof };
    enum class Mode { None, Add, Edit };
    enum class Source {
        Walk,  // rows of one table read through statements as the cursor moves
        Loaded // any other SELECT, read whole at opening (read-only)
    };

    explicit RecordCursor(std::shared_ptr<Connection> c) : conn(std::move(c)) {}
    ~RecordCursor() override { forgetStatements(); }

    std::shared_ptr<Connection> conn;
    Source source = Source::Walk;

    // What the rows are.
    QString table;   // base table (updatable) or empty
    QString from;    // quoted table the rows are read from
    QString columns; // "*" or the listed columns
    QString where;   // condition of the query, empty when none
    QVariantList params;
    int paramCount = 0;    // parameters the condition uses
    QList<SortTerm> terms; // the query's order, or the current index
    // Statement column of each sort value: the field's own when the term
    // names one, else one added after the fields.
    QList<int> termColumns;
    int memberColumn = 0; // where rowSql() says whether the row meets the condition
    bool isTable = false;
    QList<FieldDef> fields;
    QHash<QString, int> byLowerName;
    QList<QString> lowerNames;    // by position
    QList<QByteArray> latinNames; // the same in Latin-1, null for a name that has none
    // A writer sets (and a reader reads) the same fields in the same order
    // row after row: the positions found, in the order asked since the row
    // began, are where the next names are looked for first.
    mutable std::vector<int> nameOrder;
    mutable size_t nameTurn = 0;
    void newNameTurn() const { nameTurn = 0; }
    QList<IndexDef> indexes;
    int index = -1;
    int autoField = -1;

    // Where the cursor is.
    State state = State::Bof;
    bool wantFirst = true;  // position on the first row at the first access
    bool emptyPass = false; // the last look for a first or last row found none
    qint64 curKey = -1;
    QVariantList curValues;
    bool curMember = true; // the current row meets the condition
    // The place of the current (or just deleted) row in the order, when not
    // held by the stepping statement.
    bool placeKnown = false;
    qint64 placeKey = -1;
    std::vector<RawValue> placeSort;
    sqlite3_stmt* live = nullptr; // stepping on the current row
    bool liveBackward = false;
    // A pass (from the first or last row, or a seek) sees the rows there
    // when it began: up to that rowid, less those this record set added or
    // moved in the order meanwhile.
    qint64 passLimit = -1; // -1: no pass yet
    QSet<qint64> metInPass;
    int count = -1;
    bool noMatch = false;

    // Loaded source.
    QString loadSql;
    std::vector<std::pair<qint64, QVariantList>> rows;
    int pos = -1;

    // Edit buffer.
    Mode mode = Mode::None;
    QVariantList buffer;
    QByteArray assigned; // one byte per field: set in the buffer
    DbError pendingError;
    qint64 lastModified = -1;
    // Why the last walk ended before the end of the set (a damaged page, a
    // disk error, a lock held too long); clear when it reached the end.
    DbError readError;

    QHash<QString, sqlite3_stmt*> own;                // this record set's statements
    QHash<QByteArray, sqlite3_stmt*> writeStatements; // owned by the connection
    QByteArray shapeKey; // of the write being stored, kept for its capacity
    BindRoom bindRoom;   // texts of the write being stored

    void letGo() override;

    // Position of a field name without regard to case, -1 when unknown.
    int positionOf(const QString& name) const;
    int positionOf(QLatin1StringView name) const;

    // --- Statements --------------------------------------------------------

    QString term(int i) const { return QLatin1Char('(') + terms[i].expression + QLatin1Char(')'); }
    bool rowidDescending() const;
    QString selectList() const;
    QString orderBy(bool backward) const;
    QString whereWith(const QString& condition) const;
    QString mark(int i) const { return QStringLiteral("?%1").arg(paramCount + 1 + i); }

    // Rows after the place in the walking direction. The sort values sit at
    // marks 0..n-1, the rowid at mark n (and the pass limit at n + 1). NULL
    // sorts first.
    QString afterPlace(bool backward) const;

    sqlite3_stmt* ownStatement(const QString& sql, DbError* error);

    void bindParams(sqlite3_stmt* s) const;
    void bindPlace(sqlite3_stmt* s) const;

    QString walkSql(bool backward, bool fromPlace) const;
    void newPass();

    // "SELECT rowid, columns, sort terms[, condition] FROM t WHERE rowid = ?"
    QString rowSql() const;

    // --- Reading rows ------------------------------------------------------

    void takeRow(sqlite3_stmt* s);
    void takePlace(sqlite3_stmt* s);
    // The stepping statement holds the place: note it before it goes.
    void keepPlace();
    void close();
    void forgetStatements();

    // Starts a walk from the first (last) row or from the place.
    bool startWalk(bool backward, bool fromPlace);
    // Next row of the walk; false at its end (the statement is then closed).
    bool stepWalk();

    // Reads one row by key: false when it is not there. `member` says
    // whether it meets the condition.
    bool readRow(qint64 key, bool* member, DbError* error = nullptr);

    // --- Moving ------------------------------------------------------------

    void settle();

    // First (or last) row: a new pass.
    void toEnd(bool last);

    void move(bool backward);

    // The place of the current row, read again (after the order changed).
    bool locatePlace();

    void setLoaded(int at);

    void nowhere();

    // Nothing to be found: the last look found no row, or every row is deleted.
    bool knownEmpty() const { return emptyPass || (state == State::Deleted && count == 0); }

    int rowCount();
    void countChange(int delta);

    bool load(DbError* error);

    void setFields(const QList<FieldDef>& f);
    void setTerms(const QList<SortTerm>& t);

    // --- After a change through the record set ----------------------------

    // The row just stored (added or edited) becomes current; its place,
    // whether it meets the condition and the count are brought up to date.
    void stored(qint64 key, bool added, const QVariantList& values);
    void deleted();
};

} // namespace pv::detail
