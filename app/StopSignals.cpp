// The signal handler and the watcher thread that makes sure a stop request ends the run.
#include "app/StopSignals.h"

#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefsStore.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

namespace courier {

namespace {

volatile std::sig_atomic_t g_received = 0;
int g_wakeFd = -1;  // the write end of the watcher's pipe; the handler only writes a byte to it

void OnSignal(int sig) {
    if (g_received == 0) g_received = sig;
    const int saved = errno;
    const char byte = static_cast<char>(sig);
    if (g_wakeFd >= 0) [[maybe_unused]] ssize_t n = ::write(g_wakeFd, &byte, 1);
    errno = saved;
}

void WriteStderr(const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

struct StopSignals::Watcher {
    int fds[2] = {-1, -1};
    struct sigaction oldInt{}, oldTerm{};
    std::thread thread;

    // Blocks until the pipe has a byte or `ms` pass (-1: for ever); returns the byte, or -1.
    int Next(int ms) const {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return -1;
        char byte = 0;
        return ::read(fds[0], &byte, 1) == 1 ? static_cast<unsigned char>(byte) : -1;
    }

    void Run() const {
        int sig = -1;
        while (sig < 0) sig = Next(-1);
        if (sig == 0) return;  // the run ended first
        // The main loop gets its grace to stop at the end of a frame and commit on its way out;
        // a byte of 0 says it did. A second signal cuts the wait short.
        const int next = Next(static_cast<int>(kGrace.count()));
        if (next == 0) return;
        const std::string failure = engine::PlayerPrefs::store().SaveFromAnotherThread(std::chrono::milliseconds(150));
        WriteStderr("courier-drive: stopped by signal " + std::to_string(sig) + " while busy; " +
                    (failure.empty() ? std::string("settings committed") : "the last settings are lost (" + failure + ")") +
                    "\n");
        ::_exit(128 + sig);
    }
};

StopSignals::StopSignals() : watcher_(std::make_unique<Watcher>()) {
    g_received = 0;
    if (::pipe2(watcher_->fds, O_CLOEXEC) != 0) return;  // no watcher: the main loop still sees signals
    ::fcntl(watcher_->fds[1], F_SETFL, O_NONBLOCK);
    g_wakeFd = watcher_->fds[1];
    watcher_->thread = std::thread([w = watcher_.get()] { w->Run(); });
    struct sigaction sa{};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &watcher_->oldInt);
    sigaction(SIGTERM, &sa, &watcher_->oldTerm);
}

StopSignals::~StopSignals() {
    if (watcher_->fds[1] < 0) return;
    sigaction(SIGINT, &watcher_->oldInt, nullptr);
    sigaction(SIGTERM, &watcher_->oldTerm, nullptr);
    const char done = 0;
    [[maybe_unused]] ssize_t n = ::write(watcher_->fds[1], &done, 1);
    watcher_->thread.join();
    g_wakeFd = -1;
    ::close(watcher_->fds[0]);
    ::close(watcher_->fds[1]);
}

int StopSignals::received() { return g_received; }

}  // namespace courier
