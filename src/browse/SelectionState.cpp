/*
 * Keeps the one operation selection the windows share and writes SQL for the entry tables.
 * ApplySelection fills the selection from a table of database files and titles, one row per kind
 * of entry; BuildGridQuery touches no shared state and returns its query to the caller.
 */
#include "browse/SelectionState.h"

namespace pv {

SelectionState& Selection()
{
    // Made at the first call and handed out by reference, so a change made through it is seen by
    // later callers.
    static SelectionState state;
    return state;
}

namespace {

struct KindRow
{
    const char* live;
    const char* archive;
    const char* table;
    const char* title; // UTF-8
};

const KindRow& rowOf(EntryKind kind)
{
    // Indexed by EntryKind, so the rows must stay in the order of its values.
    static const KindRow rows[] = {
        {"RECETTES.MDB", "ARCRECET.MDB", "Recettes", "R e c e t t e s   i m m o b i l i è r e s"},
        {"DEPENSES.MDB", "ARCDEPEN.MDB", "Depenses",
         "D é p e n s e s   i m m o b i l i è r e s   d e   t r a v a u x   e t   d ' e n t r e t i e n"},
        {"DIVERS.MDB", "ARCDIVER.MDB", "Divers", "E l è m e n t s   d i v e r s"},
        {"CHARGES.MDB", "ARCCHARG.MDB", "Charges", "C h a r g e s   l o c a t i v e s"},
    };
    return rows[static_cast<int>(kind)];
}

// A whole number as typed, or nothing.
bool wholeNumber(const QString& text, int* value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

void ApplySelection(EntryKind kind, bool archive)
{
    const KindRow& row = rowOf(kind);
    // gridQuery and editedEntryKey are left as they were.
    SelectionState& s = Selection();
    s.entryTable = QString::fromLatin1(row.table);
    s.tableQuery = QStringLiteral("SELECT * FROM %1 ORDER BY [annee], [mois], [code]")
                       .arg(s.entryTable.toLower());
    const QString title = QString::fromUtf8(row.title);
    if (archive) {
        s.selectedDatabase = QString::fromLatin1(row.archive);
        // Cleared so that no archive twin from an earlier live selection remains.
        s.archiveDatabase.clear();
        s.archiveMode = 1;
        s.selectionTitle = QStringLiteral("ARCHIVES   ") + title;
    } else {
        s.selectedDatabase = QString::fromLatin1(row.live);
        s.archiveDatabase = QString::fromLatin1(row.archive);
        s.archiveMode = 0;
        s.selectionTitle = title;
    }
}

QString QuotedConstant(const QString& text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

QString BuildGridQuery(const QString& entryTable, const QString& year, const QString& fromMonth,
                       const QString& toMonth, const QString& lotLine)
{
    const QString table = entryTable.trimmed().toLower();
    int y = 0, m1 = 0, m2 = 0;
    QString where;
    // The parsed numbers go in unquoted: 1997, 3, 5 and a lot line starting with "A101" give
    // [annee] = 1997 AND [mois] BETWEEN 3 AND 5 AND [code] = 'A101'.
    if (wholeNumber(year, &y) && wholeNumber(fromMonth, &m1) && wholeNumber(toMonth, &m2))
        where = QStringLiteral("[annee] = %1 AND [mois] BETWEEN %2 AND %3").arg(y).arg(m1).arg(m2);
    else
        where = QStringLiteral("0 = 1");
    if (!lotLine.startsWith(QStringLiteral("****")))
        where += QStringLiteral(" AND [code] = ") + QuotedConstant(lotLine.left(4));
    return QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY [annee], [mois], [code]")
        .arg(table, where);
}

} // namespace pv
