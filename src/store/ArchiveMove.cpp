/*
 * Moves the selected rows of one table from a SQLite file into the same table of another, or moves
 * none and says why in French. MoveToArchive first opens both files through Database to check the
 * tables and learn their fields, then reopens the source on a raw connection with the archive
 * attached as arc. Inside one transaction it lists the entries, refusing a key the archive already
 * holds, then copies and deletes them one by one and commits. A return before the commit is undone
 * by OpenTransaction. CountToArchive and ArchivingQuestion prepare the confirmation asked
 * beforehand.
 */
#include "store/ArchiveMove.h"

#include "store/DataDir.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/SqlDialect.h"
#include "store/SqliteHandle.h"

#include <QFileInfo>

#include <vector>

namespace pv {

namespace {

// Drops the final dots of the reason, since the sentence adds its own: "disque plein." would
// otherwise show two.
ArchiveOutcome failure(QString what)
{
    while (what.endsWith(u'.'))
        what.chop(1);
    return {false, 0,
            QStringLiteral("Erreur d'archivage : %1. Aucune écriture n'a été archivée.").arg(what)};
}

QString openFailure(const QString& file, const DbError& e)
{
    return QStringLiteral("%1 : %2").arg(file, e.number == DbErr::FileNotFound
                                                   ? QStringLiteral("fichier introuvable")
                                                   : DbErrorReason(e));
}

// Compares position by position, so the same fields in another order do not match. Names may
// differ in case; type, size and auto-increment must be equal.
bool sameFields(const QList<FieldDef>& a, const QList<FieldDef>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].name.compare(b[i].name, Qt::CaseInsensitive) != 0 || a[i].type != b[i].type ||
            a[i].size != b[i].size || a[i].autoIncrement != b[i].autoIncrement)
            return false;
    }
    return true;
}

bool hasField(const QList<FieldDef>& fields, const QString& name)
{
    for (const FieldDef& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// How the messages name an entry: its lot, its period and its key.
struct EntryName
{
    qint64 key = 0;
    QString lot;
    QVariant year;
    QVariant month;

    // Leaves out the lot or the period when it is null. Year 2024 with month 3 gives "période
    // 2024/03"; a null month counts as 0 and shows as 00.
    QString text() const
    {
        QString t = QStringLiteral("l'écriture");
        if (!lot.isNull())
            t += QStringLiteral(" du lot %1").arg(lot.trimmed());
        if (!year.isNull())
            t += QStringLiteral(", période %1/%2")
                     .arg(year.toLongLong(), 4, 10, QLatin1Char('0'))
                     .arg(month.toLongLong(), 2, 10, QLatin1Char('0'));
        return t + QStringLiteral(" (clé %1)").arg(key);
    }
};

QVariant columnValue(sqlite3_stmt* s, int i)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(s, i));
    // Reals and blobs are read as text too. The text is copied because SQLite's pointer lasts only
    // until the statement is stepped or reset.
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
    }
}

// Undoes the transaction unless it was committed.
class OpenTransaction
{
public:
    explicit OpenTransaction(sqlite3* db) : m_db(db) {}
    ~OpenTransaction()
    {
        // Autocommit is off only while a transaction is open: nothing is done after a COMMIT, nor
        // when SQLite has already rolled back by itself on an error. A COMMIT that failed and left
        // the transaction open is undone here.
        if (m_db && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    OpenTransaction(const OpenTransaction&) = delete;
    OpenTransaction& operator=(const OpenTransaction&) = delete;

private:
    sqlite3* m_db;
};

// Runs a statement on one key; true when it changed exactly one row.
bool changeOne(sqlite3* db, sqlite3_stmt* s, qint64 key, QString* reason)
{
    // A statement already stepped must be reset before it takes another key; SQLite refuses the
    // bind otherwise.
    sqlite3_reset(s);
    sqlite3_bind_int64(s, 1, key);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) {
        *reason = SqliteReason(db, rc);
        return false;
    }
    // SQLite reports success even when no row matched. Without this count, an entry could be
    // deleted without a copy, or copied and left in the source.
    if (sqlite3_changes(db) != 1) {
        *reason = QStringLiteral("%1 lignes touchées au lieu d'une").arg(sqlite3_changes(db));
        return false;
    }
    return true;
}

} // namespace

QString NothingToArchiveMessage()
{
    return QStringLiteral("Erreur d'archivage : il n'existe aucune écriture à archiver");
}

// Gives -1 when the file does not open, the table is missing or the query is refused;
// ArchivingQuestion then asks without a number.
int CountToArchive(const QString& sourceFile, const ArchiveSelection& selection)
{
    DbError e;
    const auto db = Database::open(sourceFile, &e);
    if (!db || !db->hasTable(selection.table))
        return -1;
    QString select = QStringLiteral("SELECT * FROM ") + selection.table;
    if (!selection.where.trimmed().isEmpty())
        select += QStringLiteral(" WHERE ") + selection.where;
    const auto rs = db->openQuery(select, selection.params, &e);
    return rs ? rs->recordCount() : -1;
}

