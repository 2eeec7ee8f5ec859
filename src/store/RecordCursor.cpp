/*
 * Moves a cursor over rows, either by stepping SQL statements over one table or by indexing rows
 * held in memory. A table walk can stop at one row and resume later because its place, the sort
 * values plus the rowid, is enough to build a statement that starts just past it. The place lives
 * in the stepping statement until it is noted, so it has to be noted before that statement is
 * closed. Parameter numbers and result columns are laid out from the fields and sort terms, so the
 * SQL builders, the binders and the row readers must all agree on them.
 */
#include "store/RecordCursor.h"

#include <QRegularExpression>

#include <cstring>

namespace pv::detail {

// The place has to be read first, since a reset statement no longer has a current row. The next
// move() then finds no live statement and starts again from the place.
void RecordCursor::letGo()
{
    keepPlace();
    close();
}

namespace {

// Beyond this many names asked for one row, no more places are learnt.
constexpr size_t kLearntNames = 256;

} // namespace

// If one row asked for the fields at positions 1 then 0, the next row's first name is compared
// with field 1 alone, with no hashing. A wrong guess costs only the lookup, and its slot is then
// corrected.
int RecordCursor::positionOf(const QString& name) const
{
    if (nameTurn < nameOrder.size() && lowerNames[nameOrder[nameTurn]] == name)
        return nameOrder[nameTurn++];
    // Callers mostly give the lower-case name already: no conversion then.
    auto it = byLowerName.constFind(name);
    const int at = it != byLowerName.constEnd() ? *it : byLowerName.value(name.toLower(), -1);
    // An unknown name does not take a turn, so the known names after it still line up with their
    // slots.
    if (at >= 0) {
        if (nameTurn < nameOrder.size())
            nameOrder[nameTurn] = at;
        else if (nameTurn < kLearntNames)
            nameOrder.push_back(at);
        ++nameTurn;
    }
    return at;
}

// Compares bytes so that a correct guess builds no QString. A miss goes to the other overload,
// which also corrects the learnt order.
int RecordCursor::positionOf(QLatin1StringView name) const
{
    if (nameTurn < nameOrder.size()) {
        const int at = nameOrder[nameTurn];
        const QByteArray& latin = latinNames[at];
        if (latin.isNull()
                ? lowerNames[at] == name
                : latin.size() == name.size() &&
                      std::memcmp(latin.constData(), name.data(), size_t(name.size())) == 0) {
            ++nameTurn;
            return at;
        }
    }
    return positionOf(QString(name));
}

// The rowid breaks ties in the direction the terms share: "a DESC, b DESC" gives a descending
// rowid, "a DESC, b" an ascending one. With one direction throughout, afterPlace() can use a
// single row comparison.
bool RecordCursor::rowidDescending() const
{
    if (terms.isEmpty())
        return false;
    for (const SortTerm& t : terms)
        if (!t.descending)
            return false;
    return true;
}

// Column 0 is the rowid and the fields start at column 1. Only sort terms that are not plain
// fields add a column, in the order setTerms() numbered them.
QString RecordCursor::selectList() const
{
    QString s = QStringLiteral("SELECT rowid, ") + columns;
    for (int i = 0; i < terms.size(); ++i)
        if (termColumns[i] > fields.size())
            s += QStringLiteral(", ") + term(i);
    return s;
}

// Walking backward flips each direction, the rowid's included. Ending on the rowid makes the order
// total, so rows with equal sort values still have one exact place to resume from.
QString RecordCursor::orderBy(bool backward) const
{
    QStringList parts;
    for (int i = 0; i < terms.size(); ++i)
        parts.append(term(i) +
                     (terms[i].descending != backward ? QStringLiteral(" DESC") : QString()));
    parts.append(rowidDescending() != backward ? QStringLiteral("rowid DESC")
                                               : QStringLiteral("rowid"));
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

// The query's condition is put in parentheses so that an OR inside it cannot escape the AND that
// follows.
QString RecordCursor::whereWith(const QString& condition) const
{
    if (where.isEmpty())
        return condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    if (condition.isEmpty())
        return QStringLiteral(" WHERE (") + where + QLatin1Char(')');
    return QStringLiteral(" WHERE (") + where + QStringLiteral(") AND ") + condition;
}

// The condition is strict, so the row at the place is not met again. Its text depends on which
// sort values are NULL, so it must be built after the place is noted.
QString RecordCursor::afterPlace(bool backward) const
{
    const int n = int(terms.size());
    bool ascending = rowidDescending() == backward;
    bool nulls = false;
    for (int i = 0; i < n; ++i) {
        ascending = ascending && terms[i].descending == backward;
        nulls = nulls || placeSort[i].isNull();
    }
    // With terms a and b and no query parameters this gives ((a), (b), rowid) > (?1, ?2, ?3). A
    // NULL in the place would make that comparison NULL and lose rows, hence the longer form
    // below.
    if (ascending && !nulls) { // one row value, which an index serves
        QStringList left, right;
        for (int i = 0; i < n; ++i) {
            left.append(term(i));
            right.append(mark(i));
        }
        left.append(QStringLiteral("rowid"));
        right.append(mark(n));
        return n == 0 ? QStringLiteral("rowid > ") + mark(0)
                      : QStringLiteral("(%1) > (%2)")
                            .arg(left.join(QStringLiteral(", ")), right.join(QStringLiteral(", ")));
    }
    // One branch per position: all earlier terms equal, this one past the place. For "a DESC, b"
    // going forward from a=5, b=2, rowid 9: a below 5 or NULL; or a is 5 and b above 2; or both
    // equal and rowid above 9.
    QStringList branches;
    QString prefix;
    for (int i = 0; i <= n; ++i) {
        const bool up = i < n ? terms[i].descending == backward : rowidDescending() == backward;
        QString piece;
        if (i == n) {
            // Going up from NULL, every non-NULL value follows. Going down, nothing comes after
            // NULL, so this term gets no branch.
            piece = QStringLiteral("rowid ") + (up ? u'>' : u'<') + QLatin1Char(' ') + mark(n);
        } else if (placeSort[i].isNull()) {
            if (up)
                piece = term(i) + QStringLiteral(" IS NOT NULL");
        } else {
            // Going down, NULLs come last, and a plain "<" would drop them.
            piece = up ? QStringLiteral("%1 > %2").arg(term(i), mark(i))
                       : QStringLiteral("(%1 < %2 OR %1 IS NULL)").arg(term(i), mark(i));
        }
        if (!piece.isEmpty())
            branches.append(QLatin1Char('(') + prefix + piece + QLatin1Char(')'));
        // IS rather than =, so that a NULL sort value equals another NULL.
        if (i < n)
            prefix += QStringLiteral("%1 IS %2 AND ").arg(term(i), mark(i));
    }
    // This OR is already complete. The bound added below excludes no further row, as each branch
    // has the first term at or above its value.
    QString condition = QLatin1Char('(') + branches.join(QStringLiteral(" OR ")) + u')';
    // A lower bound the planner can seek to.
    if (n > 0 && terms[0].descending == backward && !placeSort[0].isNull())
        condition = QStringLiteral("%1 >= %2 AND ").arg(term(0), mark(0)) + condition;
    return condition;
}

// Keyed by the SQL text, which changes with the direction and with NULLs in the place. A failed
// prepare is not kept, so the next call tries again.
sqlite3_stmt* RecordCursor::ownStatement(const QString& sql, DbError* error)
{
    auto it = own.constFind(sql);
    if (it != own.constEnd())
        return *it;
    sqlite3_stmt* s = conn->prepareOwn(sql, error);
    if (s)
        own.insert(sql, s);
    return s;
}

// Stops at paramCount because the numbers after it belong to the place and the pass limit.
void RecordCursor::bindParams(sqlite3_stmt* s) const
{
    for (int i = 0; i < params.size() && i < paramCount; ++i)
        bindValue(s, i + 1, params[i]);
}

// With two query parameters and one term, the sort value is ?3, the rowid ?4 and the pass limit
// ?5. placeSort must hold one value per term, or the rowid lands on the wrong number.
void RecordCursor::bindPlace(sqlite3_stmt* s) const
{
    for (int i = 0; i < int(placeSort.size()); ++i)
        bindRaw(s, paramCount + 1 + i, placeSort[i]);
    sqlite3_bind_int64(s, paramCount + 1 + int(placeSort.size()), placeKey);
}

QString RecordCursor::walkSql(bool backward, bool fromPlace) const
{
    // The unary plus keeps SQLite from using the rowid to find rows for this limit, leaving it
    // free to follow an index that serves the order.
    const int n = int(terms.size());
    // As a range when the walk goes by rowid, as a filter otherwise.
    QString condition =
        (n == 0 ? QStringLiteral("rowid <= ") : QStringLiteral("+rowid <= ")) + mark(n + 1);
    if (fromPlace)
        condition += QStringLiteral(" AND ") + afterPlace(backward);
    return selectList() + QStringLiteral(" FROM ") + from + whereWith(condition) +
           orderBy(backward);
}

// The next startWalk() reads a new limit. Resuming or turning back does not come through here and
// keeps the old one.
void RecordCursor::newPass()
{
    passLimit = -1;
    metInPass.clear();
}

// The condition is a result column instead of a filter, so a row that no longer meets it is still
// found. IS 1 turns a NULL result into 0.
QString RecordCursor::rowSql() const
{
    QString s = selectList();
    if (!where.isEmpty())
        s += QStringLiteral(", ((") + where + QStringLiteral(")) IS 1");
    return s + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE rowid = ") + mark(0);
}

// Leaves the place alone: the caller either notes it or marks it as held by the statement.
void RecordCursor::takeRow(sqlite3_stmt* s)
{
    newNameTurn();
    curKey = sqlite3_column_int64(s, 0);
    const int n = int(fields.size());
    if (curValues.size() != n)
        curValues = QVariantList(n);
    // data() detaches the list, so a copy taken earlier, as in locatePlace(), keeps its values.
    QVariant* values = curValues.data();
    const FieldDef* defs = fields.constData();
    for (int i = 0; i < n; ++i)
        values[i] = readColumn(s, i + 1, defs[i]);
    curMember = true;
    state = State::Row;
    emptyPass = false;
    if (count == 0) // counted before rows came
        count = -1;
}

// The statement must be on a row and have the columns of selectList().
void RecordCursor::takePlace(sqlite3_stmt* s)
{
    placeSort.resize(terms.size());
    for (int i = 0; i < int(terms.size()); ++i)
        placeSort[i] = readRaw(s, termColumns[i]);
    placeKey = sqlite3_column_int64(s, 0);
    placeKnown = true;
}

// A place already noted is not overwritten, because stored() can note one while the statement is
// still open.
void RecordCursor::keepPlace()
{
    if (live && !placeKnown)
        takePlace(live);
}

// Resetting ends the read, while the statement stays in `own` for the next walk. The place is lost
// unless keepPlace() ran before.
void RecordCursor::close()
{
    if (live) {
        sqlite3_reset(live);
        sqlite3_clear_bindings(live);
        live = nullptr;
    }
    conn->removeReader(this);
}

// Closes first because `live` points to one of the statements finalized here.
void RecordCursor::forgetStatements()
{
    close();
    for (sqlite3_stmt* s : std::as_const(own))
        sqlite3_finalize(s);
    own.clear();
}

// `live` is set only once everything is prepared and bound, so after a failure no walk appears to
// be open.
bool RecordCursor::startWalk(bool backward, bool fromPlace)
{
    close();
    sqlite3_stmt* s = ownStatement(walkSql(backward, fromPlace), &readError);
    if (!s)
        return false;
    // Read once per pass. If the highest rowid is 10, a row added later as 11 stays out of this
    // pass; an empty table gives 0.
    if (passLimit < 0) {
        sqlite3_stmt* m =
            conn->prepare(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM ") + from, &readError);
        if (!m)
            return false;
        StatementUse use(m);
        const int rc = sqlite3_step(m);
        if (rc != SQLITE_ROW) {
            readError = conn->lastError(rc);
            return false;
        }
        passLimit = sqlite3_column_int64(m, 0);
    }
    bindParams(s);
    if (fromPlace)
        bindPlace(s);
    // The same number as mark(n + 1) in walkSql(). It is bound even without a place, when the
    // numbers before it go unused.
    sqlite3_bind_int64(s, paramCount + int(terms.size()) + 2, passLimit);
    live = s;
    liveBackward = backward;
    conn->addReader(this);
    return true;
}

// False means the end or an error, and only readError tells them apart.
bool RecordCursor::stepWalk()
{
    while (live) {
        const int rc = sqlite3_step(live);
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE)
                readError = conn->lastError(rc);
            close();
            return false;
        }
        // A row that an edit moved further along the order would otherwise come up a second time.
        const qint64 key = sqlite3_column_int64(live, 0);
        if (!metInPass.isEmpty() && metInPass.contains(key))
            continue;
        takeRow(live);
        // The statement now stands on a new row, so a place noted earlier is out of date.
        placeKnown = false;
        return true;
    }
    return false;
}

// Makes the row current even when it does not meet the condition.
bool RecordCursor::readRow(qint64 key, bool* member, DbError* error)
{
    sqlite3_stmt* s = conn->prepare(rowSql(), error);
    if (!s)
        return false;
    StatementUse use(s);
    bindParams(s);
    sqlite3_bind_int64(s, paramCount + 1, key);
    if (sqlite3_step(s) != SQLITE_ROW)
        return false;
    takeRow(s);
    takePlace(s);
    // Corrects the membership takeRow() assumed. Without a condition rowSql() has no such column,
    // so it must not be read.
    curMember = where.isEmpty() || sqlite3_column_int(s, memberColumn);
    if (member)
        *member = curMember;
    return true;
}

// Puts off the first read until it is needed. As move() settles first, moving forward on an
// untouched cursor ends on the second row.
void RecordCursor::settle()
{
    if (!wantFirst)
        return;
    wantFirst = false;
    toEnd(false);
}

// An empty set ends at Eof in either direction. A failed read ends there too, with its cause in
// readError.
void RecordCursor::toEnd(bool last)
{
    wantFirst = false;
    readError.clear();
    newPass();
    if (source == Source::Loaded) {
        if (rows.empty()) {
            state = State::Eof;
            emptyPass = true;
        } else {
            setLoaded(last ? int(rows.size()) - 1 : 0);
        }
        return;
    }
    if (startWalk(last, false) && stepWalk())
        return;
    state = State::Eof;
    emptyPass = true;
}

// Does nothing when there is no position or the cursor is already past the end in that direction.
// From the opposite end it enters again within the same pass.
void RecordCursor::move(bool backward)
{
    settle();
    if (state == State::None || state == (backward ? State::Bof : State::Eof))
        return;
    if (source == Source::Loaded) {
        // With no rows, next is -1 or 0, both out of range, so the state becomes Bof or Eof.
        const int next = state == (backward ? State::Eof : State::Bof)
                             ? (backward ? int(rows.size()) - 1 : 0)
                             : pos + (backward ? -1 : 1);
        if (next < 0 || next >= int(rows.size()))
            state = backward ? State::Bof : State::Eof;
        else
            setLoaded(next);
        return;
    }
    bool found;
    if (state == (backward ? State::Eof : State::Bof)) {
        found = startWalk(backward, false) && stepWalk();
    } else if (live && liveBackward == backward) {
        found = stepWalk();
    } else {
        // The walk turns back or was let go, so a new statement must start from the place. After a
        // deletion the place must already be noted or still be in the statement, as the row can no
        // longer be read.
        keepPlace();
        if (!placeKnown && !locatePlace()) {
            state = backward ? State::Bof : State::Eof;
            return;
        }
        found = startWalk(backward, true) && stepWalk();
    }
    if (!found)
        state = backward ? State::Bof : State::Eof;
}

bool RecordCursor::locatePlace()
{
    if (state != State::Row)
        return false;
    // readRow() replaces these with what the table holds now; only the place is wanted, so what
    // the cursor showed is put back.
    const QVariantList values = curValues;
    const bool member = curMember;
    if (!readRow(curKey, nullptr))
        return false;
    curValues = values;
    curMember = member;
    return true;
}

void RecordCursor::setLoaded(int at)
{
    newNameTurn();
    pos = at;
    curKey = rows[at].first;
    curValues = rows[at].second;
    state = State::Row;
    emptyPass = false;
}

// move() does nothing from this state until the cursor is positioned again.
void RecordCursor::nowhere()
{
    close();
    wantFirst = false;
    state = State::None;
    placeKnown = false;
}

// Counts what the table holds now, not what the current pass sees. The result is kept and adjusted
// by countChange().
int RecordCursor::rowCount()
{
    if (source == Source::Loaded)
        return int(rows.size());
    if (count < 0) {
        const QString sql = QStringLiteral("SELECT count(*) FROM ") + from + whereWith({});
        sqlite3_stmt* s = conn->prepare(sql, nullptr);
        if (!s)
            return 0;
        StatementUse use(s);
        bindParams(s);
        count = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    }
    return count;
}

// An unknown count stays unknown, and rowCount() will ask for it when needed.
void RecordCursor::countChange(int delta)
{
    if (count >= 0)
        count = std::max(0, count + delta);
}

// Keys are the row numbers from 0, standing in for rowids. The fields must be set beforehand.
bool RecordCursor::load(DbError* error)
{
    rows.clear();
    sqlite3_stmt* s = conn->prepareOwn(loadSql, error);
    if (!s)
        return false;
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(s, sqlite3_finalize);
    bindParams(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        QVariantList values;
        values.reserve(fields.size());
        // Fields start at column 0 here, as this query has no leading rowid.
        for (int i = 0; i < fields.size(); ++i)
            values.append(readColumn(s, i, fields[i]));
        rows.emplace_back(qint64(rows.size()), std::move(values));
    }
    // Rows read before an error are dropped, so a partial result never passes for the whole.
    if (rc != SQLITE_DONE) {
        setError(error, conn->lastError(rc));
        rows.clear();
        return false;
    }
    return true;
}

// Learnt positions are cleared because they index the old fields.
void RecordCursor::setFields(const QList<FieldDef>& f)
{
    fields = f;
    byLowerName.clear();
    lowerNames.clear();
    latinNames.clear();
    nameOrder.clear();
    nameTurn = 0;
    autoField = -1;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].autoIncrement)
            autoField = i;
        const QString lower = fields[i].name.toLower();
        const QByteArray latin = lower.toLatin1();
        lowerNames.append(lower);
        // toLatin1() replaces characters it cannot hold, so a name such as "œuf" does not survive
        // the round trip and gets a null entry.
        latinNames.append(QString::fromLatin1(latin) == lower ? latin : QByteArray());
        byLowerName.insert(lower, i);
    }
    setTerms(terms); // their columns follow the fields
}

