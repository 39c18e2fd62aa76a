// Starting a program through a double fork, with exec failures carried back over a pipe.
#include "engine/core/DetachedProcess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace engine {

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's path, found before forking: the children may only make async-signal-safe calls.
std::string Resolve(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* env = std::getenv("PATH");
    const std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find(':', begin);
        if (end == std::string::npos) end = path.size();
        const std::string dir = end > begin ? path.substr(begin, end - begin) : ".";
        const std::string candidate = dir + "/" + program;
        if (IsExecutableFile(candidate)) return candidate;
        begin = end + 1;
    }
    return {};
}

}  // namespace

bool DetachedProcess::Start(const std::string& program, const std::vector<std::string>& args, std::string& error) {
    const std::string path = Resolve(program);
    if (path.empty()) {
        error = "couldn't start " + program + ": not found in PATH";
        return false;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // Closed by a successful exec; an exec that fails writes its errno first.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("no pipe for ") + program + ": " + std::strerror(errno);
        return false;
    }
    const pid_t middle = fork();
    if (middle < 0) {
        const int e = errno;
        close(fds[0]);
        close(fds[1]);
        error = std::string("couldn't start ") + program + ": " + std::strerror(e);
        return false;
    }
    if (middle == 0) {
        // The middle process: leaves the game's session (a Ctrl-C in its terminal stays with the
        // game), starts the program and exits at once, so init adopts and reaps the program.
        close(fds[0]);
        setsid();
        const pid_t child = fork();
        if (child == 0) {
            execve(path.c_str(), argv.data(), environ);
            const int e = errno;
            [[maybe_unused]] const ssize_t n = write(fds[1], &e, sizeof e);
            _exit(127);
        }
        _exit(child < 0 ? 1 : 0);
    }
    close(fds[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int execErrno = 0;
    ssize_t got = 0;
    do {
        got = read(fds[0], &execErrno, sizeof execErrno);
    } while (got < 0 && errno == EINTR);
    close(fds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "couldn't start " + program + ": no process for it";
        return false;
    }
    if (got == static_cast<ssize_t>(sizeof execErrno)) {
        error = "couldn't start " + program + ": " + std::strerror(execErrno);
        return false;
    }
    return true;
}

}  // namespace engine
