// The game in the background and back, measured on courier-drive itself in a window: the process's
// CPU use over 10 s in the background (background-cpu-pct), and the time from the resume to the next
// frame shown, with the GL context kept (resume-ms) and lost while away (resume-ms-context-lost);
// and over the scripted loop, splash to a level and home, the longest frame outside a scene load
// (hitch-ms-max).
// The game's script prints a mark at each step; the marks' arrival times and the process's CPU
// clock (/proc) give the figures. Median of three runs.
#include "bench/Figures.h"

#include <unistd.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Goes into the script as the wait between mark-away and mark-back. The percentage divides by the
// time measured between those marks, not by this value.
constexpr double kAwaySeconds = 10.0;

// User and system CPU seconds of a process, all its threads.
double CpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), {});
    // The second field is the command name in parentheses and may itself hold spaces or brackets,
    // so counting starts after the last ')'. Text without one, such as an empty read, gives -1.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // The first field after the name is number 3, the process state. Fields 14 and 15 are user and
    // system time in clock ticks: 120 and 30 ticks at 100 per second make 1.5 s.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One run's three figures; -1 stands for not measured.
struct Run {
    double backgroundPct = -1, resumeMs = -1, resumeLostMs = -1;
};

// Writes a script, starts the game on it and stamps each mark as its line arrives on the pipe. The
// figures are differences between stamps, so they include the short trip through the pipe. Returns
// false when the game can't be started, a mark is missing or the exit code isn't 0.
bool RunOnce(Run& run) {
    // mkdtemp fills in the X's in place, so this must be a writable array. The new folder also
    // gives each run its own save directory.
    char dir[] = "/tmp/courier-bench-app-XXXXXX";
    if (!mkdtemp(dir)) return false;
    const std::string script = std::string(dir) + "/away.txt";
    // The stream is a temporary, closed and flushed at the end of this statement, before the game
    // starts. In the script, half a second passes after each app-pause before the next mark, which
    // keeps the work of pausing out of the figures. The second mark-back comes before
    // gl-context-lost, so handling that command counts towards the second resume time.
    std::ofstream(script) << "wait-scene gameplay 10\n"
                             "key-down Up\n"
                             "wait 1.5\n"
                             "app-pause\n"
                             "wait 0.5\n"
                             "print-pref mark-away\n"
                             "wait " << kAwaySeconds << "\n"
                             "print-pref mark-back\n"
                             "app-resume\n"
                             "wait-frames 1\n"
                             "print-pref mark-shown\n"
                             "wait 1\n"
                             "app-pause\n"
                             "wait 0.5\n"
                             "print-pref mark-back-lost\n"
                             "gl-context-lost\n"
                             "app-resume\n"
                             "wait-frames 1\n"
                             "print-pref mark-shown-lost\n"
                             "quit\n";
    int fd = -1;
    const pid_t pid = bench::SpawnGame(COURIER_DRIVE,
                                       {"--scene", "gameplay", "--level", "1", "--script", script, "--data-dir",
                                        std::string(dir) + "/save", "--window", "1280x720"},
                                       fd);
    if (pid < 0) return false;
    std::map<std::string, Clock::time_point> at;
    std::map<std::string, double> cpu;
    std::string pending;
    char buf[512];
    ssize_t n;
    // A read can end in the middle of a line, so the unfinished tail waits in `pending`: "pref
    // mark-b" followed by "ack" and a newline still makes one mark. The loop ends when the game's
    // side of the pipe closes.
    while ((n = read(fd, buf, sizeof buf)) > 0) {
        pending.append(buf, static_cast<std::size_t>(n));
        std::size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (line.rfind("pref mark-", 0) != 0) continue;
            // Drops "pref " and keeps the rest of the line as the key, which must equal the mark's
            // name exactly to be found below.
            const std::string mark = line.substr(5);
            at[mark] = Clock::now();
            // Sampled as soon as the mark is read, since the game runs on and its CPU clock with
            // it.
            cpu[mark] = CpuSeconds(pid);
        }
    }
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // Only after waitpid, when the game has ended and no longer writes to its save folder.
    std::filesystem::remove_all(dir);
    // Checked before any figure is worked out, because at[] would quietly create a missing mark
    // with a zero time.
    for (const char* m : {"mark-away", "mark-back", "mark-shown", "mark-back-lost", "mark-shown-lost"})
        if (!at.count(m)) {
            std::fprintf(stderr, "bench_app: the game printed no %s (exit status %d)\n", m, status);
            return false;
        }
    const auto ms = [&](const char* a, const char* b) {
        return std::chrono::duration<double, std::milli>(at[b] - at[a]).count();
    };
    // CPU seconds over wall seconds: 0.05 s of CPU over 10 s is 0.5 %. All threads count, so 100 %
    // means one core fully busy.
    run.backgroundPct = 100.0 * (cpu["mark-back"] - cpu["mark-away"]) / (ms("mark-away", "mark-back") / 1000.0);
    run.resumeMs = ms("mark-back", "mark-shown");
    run.resumeLostMs = ms("mark-back-lost", "mark-shown-lost");
    // The marks alone aren't enough: a game that crashes or fails after the last one still fails
    // the run.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The scripted loop in a window, splash to a level and home: the longest frame outside a scene load.
