/*
 * Times 1,000 lookups of lots by code in a reference file of 10,000 lines, in three ways: a
 * pv::LookupLot call per code, one pv::ReferenceSnapshot shared by all the codes, and a plain
 * reader that rescans the file for each code. lotLookup writes the file into a temporary data
 * directory and hands the same list of codes to all three. The snapshot time travels in the extra
 * text of the report, as the main figures compare the other two.
 */
#include "Bench.h"

#include "store/DataDir.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kLots = 10000;
constexpr int kLookups = 1000;

volatile qsizetype g_sink = 0;

// 100 residences of 100 lots, in the file's text order.
QString lotCode(int i)
{
    const int residence = i / 100;
    return QStringLiteral("%1%2%3")
        .arg(QChar(u'A' + residence / 26))
        .arg(QChar(u'A' + residence % 26))
        .arg(i % 100, 2, 10, QLatin1Char('0'));
}

bool writeLots()
{
    QStringList lines;
    for (int i = 0; i < kLots; ++i)
        lines << pv::LotRecord{lotCode(i), QStringLiteral("%1 rue des Lilas").arg(i % 90 + 1),
                               QStringLiteral("Bâtiment %1").arg(i % 7),
                               QStringLiteral("69003 LYON"), QStringLiteral("%1").arg(i % 50, 2)}
                     .toLine();
    return pv::WriteLines(pv::RefFile::Lots, lines);
}

// The keys looked up: spread over the file, every twentieth one unknown.
QStringList keys()
{
    QStringList k;
    // Lot codes run from AA00 to DV99, so the ZZ codes cannot match. The factor 7919 shares no
    // divisor with 10,000, so the 950 known codes are all different: i = 1 gives lot 7919, which
    // is DB19.
    for (int i = 0; i < kLookups; ++i)
        k << (i % 20 == 19 ? QStringLiteral("ZZ%1").arg(i % 100, 2, 10, QLatin1Char('0'))
                           : lotCode((i * 7919) % kLots));
    return k;
}

double ours(const QStringList& codes)
{
    QElapsedTimer t;
    t.start();
    qsizetype found = 0;
    for (const QString& c : codes)
        found += pv::LookupLot(c).found ? 1 : 0;
    g_sink = found;
    return double(t.nsecsElapsed()) / 1e6;
}

double snapshot(const QStringList& codes)
{
    QElapsedTimer t;
    t.start();
    // The snapshot is built after the clock starts, so whatever its construction costs is shared
    // over the 1,000 lookups.
    pv::ReferenceSnapshot refs;
    qsizetype found = 0;
    for (const QString& c : codes)
        found += refs.lot(c).found ? 1 : 0;
    g_sink = found;
    return double(t.nsecsElapsed()) / 1e6;
}

// A plain first-match reader: each line read with stdio, its first four bytes
// compared, the address checked, stop at the first match.
double baseline(const QStringList& codes)
{
    // Codes are converted before the clock starts, leaving only file reading and comparing in the
    // measure.
    std::vector<QByteArray> raw;
    for (const QString& c : codes)
        raw.push_back(c.toLatin1());
    const QByteArray path = QFile::encodeName(pv::DataDir::file(pv::RefFile::Lots));
    QElapsedTimer t;
    t.start();
    qsizetype found = 0;
    // getline allocates this buffer and enlarges it when needed; it serves all the lookups and is
    // freed once after them.
    char* line = nullptr;
    size_t capacity = 0;
    for (const QByteArray& code : raw) {
        FILE* f = std::fopen(path.constData(), "rb");
        if (!f)
            return -1;
        ssize_t n;
        while ((n = getline(&line, &capacity, f)) > 0) {
            // The length test comes first, so the bytes compared and line[5] belong to the line
            // just read and not to a longer one before it.
            if (n >= 36 && std::memcmp(line, code.constData(), 4) == 0 && line[5] != ' ') {
                ++found;
                break;
            }
        }
        std::fclose(f);
    }
    std::free(line);
    g_sink = found;
    return double(t.nsecsElapsed()) / 1e6;
}

void lotLookup()
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    pv::DataDir::use(dir.path());
    // If the file cannot be written, all three stay at -1 and are still reported.
    double oursMs = -1, baselineMs = -1, snapshotMs = -1;
    if (writeLots()) {
        const QStringList codes = keys();
        baseline(codes); // warms the file cache for both sides
        baselineMs = baseline(codes);
        oursMs = ours(codes);
        snapshotMs = snapshot(codes);
    }
    pv::DataDir::use(previous);
    pvbench::report("lot_lookup lots=10000", oursMs, baselineMs,
                    QStringLiteral("snapshot=%1").arg(snapshotMs, 0, 'f', 1));
}

const pvbench::Register reg("lot_lookup", lotLookup);

} // namespace
