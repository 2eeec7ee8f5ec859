#include "Bench.h"

#include "browse/ReportDocument.h"

#include <QApplication>
#include <QFile>

#include <algorithm>

#include <cstdio>
#include <cstring>

namespace pvbench {

// A static inside the function is built on first use, so objects in other files can register
// during static initialisation, whatever the order.
std::vector<Benchmark>& registry()
{
    static std::vector<Benchmark> r;
    return r;
}

void report(const char* name, double oursMs, double baselineMs)
{
    report(name, oursMs, baselineMs, QString());
}

void report(const char* name, double oursMs, double baselineMs, const QString& extra)
{
    // A ratio below 1 means ours was faster: 50 ms against 200 ms prints 0.25. A missing or failed
    // baseline prints 0.00 instead of dividing by it.
    std::printf("BENCH %s ours=%.1f baseline=%.1f ratio=%.2f%s%s\n", name, oursMs, baselineMs,
                baselineMs > 0 ? oursMs / baselineMs : 0.0, extra.isEmpty() ? "" : " ",
                qPrintable(extra));
    std::fflush(stdout);
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? -1 : times[times.size() / 2];
}

namespace {

long statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The colon keeps a field from matching a longer name that begins the same way.
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

void resetPeakMemory()
{
    // Linux resets the high-water mark of the resident set on "5".
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

long peakMemoryKb()
{
    return statusKb("VmHWM");
}

long currentMemoryKb()
{
    return statusKb("VmRSS");
}

} // namespace pvbench

// Runs every benchmark, or those whose names are given as arguments.
int main(int argc, char** argv)
{
    // Report layout needs a GUI application, the windows measured a widget
    // one; run headless unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // PV_LAYOUT_THREADS=0 lays reports out in the painter's thread alone.
    if (qEnvironmentVariableIsSet("PV_LAYOUT_THREADS"))
        pv::ReportDocument::setLayoutThreads(qEnvironmentVariableIntValue("PV_LAYOUT_THREADS"));
    for (const pvbench::Benchmark& b : pvbench::registry()) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i)
            wanted = wanted || std::strcmp(argv[i], b.name) == 0;
        if (wanted)
            b.run();
    }
    return 0;
}
