#include "Bench.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

namespace pvbench {

std::vector<Benchmark>& registry()
{
    static std::vector<Benchmark> r;
    return r;
}

void report(const char* name, double oursMs, double baselineMs)
{
    std::printf("BENCH %s ours=%.1f baseline=%.1f ratio=%.2f\n", name, oursMs, baselineMs,
                baselineMs > 0 ? oursMs / baselineMs : 0.0);
    std::fflush(stdout);
}

} // namespace pvbench

// Runs every benchmark, or those whose names are given as arguments.
int main(int argc, char** argv)
{
    // Report layout needs a GUI application; run headless unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const pvbench::Benchmark& b : pvbench::registry()) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i)
            wanted = wanted || std::strcmp(argv[i], b.name) == 0;
        if (wanted)
            b.run();
    }
    return 0;
}
