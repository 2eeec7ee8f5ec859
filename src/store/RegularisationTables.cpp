#include "store/RegularisationTables.h"

namespace pv {

namespace {

FieldDef text(const char* name, int size)
{
    return {QLatin1String(name), FieldType::Text, size};
}
FieldDef whole(const char* name) // 32-bit
{
    return {QLatin1String(name), FieldType::Long, 0};
}
FieldDef small(const char* name) // 16-bit
{
    return {QLatin1String(name), FieldType::Integer, 0};
}
FieldDef key()
{
    return {QStringLiteral("cleunik"), FieldType::Long, 0, true};
}
IndexDef keyIndex()
{
    return {QStringLiteral("Icleunik"), {QStringLiteral("cleunik")}, true, true, true};
}
IndexDef index(const char* name, QStringList fields, bool unique = false)
{
    return {QLatin1String(name), std::move(fields), false, unique, unique};
}

struct Layout
{
    QString name;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
};

} // namespace

// The yearly regularisation of charges: the distribution keys of each
// residence and their shares per lot, the building charges shared by a key
// into the lots' charges of CHARGES.MDB, and each tenant's regularisation
// applied. Lot codes as the entries store them (four characters), names
// trimmed, amounts in whole cents, dates "AAAA-MM-JJ".
bool CreateRegularisationTables(Database& db, DbError* error)
{
    const QList<Layout> tables = {
        // A key: its residence and name, unique within the residence.
        {QStringLiteral("cles_repartition"),
         {text("residence", 2), text("nom", 30), text("datemaj", 20), key()},
         {keyIndex(), index("icles", {QStringLiteral("residence"), QStringLiteral("nom")}, true)}},
        // The shares of a lot in a key (`clecle`, the key's cleunik).
        {QStringLiteral("tantiemes"),
         {whole("clecle"), text("code", 4), whole("parts"), key()},
         {keyIndex(),
          index("itantiemes", {QStringLiteral("clecle"), QStringLiteral("code")}, true)}},
        // A building's charge shared by a key: what was shared, by which key.
        {QStringLiteral("repartitions"),
         {text("residence", 2), small("annee"), small("mois"), text("libelle", 30),
          whole("montant"), text("nomcle", 30), whole("totalparts"), text("date", 20), key()},
         {keyIndex(),
          index("irepartitions", {QStringLiteral("residence"), QStringLiteral("annee")})}},
        // Each lot's charge it wrote (`clecharge`, the cleunik of `charges`).
        {QStringLiteral("repartitions_lots"),
         {whole("clerepartition"), whole("clecharge"), text("code", 4), whole("parts"),
          whole("montant"), key()},
         {keyIndex(), index("irepartlots", {QStringLiteral("clecharge")}),
          index("irepartlotscode", {QStringLiteral("code")})}},
        // A tenant's regularisation of a lot and year, applied on `date`; the
        // account line written (`clejournal`, 0 for a balance of 0).
        {QStringLiteral("regularisations"),
         {text("code", 4), small("annee"), text("nomlocat", 30), small("jours"), whole("charges"),
          whole("provisions"), whole("solde"), text("date", 10), whole("clejournal"),
          text("datemaj", 20), key()},
         {keyIndex(),
          index("iregularisations",
                {QStringLiteral("code"), QStringLiteral("annee"), QStringLiteral("nomlocat")},
                true)}},
    };
    for (const Layout& t : tables) {
        if (!db.createTable(t.name, t.fields, error))
            return false;
        for (const IndexDef& i : t.indexes)
            if (!db.createIndex(t.name, i, error))
                return false;
    }
    return true;
}

} // namespace pv
