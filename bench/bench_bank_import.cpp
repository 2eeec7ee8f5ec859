/*
 * Times the opening of a 10,000-line OFX statement, matching included, for 2,000 tenants.
 * fillReceipts and fillOthers build the databases and reference files in a temporary data
 * directory, and statement writes the bank file from the same index formulas, so that names, lots
 * and amounts agree everywhere. bankImport then alternates baseline, which reads the file and the
 * ledgers, with ours, which goes through OpenStatement. The number of lines matched must equal
 * expectedMatches, or ours is reported as -1.
 */
#include "Bench.h"
#include "JournalFill.h"
#include "RawFill.h"

#include "bank/BankImport.h"
#include "bank/BankImportStore.h"
#include "receipts/LedgerReading.h"
#include "store/DataDir.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kTenants = 2000;
constexpr int kMonths = 24; // 2023 and 2024, generated; paid to October 2024
// Months 0 to 21 are paid, which leaves each tenant two months owed: the 2 counted in
// expectedMatches.
constexpr int kPaidMonths = 22;
// Five lines for each tenant number, since line i takes tenant i % kTenants.
constexpr int kLines = 10000;
constexpr int kProviders = 50;
constexpr int kRuns = 5;
// A fixed day and not today's, so that the ledgers are read as of the same date on every run.
const QDate kAsOf(2024, 12, 31);

volatile qsizetype g_sink = 0;

// Letters only, so that a name is a learnt text: 0 gives "BA", 27 "CB"...
QString letters(int n)
{
    // Base 26 with A as zero, the last letter found first: 30 gives E, then B, hence BBE with the
    // leading B. The test at the end of the loop lets 0 have a letter too.
    QString s;
    do {
        s.prepend(QLatin1Char('A' + n % 26));
        n /= 26;
    } while (n > 0);
    return QStringLiteral("B") + s;
}

QString lotCode(int t)
{
    return QStringLiteral("%1%2")
        .arg(QLatin1Char('A' + t / 100))
        .arg(t % 100, 3, 10, QLatin1Char('0'));
}

QString tenantName(int t)
{
    return QStringLiteral("LOCATAIRE ") + letters(t);
}

QString providerName(int p)
{
    return QStringLiteral("FOURNISSEUR ") + letters(p);
}

// A rent of its own per tenant, so that an amount names one.
qint64 rentCents(int t)
{
    // Tenants are one euro apart: tenant 0 pays 450.35 and tenant 1999 pays 2449.35. The
    // forecasts, the rent history and the statement all take their rent from here.
    return 45000 + t * 100 + 35;
}

bool paysRent(int line)
{
    // Four lines in five are rents. As kTenants is a multiple of 5, the lines of one tenant number
    // are all rents or all debits, which is why expectedMatches can pass a tenant number here.
    return line % 5 != 4;
}

// The lines matching should find: every debit; a tenant with a learnt text,
// all his rents; another, the two months he owes.
int expectedMatches()
{
    int n = 0;
    // 800 even tenants with 5 rents each, 800 odd ones with 2, and 400 numbers whose 5 lines are
    // debits: 4000 + 1600 + 2000 = 7600.
    for (int t = 0; t < kTenants; ++t)
        n += paysRent(t) ? (t % 2 == 0 ? 5 : 2) : 5;
    return n;
}

