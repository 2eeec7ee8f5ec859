/*
 * Times the reading of a large OFX bank statement, libofx alone against pv::ReadOfx on the same
 * file. bankParse writes a generated statement to a temporary directory, runs the two timed
 * functions on it and reports both durations in milliseconds. Each of them checks that it counted
 * kLines transactions and returns -1 otherwise, so a partial parse cannot pass for a fast one.
 */
#include "Bench.h"

#include "bank/OfxReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <libofx/libofx.h>

#include <cstdio>

namespace {

constexpr int kLines = 10000;
constexpr int kTenants = 2000;

// A volatile store is an observable effect, so writing the counts here keeps the compiler from
// dropping the work being timed.
volatile qsizetype g_sink = 0;

// A month of statements of a managing agent's account: rents of 2,000
// tenants by transfer, expenses and cheques, with accents in Windows-1252.
QByteArray statement()
{
    QByteArray out = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\n"
                     "ENCODING:USASCII\r\nCHARSET:1252\r\nCOMPRESSION:NONE\r\n"
                     "OLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX>\r\n"
                     "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
                     "<DTSERVER>20240601<LANGUAGE>FRA</SONRS></SIGNONMSGSRSV1>\r\n"
                     "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"
                     "<STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>99999<BRANCHID>00001"
                     "<ACCTID>00011112222<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n"
                     "<BANKTRANLIST><DTSTART>20240101<DTEND>20240531\r\n";
    for (int i = 0; i < kLines; ++i) {
        const bool rent = i % 5 != 4;
        // The cents always have two digits, since 10 + i % 90 stays within 10 to 99. For i = 1500
        // the rent is 450 + 100 and the cents 10 + 60, so 550.70.
        const QByteArray amount =
            rent ? QByteArray::number(450 + i % kTenants % 700) + "." +
                       QByteArray::number(10 + i % 90)
                 : "-" + QByteArray::number(20 + i % 300) + "." + QByteArray::number(10 + i % 90);
        // Adding 100 and keeping the last two digits pads months and days with a zero: i = 7 gives
        // 103 and 108, hence 20240308. The FITID contains i, so no two lines share one. The \xC9
        // escapes end where they should because N and R are not hexadecimal digits.
        out += "<STMTTRN>\r\n<TRNTYPE>" + QByteArray(rent ? "CREDIT" : "DEBIT") +
               "\r\n<DTPOSTED>2024" + QByteArray::number(100 + i % 5 + 1).right(2) +
               QByteArray::number(100 + i % 28 + 1).right(2) + "\r\n<TRNAMT>" + amount +
               "\r\n<FITID>2024" + QByteArray::number(1000000 + i) + "\r\n<NAME>" +
               (rent ? "VIR SEPA LOCATAIRE " + QByteArray::number(i % kTenants)
                     : QByteArray("PRLV ENTREPRISE G\xC9N\xC9RALE")) +
               "\r\n<MEMO>" + (rent ? QByteArray("LOYER ET CHARGES") : QByteArray("FACTURE")) +
               " " + QByteArray::number(i) + "\r\n</STMTTRN>\r\n";
    }
    out += "</BANKTRANLIST><LEDGERBAL><BALAMT>0.00<DTASOF>20240531</LEDGERBAL>\r\n"
           "</STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n</OFX>\r\n";
    return out;
}

// The void pointer is the address of baseline's count, as registered with ofx_set_transaction_cb.
int countTransaction(const OfxTransactionData, void* count)
{
    ++*static_cast<qsizetype*>(count);
    return 0;
}

// libofx alone: the parse every reading pays, callbacks that only count.
double baseline(const QString& path)
{
    // These switches are globals of libofx. They are cleared before the timer starts, so that
    // message output does not weigh on the baseline.
    for (int* chatter : {&ofx_PARSER_msg, &ofx_DEBUG_msg, &ofx_DEBUG1_msg, &ofx_DEBUG2_msg,
                         &ofx_DEBUG3_msg, &ofx_DEBUG4_msg, &ofx_DEBUG5_msg, &ofx_STATUS_msg,
                         &ofx_INFO_msg, &ofx_WARNING_msg, &ofx_ERROR_msg})
        *chatter = 0;
    QElapsedTimer t;
    t.start();
    qsizetype count = 0;
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_transaction_cb(context, countTransaction, &count);
    libofx_proc_file(context, QFile::encodeName(path).constData(), OFX);
    libofx_free_context(context);
    g_sink = count;
    return count == kLines ? double(t.nsecsElapsed()) / 1e6 : -1;
}

// Ours: the file read and checked, parsed, every line given its identity.
double ours(const QString& path)
{
    QElapsedTimer t;
    t.start();
    const pv::BankReadResult r = pv::ReadOfx(path);
    g_sink = r.transactionCount();
    return r.ok() && r.transactionCount() == kLines ? double(t.nsecsElapsed()) / 1e6 : -1;
}

void bankParse()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("releve.ofx"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(statement()) < 0) {
        std::printf("BENCH bank_parse failed: cannot write %s\n", qPrintable(path));
        return;
    }
    // Closing flushes what QFile still buffers; without it the parsers could meet a truncated
    // file.
    f.close();
    baseline(path); // warms the file cache for both sides
    const double baselineMs = baseline(path);
    const double oursMs = ours(path);
    pvbench::report("bank_parse lines=10000", oursMs, baselineMs,
                    QStringLiteral("target_ms=1000 bytes=%1").arg(f.size()));
}

const pvbench::Register reg("bank_parse", bankParse);

} // namespace
