// A reporter that keeps each run's time, so figures print after the normal table.
#include "bench/Figures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <map>

namespace bench {

namespace {
// Prints the usual console table and, alongside it, files each successful run's real seconds per
// iteration under the benchmark's function name. Entries stay in run order, so the first entry of
// a name is its first run. RunAndCollect owns the reporter and takes the map out once the
// benchmarks are done.
class Collecting : public benchmark::ConsoleReporter {
public:
    // No colour codes: they would stick to the start of the first figure line.
    Collecting() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // With repetitions the library also reports aggregates such as mean and median; filing
            // those would mix summaries in with measured runs.
            if (r.run_type != Run::RT_Iteration) continue;
            if (r.error_occurred) {
                ++failed;
                continue;
            }
            if (r.iterations <= 0) continue;
            // Seconds per iteration, then scaled to the requested unit when printed.
            times[r.run_name.function_name].push_back(r.real_accumulated_time / static_cast<double>(r.iterations));
        }
    }
    std::map<std::string, std::vector<double>> times;
    int failed = 0;
};

// Outlives the reporter, which is local to RunAndCollect, so that FailedRuns can still answer
// afterwards.
int g_failed = 0;

// Factor from seconds to the unit; an unknown unit gives 1, which leaves the figure in seconds.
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

std::map<std::string, std::vector<double>> RunAndCollect(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return {};
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_failed = reporter.failed;
    if (g_failed) std::fprintf(stderr, "bench: %d run(s) failed\n", g_failed);
    // A member isn't moved implicitly on return, so without the move the whole map would be
    // copied.
    return std::move(reporter.times);
}

int FailedRuns() { return g_failed; }

// Takes its own copy because it sorts. An even count averages the middle two: 4, 1, 2, 3 gives
// 2.5. Empty input gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Each figure is seconds times the unit's scale over the divisor: 0.002 s per iteration in ns with
// a divisor of 10000 prints 200. A figure whose benchmark has no time is reported and skipped, so
// the others still print, but the exit code becomes 1.
int RunWithFigures(int argc, char** argv, const std::vector<Figure>& figures) {
    const auto times = RunAndCollect(argc, argv);
    if (times.empty()) return 1;
    int missing = 0;
    for (const Figure& f : figures) {
        auto it = times.find(f.benchmark);
        if (it == times.end()) {
            std::fprintf(stderr, "figure %s: benchmark %s did not run\n", f.name.c_str(), f.benchmark.c_str());
            ++missing;
            continue;
        }
        // The first run of that name: later ones are repetitions the caller asked for.
        PrintFigure(f.name, it->second.front() * Scale(f.unit) / f.divisor, f.unit);
    }
    return missing || FailedRuns() ? 1 : 0;
}

int SpawnGame(const char* exe, const std::vector<std::string>& args, int& out) {
    int p[2];
    if (pipe(p) != 0) return -1;
    // Built before the fork, so the child has only descriptor calls and the exec left to do. The
    // pointers borrow from `args`, which outlives the call.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("courier-drive"));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        dup2(p[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        execv(exe, argv.data());
        // Reached only when execv fails. _exit skips the parent's atexit handlers and buffered
        // output, which the child holds copies of.
        _exit(127);
    }
    // The parent has to drop its write end, or reading the pipe would never reach end of file
    // after the game exits.
    close(p[1]);
    if (pid < 0) {
        close(p[0]);
        return -1;
    }
    out = p[0];
    return pid;
}

}  // namespace bench