// The forecasts of every tenant and month (rent and provisions), the
// payments of the months paid, the rent history and the generation marks.
bool fillReceipts()
{
    std::vector<QByteArray> codes, names;
    // Both inserts below bind these arrays with SQLITE_STATIC, so they must stay unchanged until
    // the second one has run.
    for (int t = 0; t < kTenants; ++t) {
        codes.push_back(pv::Pad(lotCode(t), 4).toUtf8());
        names.push_back(pv::Pad(tenantName(t), 30).toUtf8());
    }
    constexpr int kPerMonth = 4;
    const auto bind = [&](sqlite3_stmt* s, int i) {
        // Four rows per tenant and month: rent forecast, provisions forecast, rent payment,
        // provisions payment. Row 8006 is kind 2, tenant 2001 % 2000 = 1 and month 8006 / 8000 =
        // 1: the rent payment of February 2023, 451.35.
        const int kind = i % kPerMonth, t = i / kPerMonth % kTenants,
                  m = i / (kPerMonth * kTenants);
        const bool payment = kind >= 2, provisions = kind % 2 == 1;
        const double amount = provisions ? 60.0 : double(rentCents(t)) / 100.0;
        const bool paid = payment && m < kPaidMonths;
        sqlite3_bind_text(s, 1, codes[size_t(t)].constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 2, 2023 + m / 12);
        sqlite3_bind_int(s, 3, 1 + m % 12);
        sqlite3_bind_text(s, 4, names[size_t(t)].constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 5, payment ? "P" : "A", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 6, provisions ? "C" : "L", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 7, "Ligne", -1, SQLITE_STATIC);
        sqlite3_bind_double(s, 8, payment ? 0.0 : amount);
        // The payment rows of the two unpaid months are still written, with a zero amount and a
        // zero key.
        sqlite3_bind_double(s, 9, paid ? amount : 0.0);
        // Rent and provisions paid for one month share a key: rows 8006 and 8007 both get 1 * 2000
        // + 1 + 1 = 2002.
        sqlite3_bind_int64(s, 10, paid ? qint64(m) * kTenants + t + 1 : 0);
        sqlite3_bind_text(s, 11, "05/01/2023 10:15:00", -1, SQLITE_STATIC);
    };
    if (!pvbench::FillRecettes("INSERT INTO journal (code, annee, mois, nomlocat, type1, type2, "
                               "libelle, appel, encaissement, clerecette, date) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                               kTenants * kMonths * kPerMonth, bind))
        return false;
    sqlite3* db = pvbench::OpenRecettes(SQLITE_OPEN_READWRITE);
    if (!db)
        return false;
    // One row per tenant is enough, as the rent stays the same over the 24 months. Its rent and
    // its 60 of provisions are the amounts of the forecasts above.
    bool ok = pvbench::InsertRows(
        db,
        "INSERT INTO appel (code, nomlocat, date_appli, appel_loyer, appel_db, appel_prov, "
        "appel_divers, datemaj, appel_mois, appel_an) "
        "VALUES (?,?,'202301',?,0,60,0,'01/01/2023 09:00:00','01','2023')",
        kTenants, [&](sqlite3_stmt* s, int t) {
            sqlite3_bind_text(s, 1, codes[size_t(t)].constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 2, names[size_t(t)].constData(), -1, SQLITE_STATIC);
            sqlite3_bind_double(s, 3, double(rentCents(t)) / 100.0);
        });
    ok = ok && pvbench::AddGenerationMarks(db, 2023, kMonths);
    sqlite3_close(db);
    return ok;
}

// The reference files, and GESTION.MDB with the texts of half the tenants
// and of every provider learnt.
bool fillOthers()
{
    QStringList tenancies, lots, providers;
    // Names go in here without the padding to 30 that the journal rows have.
    for (int t = 0; t < kTenants; ++t) {
        tenancies << pv::TenancyRecord{lotCode(t), tenantName(t), QStringLiteral("2023/01"),
                                       QStringLiteral("9999/99")}
                         .toLine();
        lots << pv::LotRecord{lotCode(t), QStringLiteral("12 rue des Lilas"), QString(),
                              QStringLiteral("69003 Lyon"), QStringLiteral("01")}
                    .toLine();
    }
    for (int p = 0; p < kProviders; ++p)
        providers << pv::ProviderRecord{providerName(p), QStringLiteral("1 rue de la Gare"),
                                        QString(), QStringLiteral("69002 Lyon")}
                         .toLine();
    if (!pv::WriteLines(pv::RefFile::Tenancies, tenancies) ||
        !pv::WriteLines(pv::RefFile::Lots, lots) ||
        !pv::WriteLines(pv::RefFile::Providers, providers))
        return false;
    // The check comes before the open, and its failure ends the fill with nothing learnt.
    if (!pv::CheckManagementDatabase(QDateTime(kAsOf, QTime(9, 0))).ok())
        return false;
    pv::DbError e;
    auto management = pv::OpenManagementDatabase(&e);
    if (!management)
        return false;
    // One transaction for the 1,000 payer texts and 50 provider texts; the commit is reached only
    // when each of them was learnt.
    pv::Database::Transaction tr(*management);
    const QDateTime now(kAsOf, QTime(9, 0));
    // Even tenants only: the odd ones have no learnt text, which leaves the amount to match them
    // by.
    for (int t = 0; t < kTenants; t += 2)
        if (!pv::LearnPayerText(*management, tenantName(t),
                                pv::TenancyKey::of(lotCode(t), tenantName(t)), now, &e))
            return false;
    for (int p = 0; p < kProviders; ++p)
        if (!pv::LearnProviderText(*management,
                                   {-1, providerName(p), providerName(p), lotCode(p),
                                    QStringLiteral("Entretien"), true},
                                   now, &e))
            return false;
    return tr.commit(&e);
}

// December's statement: 8,000 rents (those of tenants with a learnt text by
// their name, the others under a label naming no one) and 2,000 direct debits.
QByteArray statement()
{
    QByteArray out = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\n"
                     "ENCODING:USASCII\r\nCHARSET:1252\r\nCOMPRESSION:NONE\r\n"
                     "OLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX>\r\n"
                     "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
                     "<DTSERVER>20241231<LANGUAGE>FRA</SONRS></SIGNONMSGSRSV1>\r\n"
                     "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"
                     "<STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>99999<BRANCHID>00001"
                     "<ACCTID>00011112222<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n"
                     "<BANKTRANLIST><DTSTART>20241101<DTEND>20241231\r\n";
    for (int i = 0; i < kLines; ++i) {
        const bool rent = paysRent(i);
        const int t = i % kTenants;
        const qint64 cents = rent ? rentCents(t) + 6000 : -(2000 + i % 30000);
        // The sign is written apart because whole division and remainder would both carry it:
        // -2004 would give -20 and -4. The cents are padded, so that 4 is written 04.
        const QByteArray amount = (cents < 0 ? "-" : "") +
                                  QByteArray::number(std::abs(cents) / 100) + "." +
                                  QByteArray::number(std::abs(cents) % 100).rightJustified(2, '0');
        // Odd tenants share one label that holds no name. Debits fall on line numbers ending in 4
        // or 9, so ten of the fifty providers appear.
        const QByteArray name =
            rent ? (t % 2 == 0 ? "VIR SEPA " + tenantName(t).toLatin1() : QByteArray("VIR SEPA X"))
                 : "PRLV SEPA " + providerName(i % kProviders).toLatin1();
        out += "<STMTTRN>\r\n<TRNTYPE>" + QByteArray(rent ? "CREDIT" : "DEBIT") +
               "\r\n<DTPOSTED>202412" + QByteArray::number(100 + i % 28 + 1).right(2) +
               "\r\n<TRNAMT>" + amount + "\r\n<FITID>2024" + QByteArray::number(1000000 + i) +
               "\r\n<NAME>" + name + "\r\n<MEMO>LOYER ET CHARGES " + QByteArray::number(i) +
               "\r\n</STMTTRN>\r\n";
    }
    out += "</BANKTRANLIST><LEDGERBAL><BALAMT>0.00<DTASOF>20241231</LEDGERBAL>\r\n"
           "</STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n</OFX>\r\n";
    return out;
}

// Ours: the file read, what GESTION.MDB and the reference files know, every
// tenancy's ledger, and every line matched.
double ours(const QString& path, int* matched)
{
    QElapsedTimer t;
    t.start();
    const pv::ImportSession s = pv::OpenStatement(path, pv::BankFormat::Ofx, QString(), {}, kAsOf);
    // Taken before the matches are counted, as that count is a check and not part of the import.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!s.ok()) {
        std::fprintf(stderr, "bank_import: %s\n", qPrintable(s.error));
        return -1;
    }
    int n = 0;
    for (const pv::ImportLine& l : s.lines)
        n += l.match.kind == pv::MatchKind::ByText || l.match.kind == pv::MatchKind::ByAmount;
    *matched = n;
    g_sink = s.lines.size();
    // A session with too few or too many lines counts as a failed run, whatever its time.
    return s.lines.size() == kLines ? ms : -1;
}

// What any import pays before matching: the file read and every ledger.
double baseline(const QString& path)
{
    QElapsedTimer t;
    t.start();
    const pv::BankReadResult r = pv::ReadBankStatement(path, pv::BankFormat::Ofx, QString());
    QList<pv::TenantLedger> ledgers;
    QString failure;
    // A statement that cannot be read skips the ledgers, and either failure gives -1 instead of a
    // time.
    if (!r.ok() || !pv::ReadAllTenantLedgers(kAsOf, &ledgers, &failure))
        return -1;
    g_sink = r.transactionCount() + ledgers.size();
    return double(t.nsecsElapsed()) / 1e6;
}

void bankImport()
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    pv::DataDir::use(dir.path());
    const QString path = dir.filePath(QStringLiteral("releve.ofx"));
    QFile f(path);
    const bool filled =
        fillReceipts() && fillOthers() && f.open(QIODevice::WriteOnly) && f.write(statement()) > 0;
    // Closing flushes the buffered statement; the runs below open the file by its path and could
    // otherwise find it incomplete.
    f.close();
    std::vector<double> o, b;
    int matched = 0;
    for (int i = 0; filled && i < kRuns; ++i) {
        b.push_back(baseline(path));
        o.push_back(ours(path, &matched));
    }
    // Half the rents by their text, the others by their amount (November
    // and December unpaid: the amount is each tenant's oldest month's), every
    // debit by its provider's text.
    const bool all = matched == expectedMatches();
    // Goes to stderr, which keeps the explanation apart from the BENCH line. Nothing is said here
    // when the fill itself failed.
    if (filled && !all)
        std::fprintf(stderr, "bank_import: %d lines matched, %d expected\n", matched,
                     expectedMatches());
    pvbench::report("bank_import lines=10000 tenants=2000", filled && all ? pvbench::median(o) : -1,
                    pvbench::median(b),
                    QStringLiteral("target_ms=1000 mem_kb=%1").arg(pvbench::peakMemoryKb()));
    pv::DataDir::use(previous);
}

const pvbench::Register reg("bank_import", bankImport);

} // namespace