// With fields a, b, c and terms b, upper(a), a || c, the columns are 2, 4 and 5, and the condition
// is column 6. A place noted under the old order is not converted.
void RecordCursor::setTerms(const QList<SortTerm>& t)
{
    static const QRegularExpression name(
        QStringLiteral("^(?:\"((?:[^\"]|\"\")+)\"|([A-Za-z_]\\w*))$"));
    terms = t;
    termColumns.clear();
    int added = 0;
    for (const SortTerm& term : std::as_const(terms)) {
        const auto m = name.match(term.expression);
        int column = -1;
        if (m.hasMatch()) {
            const QString field =
                m.captured(1).isEmpty()
                    ? m.captured(2)
                    : m.captured(1).replace(QLatin1String("\"\""), QLatin1String("\""));
            for (int i = 0; i < fields.size() && column < 0; ++i)
                if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
                    column = i + 1;
        }
        termColumns.append(column > 0 ? column : int(fields.size()) + 1 + added++);
    }
    memberColumn = int(fields.size()) + 1 + added;
}

// For an edited row the walk goes on from where the row was. If a goes from 5 to 50 and the place
// was noted, the next row is the one after 5, and this row is skipped when the walk reaches 50.
void RecordCursor::stored(qint64 key, bool added, const QVariantList& values)
{
    newNameTurn();
    // An added row was not in the count, and an edited one was only if it met the condition.
    const bool wasMember = added ? false : curMember;
    wantFirst = false;
    lastModified = key;
    bool member = true;
    bool moved = added || key != curKey;
    if (source == Source::Walk) {
        if (added) {
            close();
            placeKnown = false;
        }
        // Its place in the order (and whether it meets the condition) is read again.
        if (!terms.isEmpty() || !where.isEmpty()) {
            const std::vector<RawValue> before = placeSort;
            const bool knew = placeKnown;
            const qint64 beforeKey = placeKey;
            bool found = false;
            sqlite3_stmt* q = conn->prepare(rowSql(), nullptr);
            if (q) {
                StatementUse use(q);
                bindParams(q);
                sqlite3_bind_int64(q, paramCount + 1, key);
                if (sqlite3_step(q) == SQLITE_ROW) {
                    found = true;
                    std::vector<RawValue> now(terms.size());
                    for (int i = 0; i < int(terms.size()); ++i)
                        now[i] = readRaw(q, termColumns[i]);
                    if (!where.isEmpty())
                        member = sqlite3_column_int(q, memberColumn) != 0;
                    // An added row, or one whose place was not noted, takes the place just read.
                    if (added || !knew) {
                        placeSort = now;
                        placeKey = key;
                        placeKnown = true;
                    } else {
                        moved = moved || now != before;
                        placeSort = before;
                        placeKey = beforeKey;
                    }
                }
            }
            // The new row could not be read back. NULLs still give placeSort one entry per term,
            // as afterPlace() and bindPlace() need.
            if (!found && added) {
                placeSort.assign(terms.size(), RawValue());
                placeKey = key;
                placeKnown = true;
            }
        } else if (added) {
            placeSort.clear();
            placeKey = key;
            placeKnown = true;
        }
        if (moved && passLimit >= 0 && member)
            metInPass.insert(key);
        // An edit that stops meeting the condition gives -1, a new row that meets it +1, and no
        // change of membership 0.
        countChange(int(member) - int(wasMember));
    }
    curKey = key;
    curValues = values;
    curMember = member;
    state = State::Row;
    emptyPass = false;
}

// A row outside the condition was not counted, so removing it leaves the count alone.
void RecordCursor::deleted()
{
    if (curMember)
        countChange(-1);
    state = State::Deleted; // the walk goes on from its place
}

} // namespace pv::detail
