// Runs Google Benchmark, then prints one "figure NAME VALUE UNIT" line per headline figure.
#pragma once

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

}  // namespace bench
