/*
 * Creates the tables for the property-income return from a list of layouts built in memory. A loop
 * then makes each table, its key index and its own indexes in that order, and stops at the first
 * failure.
 */
#include "store/ReturnInputTables.h"

namespace pv {

namespace {

FieldDef text(const char* name, int size)
{
    return {QLatin1String(name), FieldType::Text, size};
}
FieldDef whole(const char* name)
{
    return {QLatin1String(name), FieldType::Long, 0};
}
FieldDef small(const char* name)
{
    return {QLatin1String(name), FieldType::Integer, 0};
}
// The name must stay the one keyIndex() refers to, since each table gets both.
FieldDef key()
{
    return {QStringLiteral("cleunik"), FieldType::Long, 0, true};
}

struct Layout
{
    QString table;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
};

IndexDef keyIndex()
{
    return {QStringLiteral("Icleunik"), {QStringLiteral("cleunik")}, true, true, true};
}

} // namespace

bool CreateReturnInputTables(Database& db, DbError* error)
{
    // The leading columns of the tables' own indexes. Adding "bien" gives proprietaire, annee,
    // bien: one row for a property in an owner's year.
    const QStringList ofYear{QStringLiteral("proprietaire"), QStringLiteral("annee")};
    const QList<Layout> layouts{
        {ReturnTable::Loans,
         {text("proprietaire", 2), small("annee"), text("bien", 4), text("preteur", kLenderLength),
          whole("interets"), whole("assurance"), small("rang"), key()},
         {{QStringLiteral("iemprunts"), ofYear}}},
        {ReturnTable::Coownership,
         {text("proprietaire", 2), small("annee"), text("bien", 4), whole("provisions"),
          whole("regularisation"), key()},
         {{QStringLiteral("icopropriete"), ofYear + QStringList{QStringLiteral("bien")}, false,
           true, true}}},
        {ReturnTable::CarryForwards,
         {text("proprietaire", 2), small("annee"), small("origine"), whole("montant"), key()},
         {{QStringLiteral("ideficits"), ofYear + QStringList{QStringLiteral("origine")}, false,
           true, true}}},
        {ReturnTable::CarryForwardYears,
         {text("proprietaire", 2), small("annee"), text("origine_saisie", 20), text("datemaj", 20),
          key()},
         {{QStringLiteral("ideficitsannees"), ofYear, false, true, true}}},
    };
    for (const Layout& l : layouts) {
        // The table must exist before its indexes. On failure the function returns at once with
        // what was already created left in place, so undoing it is up to the caller.
        if (!db.createTable(l.table, l.fields, error) ||
            !db.createIndex(l.table, keyIndex(), error))
            return false;
        for (const IndexDef& index : l.indexes) {
            if (!db.createIndex(l.table, index, error))
                return false;
        }
    }
    return true;
}

} // namespace pv
