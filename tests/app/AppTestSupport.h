// Runs courier-drive in a child process with its own temporary directory, for the app's tests.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace apptest {

namespace fs = std::filesystem;

// Gives each test a fresh temporary directory and runs the program there as a child process. Start
// forks and sends the child's output to two files, Wait polls for its end and reads them back into
// a Result, and Run does both. A test that must act while the game is running calls Start and Wait
// itself.
struct Result {
    int code = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts newline characters, so a last line without one is not counted.
inline int Lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "courier-app-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // Only named here, not created.
        data = dir + "/save";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing.
        fs::remove_all(dir, ec);
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Starts courier-drive with args; `unsetEnv` names variables the child must not see.
    pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& unsetEnv = {}) {
        const std::string outPath = dir + "/stdout", errPath = dir + "/stderr";
        const pid_t pid = fork();
        if (pid == 0) {
            // Truncating matters when a test runs the program several times: each Result holds
            // only its own output.
            const int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(o, 1);
            dup2(e, 2);
            for (const std::string& v : unsetEnv) unsetenv(v.c_str());
            std::vector<char*> argv{const_cast<char*>(COURIER_DRIVE)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(COURIER_DRIVE, argv.data());
            // Reached only if execv fails. _exit skips the exit handlers and stream buffers copied
            // from the test process.
            _exit(127);
        }
        return pid;
    }

    Result Wait(pid_t pid) {
        Result r;
        int status = 0;
        // A hung game must fail the test, not hang the suite.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > giveUp) {
                kill(pid, SIGKILL);
                // Collects the killed child, so no zombie is left and status is filled in.
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "courier-drive did not finish";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = ReadAll(dir + "/stdout");
        r.err = ReadAll(dir + "/stderr");
        return r;
    }

    Result Run(const std::vector<std::string>& args, const std::vector<std::string>& unsetEnv = {}) {
        return Wait(Start(args, unsetEnv));
    }

    std::string dir, data;
};

}  // namespace apptest
