/*
 * Turns a report's selection formula into one SQLite query and hands back its records as maps from
 * lower-case field name to value. The formula is parsed and its tables are compared before the
 * database is opened; its fields are then checked against the schema, so a wrong name is told in
 * the user's terms and not as an SQL error. A false return puts a text in error, and rows is then
 * either as the caller left it or empty.
 */
#include "browse/ReportFetch.h"

#include "browse/SelectionFormula.h"
#include "store/Database.h"

#include <algorithm>

namespace pv {

bool FetchReportRows(const QString& dataFile, const QString& table, const QString& formula,
                     const QString& orderBy, ReportRows* rows, QString* error)
{
    const SelectionFilter filter = ParseSelectionFormula(formula);
    if (!filter.ok) {
        *error = filter.error;
        return false;
    }
    // The query reads a single table, so a formula that names another one cannot be answered.
    for (const QString& named : filter.tables) {
        if (named.compare(table, Qt::CaseInsensitive) != 0) {
            *error = QStringLiteral("La sélection porte sur la table %1, l'état lit la table %2")
                         .arg(named, table);
            return false;
        }
    }
    DbError dbErr;
    const std::unique_ptr<Database> db = Database::open(dataFile, &dbErr);
    if (!db) {
        *error = dbErr.text;
        return false;
    }
    // SQLite would read an unknown quoted name as a text and select nothing.
    if (!db->hasTable(table)) {
        *error = QStringLiteral("La table %1 n'existe pas dans %2").arg(table, dataFile);
        return false;
    }
    const QList<FieldDef> known = db->fields(table);
    for (const QString& field : filter.fields) {
        const bool found = std::any_of(known.cbegin(), known.cend(), [&](const FieldDef& f) {
            return f.name.compare(field, Qt::CaseInsensitive) == 0;
        });
        if (!found) {
            *error =
                QStringLiteral("La sélection emploie le champ inconnu {%1.%2}").arg(table, field);
            return false;
        }
    }
    // Values of the formula stay out of this text: they travel in filter.params and are bound by
    // openQuery.
    QString select = QStringLiteral("SELECT * FROM %1").arg(table);
    if (!filter.where.isEmpty())
        select += QStringLiteral(" WHERE ") + filter.where;
    if (!orderBy.isEmpty())
        select += QStringLiteral(" ORDER BY ") + orderBy;
    const std::unique_ptr<Recordset> rs = db->openQuery(select, filter.params, &dbErr);
    if (!rs) {
        *error = dbErr.text;
        return false;
    }
    const int count = rs->fieldCount();
    QStringList names;
    // Keys worked out once for all records: a column declared as Nom is found under "nom".
    for (int i = 0; i < count; ++i)
        names << rs->fieldName(i).toLower();
    rows->clear();
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QVariantMap row;
        for (int i = 0; i < count; ++i)
            row.insert(names[i], rs->value(i));
        rows->append(row);
    }
    // Some rows only: the report and its totals would be false.
    if (rs->readFailed(&dbErr)) {
        rows->clear();
        *error = dbErr.text;
        return false;
    }
    return true;
}

} // namespace pv
