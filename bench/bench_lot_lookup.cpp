#include "Bench.h"

#include "store/DataDir.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kLots = 10000;
constexpr int kLookups = 1000;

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

// What a run found: each code's address, empty when not found.
using Answers = std::vector<QByteArray>;

double ours(const QStringList& codes, Answers* answers)
{
    answers->clear();
    QElapsedTimer t;
    t.start();
    for (const QString& c : codes) {
        const pv::LotLookup lot = pv::LookupLot(c);
        answers->push_back(lot.found ? lot.address.toLatin1() : QByteArray());
    }
    return double(t.nsecsElapsed()) / 1e6;
}

double snapshot(const QStringList& codes, Answers* answers)
{
    answers->clear();
    QElapsedTimer t;
    t.start();
    pv::ReferenceSnapshot refs;
    for (const QString& c : codes) {
        const pv::LotLookup lot = refs.lot(c);
        answers->push_back(lot.found ? lot.address.toLatin1() : QByteArray());
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// Blank as the lookup sees it: space, no-break space, tab to CR.
bool blankBytes(const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b != 0x20 && b != 0xA0 && (b < 0x09 || b > 0x0D))
            return false;
    }
    return true;
}

// A plain first-match reader: the file read in blocks of 64 KB with read(2),
// each line's first four bytes compared, a line whose address (columns 6 to
// 35) is blank passed over, stop at the first match.
double baseline(const QStringList& codes, Answers* answers)
{
    std::vector<QByteArray> raw;
    for (const QString& c : codes)
        raw.push_back(c.toLatin1());
    answers->clear();
    const QByteArray path = QFile::encodeName(pv::DataDir::file(pv::RefFile::Lots));
    constexpr size_t kBlock = 64 * 1024;
    std::vector<char> buffer(2 * kBlock);
    QElapsedTimer t;
    t.start();
    for (const QByteArray& code : raw) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        QByteArray answer;
        size_t kept = 0; // the part of a line left at the end of the last block
        bool found = false, atEnd = false;
        while (!found && !atEnd) {
            const ssize_t n = ::read(fd, buffer.data() + kept, kBlock);
            atEnd = n <= 0;
            const size_t size = kept + size_t(std::max<ssize_t>(n, 0));
            const char* p = buffer.data();
            const char* end = p + size;
            while (!found) {
                const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
                if (!nl && !(atEnd && p < end))
                    break;
                const char* lineEnd = nl ? nl : end;
                size_t length = size_t(lineEnd - p);
                if (length > 0 && lineEnd[-1] == '\r')
                    --length;
                if (length >= 35 && std::memcmp(p, code.constData(), 4) == 0 &&
                    !blankBytes(p + 5, 30)) {
                    answer = QByteArray(p + 5, 30);
                    found = true;
                }
                p = nl ? nl + 1 : end;
            }
            kept = size_t(end - p);
            std::memmove(buffer.data(), p, kept);
        }
        ::close(fd);
        answers->push_back(answer);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

qsizetype foundCount(const Answers& answers)
{
    return std::count_if(answers.cbegin(), answers.cend(),
                         [](const QByteArray& a) { return !a.isEmpty(); });
}

void lotLookup()
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    pv::DataDir::use(dir.path());
    double oursMs = -1, baselineMs = -1, snapshotMs = -1;
    qsizetype found = -1;
    if (writeLots()) {
        const QStringList codes = keys();
        Answers base, mine, snap;
        baseline(codes, &base); // warms the file cache for both sides
        baselineMs = baseline(codes, &base);
        oursMs = ours(codes, &mine);
        snapshotMs = snapshot(codes, &snap);
        // The same answers on every side, or no figure.
        found = foundCount(base);
        if (mine != base)
            oursMs = -1;
        if (snap != base)
            snapshotMs = -1;
    }
    pv::DataDir::use(previous);
    pvbench::report("lot_lookup lots=10000", oursMs, baselineMs,
                    QStringLiteral("snapshot=%1 found=%2/%3")
                        .arg(snapshotMs, 0, 'f', 1)
                        .arg(found)
                        .arg(kLookups));
}

const pvbench::Register reg("lot_lookup", lotLookup);

} // namespace
