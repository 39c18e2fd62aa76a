// OpenURL accepts only plain http(s) addresses and hands them over as one argument.
#include "CoreFixture.h"

using namespace engine;

// Checks the engine's application-wide settings: which addresses OpenURL passes on, what the
// development flag does to log lines, and the platform and reachability values. These settings are
// static and outlive a single statement or test body, so each test sets what it needs, observes
// the effect through the log, the console or a recording opener, and puts the setting back at its
// end.
TEST_F(CoreTest, OpenUrlFiltersSchemesAndControlCharacters) {
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    // The scheme matches in either case, and a newline refuses an address even when its scheme is
    // allowed.
    struct { const char* url; bool ok; } table[] = {
        {"https://example.org/app?id=1&x=2", true},
        {"HTTP://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://example.org/\nrm -rf", false},
        {"", false},
        {"https://example.org/a;$(reboot)", true},  // passed as one argument, never to a shell
    };
    for (auto c : table) EXPECT_EQ(Application::OpenURL(c.url), c.ok) << c.url;
    // Three of the eight rows are accepted, so a refused address never reached the opener.
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened.back(), "https://example.org/a;$(reboot)");
    EXPECT_TRUE(Log::Contains("OpenURL refused"));
    // The opener holds a reference to the local list, so it must be dropped before the test
    // returns.
    Application::SetUrlOpener(nullptr);
}

TEST_F(CoreTest, DevelopmentTracesOnlyInDevelopmentBuilds) {
    Application::SetDevelopmentBuild(false);
    Log::Trace("hidden trace");
    Application::SetDevelopmentBuild(true);
    Log::Trace("shown trace");
    Application::SetDevelopmentBuild(false);
    EXPECT_FALSE(Log::Contains("hidden trace"));
    EXPECT_TRUE(Log::Contains("shown trace"));
}

TEST_F(CoreTest, SetupChatterIsKeptButReachesTheConsoleOnlyInDevelopmentBuilds) {
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev);
        Application::SetDevelopmentBuild(dev);
        Log::ClearHistory();
        Log::SetEcho(true);
        testing::internal::CaptureStderr();
        Log::Debug("Adding click");
        Log::Info("a plain line");
        const std::string console = testing::internal::GetCapturedStderr();
        Log::SetEcho(false);
        EXPECT_TRUE(Log::Contains("Adding click")) << "scripts and tests still read it";
        EXPECT_EQ(console.find("Adding click") != std::string::npos, dev);
        // The plain line arrives in both builds, which shows that echo and capture work and that a
        // missing debug line was really held back.
        EXPECT_NE(console.find("a plain line"), std::string::npos);
    }
    Application::SetDevelopmentBuild(false);
}

TEST_F(CoreTest, PlatformValuesTheGameTestsFor) {
    EXPECT_EQ(static_cast<int>(RuntimePlatform::OSXEditor), 0);
    EXPECT_EQ(static_cast<int>(RuntimePlatform::Android), 11);
    EXPECT_EQ(static_cast<int>(RuntimePlatform::LinuxPlayer), 13);
    Application::SetReachabilityOverride(0);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::SetReachabilityOverride(-1);
}
