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
    Register(const char* name, std::function<void()> run) { registry().push_back({name, std::move(run)}); }
};

void report(const char* name, double oursMs, double baselineMs);

} // namespace pvbench