bool RunLoop(double& hitchMs, std::string& where) {
    char dir[] = "/tmp/courier-bench-loop-XXXXXX";
    if (!mkdtemp(dir)) return false;
    const std::string script = std::string(dir) + "/loop.txt";
    // The wait-scene steps follow each scene change, and print-hitch comes last, once the game is
    // back at the menu, so its figure covers the whole loop.
    std::ofstream(script) << "wait-scene splash 5\n"
                             "wait-scene menu 10\n"
                             "wait 1\n"
                             "tap btnCloseAds\n"
                             "wait 0.5\n"
                             "tap btnPlay\n"
                             "wait 0.4\n"
                             "tap btnAdultMode\n"
                             "wait-scene carselection 10\n"
                             "wait 0.5\n"
                             "tap btnGo\n"
                             "wait 0.5\n"
                             "tap 0\n"
                             "wait-scene gameplay 10\n"
                             "autopilot on\n"
                             "wait 6\n"
                             "autopilot off\n"
                             "tap btnPause\n"
                             "wait 0.5\n"
                             "tap btnHome\n"
                             "wait-scene mainmenu 10\n"
                             "wait 1\n"
                             "print-hitch\n"
                             "quit\n";
    int fd = -1;
    const pid_t pid = bench::SpawnGame(
        COURIER_DRIVE, {"--script", script, "--data-dir", std::string(dir) + "/save", "--window", "1280x720"}, fd);
    if (pid < 0) return false;
    // No timing happens on this side, as the game measures the hitch itself; its output is simply
    // gathered whole and searched after it exits.
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(dir);
    const auto at = out.find("hitch-ms-max ");
    if (at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_app: the loop did not finish (exit status %d)\n", status);
        return false;
    }
    // 13 is the length of "hitch-ms-max " with its space, and atof stops at the first character
    // that isn't part of the number. The place is taken only when both brackets come before the
    // line's end, so a bracket further down the output isn't mistaken for it.
    hitchMs = std::atof(out.c_str() + at + 13);
    // "(scene, frame N)" after the figure, when the game names where it was.
    const auto open = out.find('(', at), close = out.find(')', at), eol = out.find('\n', at);
    where = open < eol && close < eol ? out.substr(open + 1, close - open - 1) : "";
    return true;
}

}  // namespace

// Runs one game at a time, so that no two compete for the CPU. A failed run ends the benchmark
// with 1 and without the figures of its group; if the loop fails, the three background and resume
// figures have already been printed.
int main() {
    std::vector<double> pct, resume, lost;
    for (int i = 0; i < 3; ++i) {
        Run r;
        if (!RunOnce(r)) return 1;
        std::printf("run %d: background %.3f %% CPU, resume %.1f ms, resume after a lost context %.1f ms\n", i + 1,
                    r.backgroundPct, r.resumeMs, r.resumeLostMs);
        pct.push_back(r.backgroundPct);
        resume.push_back(r.resumeMs);
        lost.push_back(r.resumeLostMs);
    }
    // Each median is taken on its own, so the three figures may come from different runs. Resume
    // times of 12, 40 and 15 ms give 15, and the one slow run doesn't shift the figure.
    bench::PrintFigure("background-cpu-pct", bench::Median(pct), "%");
    bench::PrintFigure("resume-ms", bench::Median(resume), "ms");
    bench::PrintFigure("resume-ms-context-lost", bench::Median(lost), "ms");

    std::vector<double> hitches;
    for (int i = 0; i < 3; ++i) {
        double h = 0;
        std::string where;
        if (!RunLoop(h, where)) return 1;
        std::printf("loop run %d: longest frame outside a scene load %.1f ms (%s)\n", i + 1, h, where.c_str());
        // The place goes only into the per-run line above; the median needs just the time.
        hitches.push_back(h);
    }
    bench::PrintFigure("hitch-ms-max", bench::Median(hitches), "ms");
    return 0;
}
