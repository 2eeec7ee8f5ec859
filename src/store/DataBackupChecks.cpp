/*
 * Decides whether the content of a data file fits the layout that its name calls for.
 * KindOfDataFile finds the row for a name, and the row's layout picks one of two paths. Text goes
 * chunk by chunk through TextLayoutCheck: add() keeps its state between calls, and verdict()
 * judges the unfinished last line. Databases go through DatabaseRefusal on an open connection, or
 * through DatabaseFileRefusal, which first examines the raw header of a closed file. Refusals are
 * French sentences; an empty string means nothing was found against the file.
 */
#include "store/DataBackupChecks.h"

#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/SqliteHandle.h"

#include <QFile>
#include <QList>
#include <QUrl>

namespace pv {

enum class Layout {
    Database, // ours: our application id, the table of its creation
    Records,  // fixed-length records, one a line, each line ended
    Labels,   // one label a line, each line ended
    FreeText, // edited outside the program: any text
    Settings, // sections and settings
};

struct DataFileKind
{
    QString name;
    Layout layout;
    int recordLength = 0; // Records: the longest line
    QString table;        // Database: the table its file is created with
};

namespace {

// One row per data file of ours. A new database file adds its row, with the
// table every version of it holds.
const QList<DataFileKind>& kinds()
{
    // Built once, on the first call, and not changed afterwards, so the row pointers
    // KindOfDataFile hands out stay valid while the program runs.
    static const QList<DataFileKind> list = [] {
        QList<DataFileKind> k;
        for (const QString& file : EntryDatabaseFiles())
            k.append({file, Layout::Database, 0, EntryDatabaseTables(file).value(0)});
        // Its steps must be known too (managementStepsRefusal below).
        k.append({kManagementFile, Layout::Database, 0, QStringLiteral("etapes")});
        k.append({RefFile::Owners, Layout::Records, OwnerRecord::kLength, {}});
        k.append({RefFile::Lots, Layout::Records, LotRecord::kLength, {}});
        k.append({RefFile::Tenancies, Layout::Records, TenancyRecord::kLength, {}});
        k.append({RefFile::Providers, Layout::Records, ProviderRecord::kLength, {}});
        k.append({RefFile::SpecialRates, Layout::Records, SpecialRateRecord::kLength, {}});
        k.append({RefFile::ChargeLabels, Layout::Labels, 0, {}});
        k.append({RefFile::IncomeLabels, Layout::Labels, 0, {}});
        k.append({RefFile::DeductionLabels, Layout::Labels, 0, {}});
        k.append({RefFile::Declaration, Layout::FreeText, 0, {}});
        k.append({QStringLiteral("PV.INI"), Layout::Settings, 0, {}});
        return k;
    }();
    return list;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A byte no text of ours holds: the control characters but tab and the line end.
bool isBinary(unsigned char c)
{
    // The parameter is unsigned so that accented letters pass: 0xE9 is 233 here, but as a signed
    // char it would be -23, below 0x20, and refused.
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f;
}

} // namespace

const DataFileKind* KindOfDataFile(const QString& name)
{
    for (const DataFileKind& k : kinds())
        if (name.compare(k.name, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

bool IsDatabaseKind(const DataFileKind* kind)
{
    return kind && kind->layout == Layout::Database;
}

// A null kind or a database leaves m_kind null, which turns the check off: add() returns at once
// and verdict() is empty.
TextLayoutCheck::TextLayoutCheck(const DataFileKind* kind)
    : m_kind(kind && kind->layout != Layout::Database ? kind : nullptr)
{
}

void TextLayoutCheck::fail(const QString& why)
{
    // Only the first fault is kept, under the number of the line being read, so endLine() must
    // call this before it moves m_line on.
    if (m_fault.isEmpty())
        m_fault = QStringLiteral("ligne %1 : %2").arg(m_line).arg(why);
}

void TextLayoutCheck::endLine(bool complete)
{
    // m_length counts bytes without the line end. A line of exactly recordLength bytes passes and
    // one byte more fails; shorter lines pass too.
    if (m_kind->layout == Layout::Records && m_length > m_kind->recordLength)
        fail(QStringLiteral("%1 caractères, plus que les %2 d'un enregistrement (fichier "
                            "endommagé)")
                 .arg(m_length)
                 .arg(m_kind->recordLength));
    if (m_kind->layout == Layout::Settings && !m_lineBlank && m_first != '[' && m_first != ';' &&
        !m_hasEqual)
        fail(complete ? QStringLiteral("ni une section ni un réglage (fichier endommagé)")
                      : QStringLiteral("coupée (fichier tronqué)"));
    ++m_line;
    m_length = 0;
    m_lineBlank = true;
    m_first = 0;
    m_hasEqual = false;
}

void TextLayoutCheck::add(const char* data, qint64 size)
{
    if (!m_kind || !m_fault.isEmpty())
        return;
    for (qint64 i = 0; i < size && m_fault.isEmpty(); ++i, ++m_size) {
        const char c = data[i];
        // The flag outlives a call, so a carriage return that ends one chunk is still matched with
        // the line feed that opens the next.
        if (m_afterCr && c != '\n') {
            fail(QStringLiteral("retour chariot seul (fichier endommagé)"));
            break;
        }
        m_afterCr = false;
        if (c == '\n') {
            endLine(true);
            continue;
        }
        if (c == '\r') {
            m_afterCr = true;
            continue;
        }
        if (isBinary(static_cast<unsigned char>(c))) {
            fail(QStringLiteral("caractère de commande 0x%1 (fichier endommagé)")
                     .arg(unsigned(static_cast<unsigned char>(c)), 2, 16, QLatin1Char('0')));
            break;
        }
        // The mark an editor puts before UTF-8 text.
        const bool mark = m_line == 1 && m_size < 3 && static_cast<unsigned char>(c) >= 0xbb;
        ++m_length;
        // The mark EF BB BF is passed over here. Otherwise m_first would be 0xEF instead of the
        // '[' that follows it, and a first section line would be refused.
        if (m_lineBlank && !isBlank(c) && !mark) {
            m_lineBlank = false;
            m_first = c;
        }
        m_hasEqual = m_hasEqual || c == '=';
    }
}

QString TextLayoutCheck::verdict() const
{
    if (!m_kind || !m_fault.isEmpty())
        return m_fault;
    // The end of the file is tried on a copy, so verdict() changes nothing and more bytes can
    // still be added after it.
    TextLayoutCheck end(*this);
    if (m_afterCr)
        end.fail(QStringLiteral("coupée (fichier tronqué)"));
    else if (m_length > 0 || !m_lineBlank) {
        // The program ends every line it writes, the last one too.
        if (m_kind->layout == Layout::Records || m_kind->layout == Layout::Labels)
            end.fail(QStringLiteral("la dernière ligne est coupée (fichier tronqué)"));
        else
            end.endLine(false);
    }
    return end.m_fault;
}

namespace {

// The first column of every row of `sql`; false with the reason in `why`.
bool firstColumn(sqlite3* db, const QString& sql, const QVariantList& params, QStringList* out,
                 QString* why)
{
    const SqliteStmt s = PrepareSqlite(db, sql, params, why);
    if (!s)
        return false;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
        *out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    if (rc != SQLITE_DONE)
        *why = SqliteReason(db, rc);
    return rc == SQLITE_DONE;
}

QString tableRefusal(sqlite3* db, const DataFileKind& kind)
{
    QString why;
    QStringList present;
    if (!firstColumn(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {kind.table},
                     &present, &why))
        return why;
    if (present.isEmpty())
        return QStringLiteral("la table %1 manque : ce n'est pas une base %2 de Pravelle")
            .arg(kind.table, kind.name);
    for (const FieldDef& f : CreatedTableFields(kind.table))
        if (!present.contains(f.name, Qt::CaseInsensitive))
            return QStringLiteral("le champ %1 de la table %2 manque : ce n'est pas une base %3 "
                                  "de Pravelle")
                .arg(f.name, kind.table, kind.name);
    return {};
}

// GESTION.MDB made by a newer version holds a step this one does not know:
// the start-up would refuse it.
QString managementStepsRefusal(sqlite3* db)
{
    QString why;
    QStringList applied;
    if (!firstColumn(db, QStringLiteral("SELECT nom FROM etapes"), {}, &applied, &why))
        return why;
    return UnknownStepRefusal(applied);
}

// The first value of a one-column statement.
bool firstText(sqlite3* db, const char* sql, QString* value, QString* why)
{
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const SqliteStmt s(raw);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(raw);
    // Success needs a row, so SQLITE_DONE counts as a failure here. The mask reduces an extended
    // code to its primary one: 267 (SQLITE_CORRUPT_VTAB) & 0xff gives 11, SQLITE_CORRUPT.
    if (rc != SQLITE_ROW) {
        *why = (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB
                   ? QStringLiteral("le fichier est endommagé (%1)")
                         .arg(QString::fromUtf8(sqlite3_errmsg(db)))
                   : SqliteReason(db, rc);
        return false;
    }
    *value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
    return true;
}

} // namespace

QString DatabaseRefusal(sqlite3* db, const DataFileKind* kind, bool integrity)
{
    QString value, why;
    if (IsDatabaseKind(kind)) {
        if (!firstText(db, "PRAGMA application_id", &value, &why))
            return why;
        if (value.toInt() != Database::kApplicationId)
            return QStringLiteral("base de données d'un autre programme");
        why = tableRefusal(db, *kind);
        // Runs only after tableRefusal has found the table etapes, which the query reads. The
        // exact comparison suffices because kind->name comes from kinds(), not from the disk.
        if (why.isEmpty() && kind->name == kManagementFile)
            why = managementStepsRefusal(db);
        if (!why.isEmpty())
            return why;
    }
    if (integrity) {
        // The argument 1 stops at the first problem, so the first row says it all: "ok", or the
        // text of that problem.
        if (!firstText(db, "PRAGMA integrity_check(1)", &value, &why))
            return why;
        if (value != QLatin1String("ok"))
            return QStringLiteral("le fichier est endommagé (%1)").arg(value);
    }
    return {};
}

QString DatabaseFileRefusal(const QString& path, const DataFileKind* kind)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("lecture impossible");
    const QByteArray head = f.read(100);
    const qint64 size = f.size();
    f.close();
    const bool sqlite = head.startsWith(QByteArray("SQLite format 3\0", 16));
    // A file of another kind that does start with the SQLite header goes on, and gets the
    // integrity check only.
    if (!IsDatabaseKind(kind) && !sqlite)
        return {}; // another program's file, carried as it is
    if (size == 0)
        return QStringLiteral("fichier vide");
    if (!sqlite)
        return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB"
                   ? QStringLiteral("base de données d'un ancien format, qui ne peut pas être lue")
                   : QStringLiteral("ce fichier n'est pas une base de données");
    // The size the header gives, when it is to be trusted (SQLite's rule).
    const auto be32 = [&head](int at) {
        return quint32(quint8(head[at])) << 24 | quint32(quint8(head[at + 1])) << 16 |
               quint32(quint8(head[at + 2])) << 8 | quint32(quint8(head[at + 3]));
    };
    if (head.size() == 100) {
        // The page size is the two bytes at 16, kept by the shift: 10 00 gives 4096, and the value
        // 1 stands for 65536.
        const quint32 pageSize = be32(16) >> 16 == 1 ? 65536 : be32(16) >> 16;
        const quint32 pages = be32(28);
        // The page count is used only when the change counter at 24 equals the value saved with it
        // at 92. With 10 pages of 4096 the header calls for 40960 bytes, so a file of 36864 is
        // refused, while a longer one passes. The product is 64-bit because 65536 pages of 65536
        // bytes overflow 32 bits.
        if (pages > 0 && be32(24) == be32(92) && qint64(pages) * pageSize > size)
            return QStringLiteral("fichier tronqué (%1 octets au lieu de %2)")
                .arg(size)
                .arg(qint64(pages) * pageSize);
    }
    QString why;
    // A private copy that nothing else opens: no lock, no journal looked for.
    const QString uri = QStringLiteral("file:") +
                        QString::fromUtf8(QUrl::toPercentEncoding(path, "/")) +
                        QStringLiteral("?immutable=1");
    // SQLITE_OPEN_URI makes SQLite parse the `file:` form and its immutable option. The path was
    // percent-encoded so that a '?' or '#' in a folder name does not end it early.
    const SqliteDb db = OpenSqlite(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &why);
    if (!db)
        return why;
    return DatabaseRefusal(db.get(), kind, true);
}

} // namespace pv
