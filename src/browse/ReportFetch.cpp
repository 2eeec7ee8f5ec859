/*
 * Turns a table, a selection formula and an order into a source of rows that runs its SELECT
 * afresh on each pass, or puts rows already in memory behind the same interface. The formula, its
 * tables and its fields are checked once, when the source is opened; a pass then opens the
 * database, runs the query and hands the rows to the callback. A callback that returns false ends
 * the pass without making it a failure.
 */
#include "browse/ReportFetch.h"

#include "browse/SelectionFormula.h"
#include "store/Database.h"

#include <algorithm>

namespace pv {

namespace {

// Keeps the query's text and values but no open connection, so a pass neither depends on an
// earlier one nor changes the object.
class DatabaseRows : public ReportRowSource
{
public:
    DatabaseRows(QString dataFile, QString select, QVariantList params)
        : m_dataFile(std::move(dataFile)), m_select(std::move(select)), m_params(std::move(params))
    {
    }

    bool forEach(const std::function<bool(const QVariantMap& row)>& take,
                 QString* error) const override
    {
        DbError dbErr;
        const std::unique_ptr<Database> db = Database::open(m_dataFile, &dbErr);
        const std::unique_ptr<Recordset> rs =
            db ? db->openQuery(m_select, m_params, &dbErr) : nullptr;
        // A database that did not open leaves rs null too, so this one test covers both steps.
        if (!rs) {
            *error = dbErr.text;
            return false;
        }
        const int count = rs->fieldCount();
        // One map for every row, its values replaced in place: the keys are
        // those of the first row, visited in the map's order.
        QVariantMap row;
        for (int i = 0; i < count; ++i)
            row.insert(rs->fieldName(i).toLower(), QVariant());
        // Columns Nom, Lot make the keys lot, nom: positions then holds the place of Lot first,
        // and the row loop walks map and positions side by side without a lookup by name.
        std::vector<int> positions;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            positions.push_back(rs->fieldPosition(it.key()));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            auto position = positions.cbegin();
            // Non-const begin() detaches the map when the callback has kept a copy of it, so
            // writing the next row leaves that copy as it was.
            for (auto it = row.begin(); it != row.end(); ++it)
                it.value() = rs->value(*position++);
            // A stop asked for by the callback counts as success and skips the check for read
            // errors.
            if (!take(row))
                return true;
        }
        // Some rows only: the report and its totals would be false.
        if (rs->readFailed(&dbErr)) {
            *error = dbErr.text;
            return false;
        }
        return true;
    }

private:
    QString m_dataFile;
    QString m_select;
    QVariantList m_params;
};

class RowsInMemory : public ReportRowSource
{
public:
    explicit RowsInMemory(ReportRows rows) : m_rows(std::move(rows)) {}

    bool forEach(const std::function<bool(const QVariantMap& row)>& take, QString*) const override
    {
        for (const QVariantMap& row : m_rows)
            if (!take(row))
                break;
        return true;
    }

private:
    const ReportRows m_rows;
};

} // namespace

// table and orderBy enter the SQL as written, so they must already be valid there; the formula's
// values travel apart, as parameters.
std::shared_ptr<const ReportRowSource> OpenReportRows(const QString& dataFile, const QString& table,
                                                      const QString& formula,
                                                      const QString& orderBy, QString* error)
{
    const SelectionFilter filter = ParseSelectionFormula(formula);
    if (!filter.ok) {
        *error = filter.error;
        return nullptr;
    }
    for (const QString& named : filter.tables) {
        if (named.compare(table, Qt::CaseInsensitive) != 0) {
            *error = QStringLiteral("La sélection porte sur la table %1, l'état lit la table %2")
                         .arg(named, table);
            return nullptr;
        }
    }
    DbError dbErr;
    // Opened for the checks alone and closed on return; a pass opens its own.
    const std::unique_ptr<Database> db = Database::open(dataFile, &dbErr);
    if (!db) {
        *error = dbErr.text;
        return nullptr;
    }
    // SQLite would read an unknown quoted name as a text and select nothing.
    if (!db->hasTable(table)) {
        *error = QStringLiteral("La table %1 n'existe pas dans %2").arg(table, dataFile);
        return nullptr;
    }
    const QList<FieldDef> known = db->fields(table);
    for (const QString& field : filter.fields) {
        const bool found = std::any_of(known.cbegin(), known.cend(), [&](const FieldDef& f) {
            return f.name.compare(field, Qt::CaseInsensitive) == 0;
        });
        if (!found) {
            *error =
                QStringLiteral("La sélection emploie le champ inconnu {%1.%2}").arg(table, field);
            return nullptr;
        }
    }
    QString select = QStringLiteral("SELECT * FROM %1").arg(table);
    if (!filter.where.isEmpty())
        select += QStringLiteral(" WHERE ") + filter.where;
    if (!orderBy.isEmpty())
        select += QStringLiteral(" ORDER BY ") + orderBy;
    return std::make_shared<DatabaseRows>(dataFile, select, filter.params);
}

std::shared_ptr<const ReportRowSource> ReportRowsInMemory(ReportRows rows)
{
    return std::make_shared<RowsInMemory>(std::move(rows));
}

bool FetchReportRows(const QString& dataFile, const QString& table, const QString& formula,
                     const QString& orderBy, ReportRows* rows, QString* error)
{
    rows->clear();
    const auto source = OpenReportRows(dataFile, table, formula, orderBy, error);
    if (!source)
        return false;
    const bool read = source->forEach(
        [&](const QVariantMap& row) {
            rows->append(row);
            return true;
        },
        error);
    // A failure midway leaves the first rows in the list; they are dropped so that the caller
    // cannot take them for the whole.
    if (!read)
        rows->clear();
    return read;
}

} // namespace pv
