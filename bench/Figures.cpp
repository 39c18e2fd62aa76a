// A reporter that keeps each run's time, so figures print after the normal table.
#include "bench/Figures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace bench {

namespace {
class Collecting : public benchmark::ConsoleReporter {
public:
    // No colour codes: they would stick to the start of the first figure line.
    Collecting() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const std::string name = r.run_name.function_name;
            if (times.count(name)) continue;
            // Seconds per iteration, then scaled to the requested unit when printed.
            times[name] = r.real_accumulated_time / static_cast<double>(r.iterations);
        }
    }
    std::map<std::string, double> times;
};

double Scale(const std::string& unit) {
    if (unit == "ns") return 1e9;
    if (unit == "us") return 1e6;
    if (unit == "ms") return 1e3;
    return 1.0;
}
}  // namespace

void PrintFigure(const std::string& name, double value, const std::string& unit) {
    std::printf("figure %s %.4g %s\n", name.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

int RunWithFigures(int argc, char** argv, const std::vector<Figure>& figures) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int missing = 0;
    for (const Figure& f : figures) {
        auto it = reporter.times.find(f.benchmark);
        if (it == reporter.times.end()) {
            std::fprintf(stderr, "figure %s: benchmark %s did not run\n", f.name.c_str(), f.benchmark.c_str());
            ++missing;
            continue;
        }
        PrintFigure(f.name, it->second * Scale(f.unit) / f.divisor, f.unit);
    }
    return missing ? 1 : 0;
}

}  // namespace bench
