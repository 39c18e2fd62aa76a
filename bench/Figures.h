// Runs Google Benchmark, then prints one "figure NAME VALUE UNIT" line per headline figure.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bench {

struct Figure {
    std::string benchmark;  // the benchmark's name as registered (first run of that name is used)
    std::string name;       // the figure's name
    std::string unit;       // "ns", "us", "ms"
    double divisor = 1.0;   // the per-iteration real time is divided by this (per-item figures)
};

// Figures computed by hand (outside benchmark runs) go through here too.
void PrintFigure(const std::string& name, double value, const std::string& unit);

int RunWithFigures(int argc, char** argv, const std::vector<Figure>& figures);

// Runs the registered benchmarks and returns every run's seconds per iteration, by benchmark name
// in run order (repetitions and re-registered rounds each add one entry). Empty when the
// arguments were bad.
std::map<std::string, std::vector<double>> RunAndCollect(int argc, char** argv);
// How many runs of the last RunAndCollect ended in an error (SkipWithError, a failed check): each
// executable's exit code counts them, so tools/bench fails when any benchmark does.
int FailedRuns();

double Median(std::vector<double> values);

// Starts the game executable `exe` with `args` (argv[1] on), its standard output on a pipe and its
// standard error discarded. Returns the child's pid (or -1) and the pipe's read end in `out`.
int SpawnGame(const char* exe, const std::vector<std::string>& args, int& out);

}  // namespace bench
