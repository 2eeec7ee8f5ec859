/*
 * Holds the layout of the entry databases, and creates, checks and upgrades the files against it.
 * Each field and index carries the step that brought it, so the layout at a step is everything
 * whose step number is not above it. CreateEntryDatabase() makes only the base part of a file's
 * first table; reconcileTable() later adds what is lacking, in one transaction per file.
 * CheckEntryDatabases() therefore has to be followed by BringAllToCurrentLayout() before the files
 * it created have all their tables and fields.
 */
#include "store/EntryDatabases.h"

#include "store/DataDir.h"
#include "store/DiskFiles.h"
#include "store/EntryKinds.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <vector>

namespace pv {

namespace {

// Step numbers: 0 = created with the file, then the upgrade steps in order.
enum Step { Base = 0, V231, V232, V250, V260, V263, V264, StepCount };

// Indexed by Step, so both lists must keep the same order. Base is not an upgrade, which is why
// the loops over the labels start at V231.
const char* const kStepLabels[StepCount] = {"",
                                            "Version 2.31",
                                            "Version 2.32",
                                            "Version 2.50",
                                            "Version 2.60",
                                            "Version 2.63",
                                            "Version 2.64"};

// One field of a table and the step that added it. The size counts for text fields only; the
// others carry 0.
struct LayoutField
{
    const char* name;
    FieldType type;
    int size;
    int step;
    bool autoIncrement = false;
};

// One index and the step that added it. A primary one is also made unique and required (see
// indexesUpTo()).
struct LayoutIndex
{
    const char* name;
    QStringList fields;
    int step;
    bool primary = false;
};

// A table in its final state. The order of the fields is part of the layout, since
// reconcileTable() compares positions. Steps never decrease along the list, so the layout of one
// step is the beginning of the next one's; a new field belongs at the end, under a new step.
struct LayoutTable
{
    const char* name;
    std::vector<LayoutField> fields;
    std::vector<LayoutIndex> indexes;
};

LayoutField text(const char* name, int size, int step)
{
    return {name, FieldType::Text, size, step};
}
LayoutField integer(const char* name, int step)
{
    return {name, FieldType::Integer, 0, step};
}
LayoutField single(const char* name, int step)
{
    return {name, FieldType::Single, 0, step};
}
// The automatic key of a table. It goes with keyIndex(), which makes it the primary key, and both
// must be given the same step.
LayoutField key(int step)
{
    return {"cleunik", FieldType::Long, 0, step, true};
}
LayoutIndex keyIndex(int step)
{
    return {"Icleunik", {QStringLiteral("cleunik")}, step, true};
}
// The index on the three fields that period() puts first. It is not primary, so several entries
// may share a lot, year and month.
LayoutIndex periodIndex(const char* name, int step)
{
    return {name, {QStringLiteral("code"), QStringLiteral("annee"), QStringLiteral("mois")}, step};
}

// Owner of the lot, appended by step 2.60 to the entry tables.
void appendOwner(std::vector<LayoutField>& fields, int step)
{
    fields.push_back(text("prop_num", 2, step));
    for (const char* name : {"prop_adr1", "prop_adr2", "prop_ville", "prop_nom"})
        fields.push_back(text(name, 30, step));
}

void appendLotAddress(std::vector<LayoutField>& fields, int step)
{
    for (const char* name : {"adr1", "adr2", "ville"})
        fields.push_back(text(name, 30, step));
}

std::vector<LayoutField> period(int step)
{
    return {text("code", 4, step), integer("annee", step), integer("mois", step)};
}

// Built on the first call and never changed afterwards, so the pointers and references that
// tableLayout() hands out stay valid until the program ends.
const std::vector<LayoutTable>& layouts()
{
    static const std::vector<LayoutTable> tables = [] {
        std::vector<LayoutTable> t;

        LayoutTable recettes{
            "recettes", period(Base), {periodIndex("recettes", Base), keyIndex(V231)}};
        for (const char* f : {"loyer", "droit_bail", "prov_charges", "divers", "honoraires", "tva"})
            recettes.fields.push_back(single(f, Base));
        recettes.fields.push_back(text("comment", 30, Base));
        appendLotAddress(recettes.fields, Base);
        recettes.fields.push_back(text("occupant", 30, Base));
        // The key comes after the base fields and not first, because files made before this step
        // had it appended behind the fields they already held.
        recettes.fields.push_back(key(V231));
        appendOwner(recettes.fields, V260);
        t.push_back(recettes);

        LayoutTable depenses{
            "depenses", period(Base), {periodIndex("depenses", Base), keyIndex(V231)}};
        depenses.fields.push_back(text("comment", 30, Base));
        depenses.fields.push_back(text("paiement", 30, Base));
        depenses.fields.push_back(text("reference", 10, Base));
        depenses.fields.push_back(single("montant", Base));
        depenses.fields.push_back(single("tva", Base));
        depenses.fields.push_back(text("datefact", 10, Base));
        depenses.fields.push_back({"deductible", FieldType::Boolean, 0, Base});
        for (const char* f : {"pnom", "padr1", "padr2", "pville"})
            depenses.fields.push_back(text(f, 30, Base));
        appendLotAddress(depenses.fields, Base);
        depenses.fields.push_back(key(V231));
        depenses.fields.push_back(text("comment2", 30, V232));
        depenses.fields.push_back(text("factnum", 20, V232));
        appendOwner(depenses.fields, V260);
        t.push_back(depenses);

        LayoutTable divers{"divers", period(Base), {periodIndex("divers", Base), keyIndex(V231)}};
        divers.fields.push_back(text("libelle", 60, Base));
        divers.fields.push_back(single("montant", Base));
        divers.fields.push_back(text("comment", 30, Base));
        appendLotAddress(divers.fields, Base);
        divers.fields.push_back({"recette", FieldType::Boolean, 0, Base});
        divers.fields.push_back(key(V231));
        appendOwner(divers.fields, V260);
        t.push_back(divers);

        LayoutTable charges{
            "charges", period(Base), {periodIndex("charges", Base), keyIndex(V231)}};
        charges.fields.push_back(text("libelle", 30, Base));
        charges.fields.push_back(single("montant", Base));
        charges.fields.push_back(text("comment", 30, Base));
        appendLotAddress(charges.fields, Base);
        charges.fields.push_back(text("occupant", 30, Base));
        charges.fields.push_back(key(V231));
        appendOwner(charges.fields, V260);
        t.push_back(charges);

        LayoutTable appel{
            "appel",
            {text("code", 4, V250), text("nomlocat", 30, V250), text("date_appli", 10, V250)},
            {keyIndex(V250)}};
        for (const char* f : {"appel_loyer", "appel_db", "appel_prov", "appel_divers"})
            appel.fields.push_back(single(f, V250));
        appel.fields.push_back(text("datemaj", 20, V250));
        appel.fields.push_back(key(V250));
        appel.fields.push_back(text("appel_mois", 2, V250));
        appel.fields.push_back(text("appel_an", 4, V250));
        t.push_back(appel);

        t.push_back(
            {"histoappel",
             {text("ha_mois", 2, V250), text("ha_an", 4, V250), text("ha_date", 20, V250),
              key(V250)},
             {keyIndex(V250),
              {"ihistoappel", {QStringLiteral("ha_an"), QStringLiteral("ha_mois")}, V250}}});

        // Starts without indexes; the full list is assigned below, once the fields are in place.
        LayoutTable journal{"journal", period(V250), {}};
        journal.fields.push_back(text("nomlocat", 30, V250));
        journal.fields.push_back(text("type1", 1, V250));
        journal.fields.push_back(text("type2", 1, V250));
        journal.fields.push_back(text("libelle", 60, V250));
        journal.fields.push_back(single("appel", V250));
        journal.fields.push_back(single("encaissement", V250));
        // The matching number: 16 bits in older files, which the layout
        // check widens (see widens()).
        journal.fields.push_back({"pointage", FieldType::Long, 0, V250});
        journal.fields.push_back({"clerecette", FieldType::Long, 0, V250});
        journal.fields.push_back(key(V250));
        journal.fields.push_back(text("date", 20, V250));
        appendLotAddress(journal.fields, V250);
        // This table came with step 2.50 and has the owner fields from its start, so they carry
        // V250 here and not V260 as in the older tables.
        appendOwner(journal.fields, V250);
        journal.indexes = {
            keyIndex(V250),
            {"iclerecette", {QStringLiteral("clerecette")}, V250},
            {"ijournal",
             {QStringLiteral("code"), QStringLiteral("annee"), QStringLiteral("mois"),
              QStringLiteral("nomlocat"), QStringLiteral("type1"), QStringLiteral("type2")},
             V250}};
        t.push_back(journal);

        t.push_back({"histopaie",
                     {text("hp_mois", 2, V263), text("hp_an", 4, V263), text("hp_date", 20, V263),
                      key(V263)},
                     {keyIndex(V263),
                      {"ihistopaie", {QStringLiteral("hp_an"), QStringLiteral("hp_mois")}, V263}}});

        LayoutTable reddition{
            "reddition", period(V264), {keyIndex(V264), periodIndex("reddition", V264)}};
        reddition.fields.push_back(text("libelle", 30, V264));
        reddition.fields.push_back(single("prov_charges", V264));
        reddition.fields.push_back(single("montant", V264));
        reddition.fields.push_back(text("comment", 30, V264));
        appendLotAddress(reddition.fields, V264);
        reddition.fields.push_back(text("occupant", 30, V264));
        reddition.fields.push_back(key(V264));
        t.push_back(reddition);
        return t;
    }();
    return tables;
}

// One database file and the tables it must hold. The first is the table CreateEntryDatabase()
// makes; the others come with the upgrade steps.
struct FileLayout
{
    QString file;
    QStringList tables;
};

// In the order the upgrade steps visit them: the live files, then the
// archives. Each holds the table of its kind; the live receipts file the rent
// cycle's and the charge statement's too.
const std::vector<FileLayout>& files()
{
    static const std::vector<FileLayout> f = [] {
        std::vector<FileLayout> layouts;
        // The archive flag is the outer loop, which puts the live files of all kinds before the
        // first archive.
        for (const bool archive : {false, true})
            for (const EntryKind kind : kEntryKinds) {
                FileLayout l{archive ? ArchiveDatabaseOf(kind) : LiveDatabaseOf(kind),
                             {EntryTableName(kind).toLower()}};
                if (!archive && kind == EntryKind::Receipts)
                    l.tables << QStringLiteral("appel") << QStringLiteral("histoappel")
                             << QStringLiteral("journal") << QStringLiteral("histopaie")
                             << QStringLiteral("reddition");
                layouts.push_back(l);
            }
        return layouts;
    }();
    return f;
}

// The layout of a file named without its folder, whatever the case; null for a name that is not an
// entry database, which callers must test.
const FileLayout* fileLayout(const QString& bareName)
{
    for (const FileLayout& f : files())
        if (bareName.compare(f.file, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Null for an unknown table. The callers that walk FileLayout::tables use the result without a
// test, so a table named in files() must also have its entry in layouts().
const LayoutTable* tableLayout(const QString& name)
{
    for (const LayoutTable& t : layouts())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The fields a table has once `step` is done, in layout order. For "depenses" that is 17 fields at
// Base, 18 with the key of V231, 20 with the two texts of V232 and 25 with the owner of V260.
QList<FieldDef> fieldsUpTo(const LayoutTable& t, int step)
{
    QList<FieldDef> out;
    for (const LayoutField& f : t.fields)
        if (f.step <= step)
            out.append({QLatin1String(f.name), f.type, f.size, f.autoIncrement});
    return out;
}

QList<IndexDef> indexesUpTo(const LayoutTable& t, int step)
{
    QList<IndexDef> out;
    // `primary` fills three flags in a row: primary, unique and required. The other indexes accept
    // duplicates and nulls.
    for (const LayoutIndex& i : t.indexes)
        if (i.step <= step)
            out.append({QLatin1String(i.name), i.fields, i.primary, i.primary, i.primary});
    return out;
}

// SQLite ignores case in the names of tables, fields and indexes, so a file that holds "CODE" does
// have our "code".
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasIndex(const QList<IndexDef>& list, const QString& name)
{
    for (const IndexDef& i : list)
        if (sameName(i.name, name))
            return true;
    return false;
}

// The fields of a table that selections compare with texts, each with its
// comparison index (Database::createComparisonIndex): the lot code.
QStringList comparedFields(const QList<FieldDef>& fields)
{
    for (const FieldDef& f : fields)
        if (sameName(f.name, QStringLiteral("code")))
            return {f.name};
    return {};
}

// A field that a file holds narrower than the layout: the matching number,
// 16 bits before it was widened to 32. SQLite stores both alike (as
// integers), so the values read back the same once widened.
bool widens(const FieldDef& held, const FieldDef& wanted)
{
    // Only this one change of type counts as widening; other differences of type or size are not
    // looked at. The automatic key is left out, as its declaration is more than a type.
    return held.type == FieldType::Integer && wanted.type == FieldType::Long &&
           !wanted.autoIncrement;
}

// Points into `fields`, so the list must outlive the result: do not pass a temporary.
const FieldDef* fieldNamed(const QList<FieldDef>& fields, const QString& name)
{
    for (const FieldDef& f : fields)
        if (sameName(f.name, name))
            return &f;
    return nullptr;
}

// The table's fields as held, with those narrower than `wanted` widened;
// nullopt when none is.
std::optional<QList<FieldDef>> widened(const QList<FieldDef>& held, const QList<FieldDef>& wanted)
{
    // Starts from the held fields and not from the wanted ones, so their order and any field
    // unknown to the layout are kept.
    QList<FieldDef> fields = held;
    bool any = false;
    for (FieldDef& f : fields) {
        const FieldDef* w = fieldNamed(wanted, f.name);
        if (w && widens(f, *w)) {
            f.type = w->type;
            any = true;
        }
    }
    return any ? std::optional(fields) : std::nullopt;
}

bool hasComparisonIndexes(Database& db, const QString& table, const QList<FieldDef>& fields)
{
    // The fields that have a comparison index in the file; the loop asks the layout's function of
    // the same name which ones are needed.
    const QStringList present = db.comparedFields(table);
    for (const QString& f : comparedFields(fields))
        if (!present.contains(f, Qt::CaseInsensitive))
            return false;
    return true;
}

// Brings one table to the layout reached after `step`, adding only what is
// missing. Fields out of place (a file re-created or mended by hand) are put
// back by rebuilding the table; unknown fields are kept after ours.
bool reconcileTable(Database& db, const LayoutTable& t, int step, DbError* error)
{
    const QList<FieldDef> wanted = fieldsUpTo(t, step);
    // No field yet at this step means the table comes with a later one: "reddition" before 2.64,
    // for example. It is not created empty.
    if (wanted.isEmpty())
        return true;
    const QString name = QLatin1String(t.name);
    if (!db.hasTable(name)) {
        if (!db.createTable(name, wanted, error))
            return false;
    } else {
        const QList<FieldDef> actual = db.fields(name);
        // Only the part both lists have is compared. A table with more fields than `wanted`, such
        // as one already at a later step, is in place when its beginning matches, and loses
        // nothing.
        const qsizetype common = std::min(actual.size(), wanted.size());
        bool inPlace = true;
        for (qsizetype i = 0; i < common && inPlace; ++i)
            inPlace = sameName(actual[i].name, wanted[i].name);
        if (inPlace && actual.size() < wanted.size()) {
            // Appends in layout order, which keeps the positions right. A "recettes" with its 14
            // base fields, brought to the 20 of step 2.60, gets numbers 14 to 19: the key, then
            // the five owner fields.
            for (qsizetype i = actual.size(); i < wanted.size(); ++i)
                if (!db.appendField(name, wanted[i], error))
                    return false;
        } else if (!inPlace) {
            // The new list is ours in order, then what only the file knows. Missing fields need no
            // separate step here, since `wanted` already names them.
            QList<FieldDef> rebuilt = wanted;
            for (const FieldDef& f : actual) {
                bool known = false;
                for (const FieldDef& w : wanted)
                    known = known || sameName(w.name, f.name);
                if (!known)
                    rebuilt.append(f);
            }
            if (!db.rebuildTable(name, rebuilt, error))
                return false;
        }
    }
    // Our own steps, taken whenever the file lacks them: the narrow fields
    // widened, the comparison indexes made. A field is widened in place; a
    // table whose text is not as we write it is rebuilt instead (its rows,
    // keys and indexes kept).
    bool rebuild = false;
    // The fields are read again, because the part above may have created, extended or rebuilt the
    // table.
    for (const FieldDef& held : db.fields(name)) {
        const FieldDef* w = fieldNamed(wanted, held.name);
        // Once a rebuild is decided the remaining fields are skipped: it widens all the narrow
        // ones together.
        if (rebuild || !w || !widens(held, *w))
            continue;
        DbError refusal;
        if (db.widenField(name, held.name, &refusal))
            continue;
        // NotSupported is the one refusal that a rebuild answers. With any other error, such as a
        // full disk, the repair of the file stops.
        if (refusal.number != DbErr::NotSupported) {
            detail::setError(error, refusal);
            return false;
        }
        rebuild = true;
    }
    // The field whose widening was refused is still narrow in the file, so widened() does return a
    // list here and its result can be used without a test.
    if (rebuild && !db.rebuildTable(name, *widened(db.fields(name), wanted), error))
        return false;
    // Read after the possible rebuild, so that it shows the table as it now stands. Indexes are
    // matched by name alone: a change to the fields of an index in the layout reaches existing
    // files only under a new name.
    const QList<IndexDef> present = db.indexes(name);
    for (const IndexDef& idx : indexesUpTo(t, step))
        if (!hasIndex(present, idx.name) && !db.createIndex(name, idx, error))
            return false;
    for (const QString& field : comparedFields(wanted))
        if (!db.createComparisonIndex(name, field, error))
            return false;
    return true;
}

// Whether the step adds a field or an index to one of the file's tables. It spares opening the
// files a step has nothing for: 2.32 appears only in "depenses", so files without that table are
// passed over.
bool concerns(const FileLayout& file, int step)
{
    for (const QString& table : file.tables) {
        const LayoutTable* t = tableLayout(table);
        for (const LayoutField& f : t->fields)
            if (f.step == step)
                return true;
        for (const LayoutIndex& i : t->indexes)
            if (i.step == step)
                return true;
    }
    return false;
}

// The whole file in one transaction: a failed repair leaves it as it was.
bool reconcileFile(Database& db, const FileLayout& file, int step, DbError* error)
{
    Database::Transaction tr(db);
    if (!tr.isActive()) {
        if (error)
            *error = tr.beginError();
        return false;
    }
    // A failure returns before commit(), and the end of `tr` then drops what the earlier tables
    // had received.
    for (const QString& table : file.tables)
        if (!reconcileTable(db, *tableLayout(table), step, error))
            return false;
    return tr.commit(error);
}

// Stricter than the repair: the number of fields must be equal, not just sufficient. A file that
// keeps fields of its own is thus never current here, and a repair goes over it again without
// finding anything to add.
bool hasCurrentLayout(Database& db, const FileLayout& file)
{
    for (const QString& table : file.tables) {
        if (!db.hasTable(table))
            return false;
        const QList<FieldDef> actual = db.fields(table);
        const QList<FieldDef> wanted = CurrentTableFields(table);
        if (actual.size() != wanted.size())
            return false;
        // Both lists have the same length by now, so one index serves for both. A narrow matching
        // number makes the file out of date even though every name is right.
        for (qsizetype i = 0; i < wanted.size(); ++i)
            if (!sameName(actual[i].name, wanted[i].name) || widens(actual[i], wanted[i]))
                return false;
        const QList<IndexDef> idx = db.indexes(table);
        for (const IndexDef& w : CurrentTableIndexes(table))
            if (!hasIndex(idx, w.name))
                return false;
        if (!hasComparisonIndexes(db, table, wanted))
            return false;
    }
    return true;
}

// The label must match exactly, case included. -1 stands for an unknown one, since 0 is already
// the number of Base.
int stepOf(const QString& label)
{
    for (int s = V231; s < StepCount; ++s)
        if (label == QLatin1String(kStepLabels[s]))
            return s;
    return -1;
}

QString line(const QString& file, const QString& reason)
{
    return file + QStringLiteral(" : ") + reason;
}

} // namespace

// The same files as files(), in another order: here each live file is followed by its archive,
// while the upgrade steps take all the live files first.
const QStringList& EntryDatabaseFiles()
{
    // Each live file with its archive.
    static const QStringList names = [] {
        QStringList n;
        for (const EntryKind kind : kEntryKinds)
            n << LiveDatabaseOf(kind) << ArchiveDatabaseOf(kind);
        return n;
    }();
    return names;
}

// The names that RunUpgradeStep() accepts, oldest first.
const QStringList& UpgradeStepLabels()
{
    static const QStringList labels = [] {
        QStringList l;
        for (int s = V231; s < StepCount; ++s)
            l.append(QLatin1String(kStepLabels[s]));
        return l;
    }();
    return labels;
}

// StepCount is above every real step, so the filter lets everything through. An unknown table
// gives an empty list.
QList<FieldDef> CurrentTableFields(const QString& table)
{
    const LayoutTable* t = tableLayout(table);
    return t ? fieldsUpTo(*t, StepCount) : QList<FieldDef>();
}

// The fields the table has in a file just created. The list is empty for an unknown table, but
// also for one that a later step brings, such as "journal".
QList<FieldDef> CreatedTableFields(const QString& table)
{
    const LayoutTable* t = tableLayout(table);
    return t ? fieldsUpTo(*t, Base) : QList<FieldDef>();
}

QList<IndexDef> CurrentTableIndexes(const QString& table)
{
    const LayoutTable* t = tableLayout(table);
    return t ? indexesUpTo(*t, StepCount) : QList<IndexDef>();
}

QStringList EntryDatabaseTables(const QString& bareName)
{
    const FileLayout* f = fileLayout(bareName);
    return f ? f->tables : QStringList();
}

// Makes a file as it was before the first upgrade step. Where the first table is "recettes", that
// is 14 fields, the period index and the comparison index on "code", without the key; the upgrade
// or BringToCurrentLayout() adds the rest.
bool CreateEntryDatabase(const QString& bareName, DbError* error)
{
    const FileLayout* file = fileLayout(bareName);
    if (!file) {
        if (error)
            *error = dbError(DbErr::NotSupported);
        return false;
    }
    // The base layout: the file's first table and its period index.
    const LayoutTable& t = *tableLayout(file->tables.first());
    // The function given here fills the new file. It can hold `t` by reference, since the layouts
    // live as long as the program.
    return Database::create(
        bareName,
        [&t](Database& db, DbError* e) {
            Database::Transaction tr(db);
            if (!tr.isActive()) {
                if (e)
                    *e = tr.beginError();
                return false;
            }
            const QList<FieldDef> fields = fieldsUpTo(t, Base);
            // After the first failure `ok` stops the calls that follow, so `e` keeps the error
            // that caused it and nothing is committed.
            bool ok = db.createTable(QLatin1String(t.name), fields, e);
            for (const IndexDef& idx : indexesUpTo(t, Base))
                ok = ok && db.createIndex(QLatin1String(t.name), idx, e);
            for (const QString& field : comparedFields(fields))
                ok = ok && db.createComparisonIndex(QLatin1String(t.name), field, e);
            return ok && tr.commit(e);
        },
        error);
}

// Runs one step on every file it concerns. A file that fails does not stop the others; the result
// is then false and `error` holds the first failure. Files that do not open are passed over and do
// not count as failures.
bool RunUpgradeStep(const QString& label, DbError* error)
{
    const int step = stepOf(label);
    if (step < 0) {
        if (error)
            *error = dbError(DbErr::NotSupported);
        return false;
    }
    bool ok = true;
    for (const FileLayout& file : files()) {
        if (!concerns(file, step))
            continue;
        // Missing and unusable files do not open (open never touches a foreign file).
        auto db = Database::open(file.file, nullptr);
        if (!db)
            continue;
        DbError e;
        // The step includes those before it, as the layout is taken up to its number. A file that
        // missed 2.31 gets its key too when 2.60 runs on it.
        if (!reconcileFile(*db, file, step, &e)) {
            // `ok` is still true only at the first failure, so later ones do not replace its
            // error.
            if (ok && error)
                *error = e;
            ok = false;
        }
    }
    return ok;
}

// A short wording, made to stand between brackets or after a file name. Numbers without a case
// here give the error's own text, which may be a full sentence.
QString DbErrorReason(const DbError& error)
{
    switch (error.number) {
    case DbErr::DiskFull:
        return QStringLiteral("disque plein");
    case DbErr::ReadOnly:
        return QStringLiteral("fichier en lecture seule");
    case DbErr::DiskError:
        return QStringLiteral("erreur de lecture ou d'écriture du disque");
    case DbErr::Locked:
        return QStringLiteral("le fichier est verrouillé par un autre programme");
    case DbErr::Corrupt: // the text names the file and what to do
        return error.text.isEmpty() ? QStringLiteral("le fichier est endommagé") : error.text;
    case DbErr::UnrecognizedFormat:
        return QStringLiteral("base de données d'un autre programme");
    case DbErr::CannotOpen:
        return QStringLiteral("le fichier ne peut pas être ouvert en écriture (accès refusé)");
    default:
        return error.text;
    }
}

namespace {

const QString kRestoreAdvice = QStringLiteral(
    "Remettez en place sa dernière sauvegarde (menu Fichier, Sauvegardes/Restaurations).");

} // namespace

// Sorts a file into missing, unusable or usable, going from the cheapest test to the dearest: its
// presence, its first bytes, the right to write, then opening it and, on request, reading its
// pages. The engine is not asked to open a file whose beginning is not SQLite's. Each refusal
// gives a reason to show after the file's name.
DbFileStatus ClassifyEntryDatabase(const QString& bareName, bool checkPages)
{
    const QString path = DataDir::file(bareName);
    const QString journal = bareName + QStringLiteral("-journal");
    // Noted before the database is opened, because SQLite may play a journal left by a stopped run
    // and delete it; the messages below need to know that it was there.
    const bool hasJournal = QFileInfo::exists(DataDir::file(journal));
    QFile f(path);
    if (!f.exists())
        return {DbFileState::Missing, {}};
    if (!f.open(QIODevice::ReadOnly))
        return {
            DbFileState::Unusable,
            QStringLiteral("le fichier ne peut pas être lu (accès refusé ou fichier verrouillé)")};
    // The signatures below end within the first 19 bytes, so 32 are enough. A shorter file simply
    // matches none of them.
    const QByteArray head = f.read(32);
    f.close();
    if (head.isEmpty()) {
        // Empty with no journal: a creation cut short, made again.
        if (!hasJournal)
            return {DbFileState::Missing, {}};
        return {DbFileState::Unusable,
                QStringLiteral("le fichier est vide, avec à côté le journal %1").arg(journal)};
    }
    // These two formats have their name at byte 4, and both names are 15 characters long.
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
        return {DbFileState::Unusable,
                QStringLiteral("base de données d'un ancien format (copiée d'une ancienne "
                               "installation ?), qui ne peut pas être lue")};
    // The explicit length of 16 takes in the zero byte that ends SQLite's signature; without it
    // the literal would stop at 15.
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return {DbFileState::Unusable,
                QStringLiteral("ce fichier n'est pas une base de données reconnue")};
    // Asked before opening, so that a read-only file is refused with its precise reason. The file
    // exists at this point, so an empty answer means that it may be written.
    const QString refusal = WriteRefusal(path);
    if (!refusal.isEmpty())
        return {DbFileState::Unusable,
                refusal + QStringLiteral(" : Pravelle ne peut pas y enregistrer")};
    DbError e;
    auto db = Database::open(bareName, &e);
    // The pages are read only when the caller asks for it, as that goes through the whole file;
    // otherwise a file that opens is usable.
    if (db && (!checkPages || db->checkPages(&e)))
        return {DbFileState::Usable, {}};
    // The file opened but its pages failed. The last value marks it as damaged, which
    // CheckEntryDatabases() lists apart from the other unusable files.
    if (db && e.number == DbErr::Corrupt)
        return {DbFileState::Unusable,
                QStringLiteral("le fichier est endommagé (des pages ne peuvent pas être lues) : "
                               "ce qu'il contient encore peut être consulté, mais Pravelle n'y "
                               "enregistre plus rien. ") +
                    kRestoreAdvice,
                true};
    if (db)
        return {DbFileState::Unusable,
                QStringLiteral("ses pages n'ont pas pu être vérifiées (%1)").arg(DbErrorReason(e))};
    // With a journal beside it, either of the two may be at fault, so the file is not marked as
    // damaged and the advice differs. This test must stay before the plain Corrupt one below,
    // which would catch the same number.
    if (hasJournal && e.number == DbErr::Corrupt)
        return {DbFileState::Unusable,
                QStringLiteral("le fichier est endommagé, ou le journal %1 laissé à côté par un "
                               "arrêt brutal ne lui correspond pas (une sauvegarde remise en place "
                               "?) : les deux ont été laissés tels quels. Si vous avez remis une "
                               "sauvegarde en place, supprimez ce journal.")
                    .arg(journal)};
    if (hasJournal && (e.number == DbErr::DiskFull || e.number == DbErr::DiskError))
        return {DbFileState::Unusable,
                QStringLiteral("le journal %1 laissé par un arrêt brutal n'a pas pu être vérifié "
                               "(%2)")
                    .arg(journal, DbErrorReason(e))};
    if (e.number == DbErr::Corrupt)
        return {DbFileState::Unusable,
                QStringLiteral("le fichier est endommagé et ne peut pas être ouvert. ") +
                    kRestoreAdvice,
                true};
    return {DbFileState::Unusable, DbErrorReason(e)};
}

// Tells by the names of fields and indexes which steps a file has not had. It looks at neither the
// order of the fields nor their width, so HasCurrentLayout() may still refuse a file with nothing
// missing. An unknown name or a file that does not open gives an empty list too, which is
// therefore no proof that the file is up to date.
QStringList MissingUpgradeSteps(const QString& bareName)
{
    QStringList missing;
    const FileLayout* file = fileLayout(bareName);
    if (!file)
        return missing;
    auto db = Database::open(bareName, nullptr);
    if (!db)
        return missing;
    for (int step = V231; step < StepCount; ++step) {
        bool lacks = false;
        for (const QString& table : file->tables) {
            const LayoutTable& t = *tableLayout(table);
            // A table the file does not have counts as one without fields or indexes, so each step
            // that adds something to it is reported.
            const QList<FieldDef> actual =
                db->hasTable(table) ? db->fields(table) : QList<FieldDef>();
            const QList<IndexDef> idx =
                db->hasTable(table) ? db->indexes(table) : QList<IndexDef>();
            for (const LayoutField& f : t.fields) {
                if (f.step != step)
                    continue;
                bool found = false;
                for (const FieldDef& a : actual)
                    found = found || sameName(a.name, QLatin1String(f.name));
                lacks = lacks || !found;
            }
            // One missing field or index is enough. A "recettes" that has its key but not
            // "Icleunik" still lacks 2.31.
            for (const LayoutIndex& i : t.indexes)
                lacks = lacks || (i.step == step && !hasIndex(idx, QLatin1String(i.name)));
        }
        if (lacks)
            missing.append(QLatin1String(kStepLabels[step]));
    }
    return missing;
}

// False also for an unknown name and for a file that does not open, so it does not by itself mean
// that an upgrade would help.
bool HasCurrentLayout(const QString& bareName)
{
    const FileLayout* file = fileLayout(bareName);
    if (!file)
        return false;
    auto db = Database::open(bareName, nullptr);
    return db && hasCurrentLayout(*db, *file);
}

// Goes straight to the last step, which includes all the earlier ones. On failure `error` is set
// by whichever part failed: the name, the opening or the repair.
bool BringToCurrentLayout(const QString& bareName, DbError* error)
{
    const FileLayout* file = fileLayout(bareName);
    if (!file) {
        if (error)
            *error = dbError(DbErr::NotSupported);
        return false;
    }
    auto db = Database::open(bareName, error);
    return db && reconcileFile(*db, *file, StepCount - 1, error);
}

// Classifies every file and creates the missing ones. A damaged file appears twice, in `damaged`
// by its bare name and in `unusable` with its reason. `checkPages` is passed on to each file.
DbCheckResult CheckEntryDatabases(const std::function<void(int, const QString&)>& progress,
                                  bool checkPages)
{
    DbCheckResult result;
    int done = 0;
    for (const QString& name : EntryDatabaseFiles()) {
        const DbFileStatus status = ClassifyEntryDatabase(name, checkPages);
        if (status.damaged)
            result.damaged.append(name);
        if (status.state == DbFileState::Missing) {
            DbError e;
            // The new file counts as usable although it holds the base layout only;
            // BringAllToCurrentLayout() completes it.
            if (CreateEntryDatabase(name, &e))
                result.usable.append(name);
            else
                result.unusable.append(
                    line(name, QStringLiteral("création impossible (%1)").arg(DbErrorReason(e))));
        } else if (status.state == DbFileState::Unusable) {
            result.unusable.append(line(name, status.reason));
        } else {
            result.usable.append(name);
        }
        // Called once the file is done, with a count that starts at 1 and ends at the number of
        // files. An empty function is allowed.
        if (progress)
            progress(++done, name);
    }
    return result;
}

// Meant for the files the check found usable. Only failures are reported, in `unusable`; the
// `usable` list stays empty, so the caller has to take those lines out of its own list.
DbCheckResult BringAllToCurrentLayout(const QStringList& files)
{
    DbCheckResult result;
    for (const QString& name : files) {
        const FileLayout* file = fileLayout(name);
        // Files that do not open were reported by the check and stay untouched.
        auto db = file ? Database::open(name, nullptr) : nullptr;
        // `db` is null for an unknown name as well, so `file` is not null past this test. Files
        // already current are left without starting a transaction.
        if (!db || hasCurrentLayout(*db, *file))
            continue;
        DbError e;
        // A failure leaves this file as it was, and the loop goes on with the next one.
        if (!reconcileFile(*db, *file, StepCount - 1, &e))
            result.unusable.append(
                line(name, QStringLiteral("mise à jour de la structure impossible (%1)")
                               .arg(DbErrorReason(e))));
    }
    return result;
}

} // namespace pv
