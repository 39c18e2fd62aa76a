// Detached programs: OpenURL's opener gets the address as one argument and leaves no child behind.
#include "CoreFixture.h"

#include "engine/core/DetachedProcess.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using engine::Application;
using engine::DetachedProcess;
namespace fs = std::filesystem;

namespace {

// True when this process has no child at all, running or zombie.
bool NoChildren() {
    errno = 0;
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

class DetachedProcessTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "courier-detached-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        ASSERT_TRUE(NoChildren()) << "the test starts with children of its own";
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        Application::SetUrlOpener(nullptr);
        std::error_code ec;
        fs::remove_all(dir, ec);
        CoreTest::TearDown();
    }
    // An executable shell script in the test's folder.
    std::string Script(const std::string& name, const std::string& body, bool executable = true) {
        const std::string p = dir + "/" + name;
        std::ofstream(p) << "#!/bin/sh\n" << body;
        chmod(p.c_str(), executable ? 0755 : 0644);
        return p;
    }
    // Waits for a file the detached program writes: it runs on its own, so this is a bounded wait for
    // an event, not a timing check.
    std::string WaitForFile(const std::string& p) {
        for (int i = 0; i < 2000 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string dir;
    std::string oldPath;
};

TEST_F(DetachedProcessTest, OpenUrlRunsTheOpenerWithTheAddressAsOneArgumentAndLeavesNoZombie) {
    // A stand-in for the desktop's opener, first in PATH: it writes its arguments one per line.
    Script("xdg-open", "printf '%s\\n' \"$@\" > \"" + dir + "/args.tmp\" && mv \"" + dir + "/args.tmp\" \"" + dir +
                           "/args\"\n");
    setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);
    Application::SetUrlOpener(nullptr);  // the real opener path

    const std::string url = "https://example.org/a;$(touch " + dir + "/pwned) b";
    ASSERT_TRUE(Application::OpenURL(url));
    EXPECT_TRUE(NoChildren()) << "the opener is still our child (or our zombie)";
    EXPECT_EQ(WaitForFile(dir + "/args"), url + "\n");
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
    EXPECT_TRUE(NoChildren());
}

TEST_F(DetachedProcessTest, AProgramThatCannotStartIsReportedAndLeavesNoChild) {
    const std::string notExecutable = Script("plain-file", "exit 0\n", false);
    struct Case {
        std::string program;
        std::string why;
    } cases[] = {
        {"courier-no-such-program", "not found in PATH"},
        {dir + "/missing", std::strerror(ENOENT)},  // a path: found out only when exec fails
        {notExecutable, std::strerror(EACCES)},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DetachedProcess::Start(c.program, {"arg"}, error)) << c.program;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_NE(error.find("couldn't start"), std::string::npos) << error;
        EXPECT_TRUE(NoChildren()) << c.program;
    }
}

TEST_F(DetachedProcessTest, OpenUrlWithoutAnOpenerLogsWhy) {
    setenv("PATH", dir.c_str(), 1);  // no xdg-open anywhere
    Application::SetUrlOpener(nullptr);
    EXPECT_FALSE(Application::OpenURL("https://example.org"));
    EXPECT_TRUE(engine::Log::Contains("OpenURL: couldn't start xdg-open: not found in PATH"));
    EXPECT_TRUE(NoChildren());
}

}  // namespace