QString ArchivingQuestion(int count, const QString& archiveFile)
{
    const QString head = QString::fromUtf8("Confirmation de l'archivage : ");
    if (count < 0)
        return head + QString::fromUtf8("confirmez-vous l'archivage des écritures sélectionnées ?");
    if (count == 0)
        return head + QString::fromUtf8("aucune écriture n'est sélectionnée. Confirmez-vous ?");
    const QString moved = count == 1 ? QString::fromUtf8("1 écriture va passer")
                                     : QString::fromUtf8("%1 écritures vont passer").arg(count);
    return head + moved +
           QString::fromUtf8(" dans %1. Confirmez-vous l'archivage ?").arg(archiveFile);
}

ArchiveOutcome MoveToArchive(const QString& sourceFile, const QString& archiveFile,
                             const ArchiveSelection& selection, const ArchiveProgress& progress)
{
    const QString& table = selection.table;
    const QString sourcePath = DataDir::file(sourceFile);
    const QString archivePath = DataDir::file(archiveFile);
    // Filled from the adapter and kept after its handles are released at the end of the block,
    // before the raw connection opens.
    QList<FieldDef> fields;
    QString keyField;
    {
        // Through the adapter first: it refuses what must not be written
        // (read-only, foreign, or a journal left by a crash that would not
        // roll back soundly) and tells the layouts.
        DbError e;
        const auto source = Database::open(sourceFile, &e);
        if (!source)
            return failure(openFailure(sourceFile, e));
        const auto archive = Database::open(archiveFile, &e);
        if (!archive)
            return failure(openFailure(archiveFile, e));
        // Canonical paths also catch a link or another spelling of the same file. This must follow
        // both opens: the canonical path of a missing file is empty, and two empty ones would
        // compare equal.
        if (QFileInfo(sourcePath).canonicalFilePath() == QFileInfo(archivePath).canonicalFilePath())
            return failure(QStringLiteral("%1 est la base de travail elle-même").arg(archiveFile));
        for (const auto& [db, name] :
             {std::pair{source.get(), sourceFile}, {archive.get(), archiveFile}})
            if (!db->hasTable(table))
                return failure(QStringLiteral("la table %1 n'existe pas dans %2").arg(table, name));
        fields = source->fields(table);
        if (!sameFields(fields, archive->fields(table)))
            return failure(QStringLiteral("la table %1 de %2 n'a pas les mêmes champs, dans le "
                                          "même ordre, que celle de %3")
                               .arg(table, archiveFile, sourceFile));
        // The auto-increment field serves as the key; if there were several, the last would be
        // taken.
        for (const FieldDef& f : fields)
            if (f.autoIncrement)
                keyField = f.name;
        if (keyField.isEmpty())
            return failure(
                QStringLiteral("la table %1 de %2 n'a pas de clé").arg(table, sourceFile));
    }

    QString reason;
    const SqliteDb db = OpenSqlite(sourcePath, SQLITE_OPEN_READWRITE, &reason);
    if (!db)
        return failure(QStringLiteral("%1 : %2").arg(sourceFile, reason));
    {
        // The path is bound rather than written into the SQL, so a quote in it needs no escaping.
        const SqliteStmt attach = PrepareSqlite(
            db.get(), QStringLiteral("ATTACH DATABASE ? AS arc"), {archivePath}, &reason);
        if (!attach)
            return failure(QStringLiteral("%1 : %2").arg(archiveFile, reason));
        const int rc = sqlite3_step(attach.get());
        if (rc != SQLITE_DONE)
            return failure(QStringLiteral("%1 : %2").arg(archiveFile, SqliteReason(db.get(), rc)));
    }
    // Rollback journals on both files: their commit is then atomic across the two.
    if (!ExecSqlite(db.get(),
                    QStringLiteral("PRAGMA main.journal_mode = DELETE; PRAGMA arc.journal_mode = "
                                   "DELETE; PRAGMA main.synchronous = FULL; PRAGMA arc.synchronous "
                                   "= FULL"),
                    &reason) ||
        !ExecSqlite(db.get(), QStringLiteral("BEGIN IMMEDIATE"), &reason))
        return failure(reason);
    // Declared after the connection and before the statements: on return the statements go first,
    // then the rollback runs, then the connection closes. BEGIN IMMEDIATE already holds the write
    // lock, so no other connection can change the entries between their listing and their
    // deletion.
    OpenTransaction transaction(db.get());

    const QString t = QuoteSqliteName(table);
    const QString key = QuoteSqliteName(keyField);
    QStringList named{key};
    // NULL stands for a field the table lacks, so that the lot, year and month stay in columns 1,
    // 2 and 3 of the result. A table with only "code" selects key, code, NULL, NULL.
    for (const QString& f :
         {QStringLiteral("code"), QStringLiteral("annee"), QStringLiteral("mois")})
        named << (hasField(fields, f) ? QuoteSqliteName(f) : QStringLiteral("NULL"));
    QString select = QStringLiteral("SELECT %1 FROM main.%2").arg(named.join(u','), t);
    if (!selection.where.trimmed().isEmpty())
        select += QStringLiteral(" WHERE (%1)").arg(TranslateSelect(selection.where));
    // Entries are checked and moved by increasing key, so a refusal names the lowest key
    // concerned.
    select += QStringLiteral(" ORDER BY ") + key;

    // The whole list is read before the first write: deleting from a table while a SELECT is
    // walking through it could upset the rows still to come. Its size is also the total given to
    // `progress`.
    std::vector<EntryName> entries;
    {
        const SqliteStmt s = PrepareSqlite(db.get(), select, selection.params, &reason);
        if (!s)
            return failure(QStringLiteral("sélection incorrecte, %1").arg(reason));
        const SqliteStmt inArchive = PrepareSqlite(
            db.get(), QStringLiteral("SELECT 1 FROM arc.%1 WHERE %2 = ?").arg(t, key), &reason);
        if (!inArchive)
            return failure(reason);
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            EntryName e{sqlite3_column_int64(s.get(), 0), columnValue(s.get(), 1).toString(),
                        columnValue(s.get(), 2), columnValue(s.get(), 3)};
            if (sqlite3_column_type(s.get(), 1) == SQLITE_NULL)
                e.lot = QString();
            sqlite3_reset(inArchive.get());
            sqlite3_bind_int64(inArchive.get(), 1, e.key);
            const int found = sqlite3_step(inArchive.get());
            // One key already in the archive refuses the whole move while nothing is written yet,
            // and the message can name the entry.
            if (found == SQLITE_ROW)
                return failure(QStringLiteral("%1 existe déjà dans %2").arg(e.text(), archiveFile));
            if (found != SQLITE_DONE)
                return failure(SqliteReason(db.get(), found));
            entries.push_back(std::move(e));
        }
        // The loop ends on anything but a row. Only SQLITE_DONE means the list is complete; an
        // error taken for the end would move just a part of the selection.
        if (rc != SQLITE_DONE)
            return failure(SqliteReason(db.get(), rc));
    }
    // Returned without failure(), as this message already carries its own "Erreur d'archivage"
    // heading.
    if (entries.empty())
        return {false, 0, NothingToArchiveMessage()};

    // The key is among these columns, so the insert sets it explicitly and the archive does not
    // number the entry anew.
    QStringList columns;
    for (const FieldDef& f : fields)
        columns << QuoteSqliteName(f.name);
    const QString list = columns.join(u',');
    // By position: the archive's fields in order receive the source's in order.
    const SqliteStmt copy =
        PrepareSqlite(db.get(),
                      QStringLiteral("INSERT INTO arc.%1 (%2) SELECT %2 FROM main.%1 WHERE %3 = ?")
                          .arg(t, list, key),
                      &reason);
    const SqliteStmt remove = PrepareSqlite(
        db.get(), QStringLiteral("DELETE FROM main.%1 WHERE %2 = ?").arg(t, key), &reason);
    if (!copy || !remove)
        return failure(reason);
    const int total = int(entries.size());
    // The copy reads the row from the source, so it must come before the deletion; the other way
    // round it would insert nothing and changeOne would refuse.
    for (int i = 0; i < total; ++i) {
        const EntryName& e = entries[size_t(i)];
        if (!changeOne(db.get(), copy.get(), e.key, &reason))
            return failure(QStringLiteral("%1 n'a pas pu être copiée dans %2 : %3")
                               .arg(e.text(), archiveFile, reason));
        if (!changeOne(db.get(), remove.get(), e.key, &reason))
            return failure(QStringLiteral("%1 n'a pas pu être supprimée de %2 : %3")
                               .arg(e.text(), sourceFile, reason));
        // The call after the last entry still comes before the commit, so returning false there
        // cancels everything too. An empty `progress` is skipped, since calling it would throw.
        if (progress && !progress(i + 1, total))
            return {
                false, 0,
                QStringLiteral("L'archivage a été interrompu : aucune écriture n'a été archivée.")};
    }
    // Until this succeeds no entry counts as moved; if it fails, OpenTransaction undoes whatever
    // is still open.
    if (!ExecSqlite(db.get(), QStringLiteral("COMMIT"), &reason))
        return failure(reason);
    return {true, total, {}};
}

} // namespace pv
