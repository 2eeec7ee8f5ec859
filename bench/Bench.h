#pragma once

// Benchmark registry: each benchmark prints one line
// "BENCH <name> ours=<ms> baseline=<ms> ratio=<ours/baseline>".

#include <QString>

#include <functional>
#include <vector>

namespace pvbench {

struct Benchmark
{
    const char* name;
    std::function<void()> run;
};

std::vector<Benchmark>& registry();

struct Register
{
    Register(const char* name, std::function<void()> run)
    {
        registry().push_back({name, std::move(run)});
    }
};

void report(const char* name, double oursMs, double baselineMs);
// The same line followed by `extra` ("mem_kb=...").
void report(const char* name, double oursMs, double baselineMs, const QString& extra);

// The middle of the times measured (the upper one of an even count); -1 when none.
double median(std::vector<double> times);

// Peak resident memory of the process, in KB, since the last resetPeakMemory().
void resetPeakMemory();
long peakMemoryKb();
long currentMemoryKb();

} // namespace pvbench
