// The simulated networks' settings from ads.json and from --ads.
#include "engine/core/Log.h"
#include "engine/services/ads/AdsConfig.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using engine::AdNetSettings;
using engine::AdNetwork;
using engine::AdsConfig;

namespace {

// Checks how ad network settings are read from JSON text, from a file on disk and from a
// command-line string. The sources treat mistakes differently: a bad setting in the JSON switches
// its network off and logs one line, while a bad override string is refused as a whole, with an
// error text and no change to the settings. Both kinds of input are applied on top of what the
// AdsConfig already holds. The engine is reset before each test.
class AdsConfigTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ResetEngine(); }
};

// Delays are compared exactly, not within a tolerance. An expected network that is off must still
// match in fill and delay, so the cases spell out those values too.
bool Same(const AdNetSettings& a, const AdNetSettings& b) {
    return a.enabled == b.enabled && a.fill == b.fill && a.delay == b.delay;
}

}  // namespace

TEST_F(AdsConfigTest, FileEntriesSetTheirNetworkAndBadOnesSwitchItOffWithOneLine) {
    struct Case {
        const char* json;
        // Expected settings of AdNetA, AdNetB and AdNetC, in that order.
        AdNetSettings a, b, c;
        const char* logged;  // "" when nothing should be logged
    };
    // What a network keeps when the input doesn't mention it. The cases show it to be on, filling,
    // with a delay of 1 second: AdNetC given only a delay of 0 ends as {true, true, 0}.
    const AdNetSettings def{};
    // Names match in any case ("adnetc"). One bad setting costs only its own network, an unknown
    // network name costs none, and text that fails as a whole switches off all three. The byte in
    // the 1e400 message counts from 0: the digit 1 follows 21 characters, so it is byte 21.
    const Case cases[] = {
        {R"({})", def, def, def, ""},
        {R"({"AdNetA": {"fill": "failed", "delay": 2}, "adnetc": {"enabled": false}})",
         {true, false, 2.0f}, def, {false, true, 1.0f}, ""},
        {R"({"AdNetB": {"fill": "maybe"}, "AdNetC": {"delay": 0}})",
         def, {false, true, 1.0f}, {true, true, 0.0f},
         "ads.json: AdNetB.fill must be \"ready\" or \"failed\"; AdNetB is off"},
        {R"({"AdNetA": {"delay": -1}})", {false, true, 1.0f}, def, def,
         "ads.json: AdNetA.delay must be a number of seconds from 0 to 3600; AdNetA is off"},
        {R"({"AdNetA": {"enabled": "yes"}})", {false, true, 1.0f}, def, def,
         "ads.json: AdNetA.enabled must be true or false; AdNetA is off"},
        {R"({"AdNetC": {"fil": "ready"}})", def, def, {false, true, 1.0f},
         "ads.json: AdNetC.fil is not a setting (enabled, fill, delay); AdNetC is off"},
        {R"({"AdNetB": "ready"})", def, {false, true, 1.0f}, def, "ads.json: AdNetB must be an object"},
        {R"({"AdNetD": {}})", def, def, def, "ads.json: \"AdNetD\" is not an ad network"},
        // A name from the file can't end the line and forge another.
        {R"({"x\n[error] forged": {}})", def, def, def, "ads.json: \"x\\n[error] forged\" is not an ad network"},
        {R"({"AdNetC": {"f\u0007": 1}})", def, def, {false, true, 1.0f}, "ads.json: AdNetC.f\\x07 is not a setting"},
        {R"({"AdNetA": {"fill": "ready",})", {false, true, 1.0f}, {false, true, 1.0f}, {false, true, 1.0f},
         "ads.json: not a JSON object of ad networks; AdNetA, AdNetB and AdNetC are off"},
        {R"([1, 2])", {false, true, 1.0f}, {false, true, 1.0f}, {false, true, 1.0f}, "not a JSON object"},
        {R"({"AdNetA": {"delay": 1e400}})", {false, true, 1.0f}, {false, true, 1.0f}, {false, true, 1.0f},
         "ads.json: AdNetA.delay: the number 1e400 at byte 21 is beyond the range of numbers; AdNetA, AdNetB and AdNetC are off"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.json);
        // Cleared for each case, since the checks below count every line in the history.
        engine::Log::ClearHistory();
        AdsConfig c;
        c.LoadJson(k.json, "ads.json");
        EXPECT_TRUE(Same(c[AdNetwork::AdNetA], k.a));
        EXPECT_TRUE(Same(c[AdNetwork::AdNetB], k.b));
        EXPECT_TRUE(Same(c[AdNetwork::AdNetC], k.c));
        if (*k.logged) {
            // Fatal, because the next line indexes the first entry; a failure here also ends the
            // cases that follow.
            ASSERT_EQ(engine::Log::History().size(), 1u);
            EXPECT_NE(engine::Log::History()[0].find(k.logged), std::string::npos) << engine::Log::History()[0];
        } else {
            EXPECT_TRUE(engine::Log::History().empty());
        }
    }
}

TEST_F(AdsConfigTest, AMissingFileChangesNothingAndAFileOnDiskIsRead) {
    const auto dir = std::filesystem::temp_directory_path() / "courier-adsconfig";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / AdsConfig::kFileName).string();
    // The folder's name is fixed, so a run that broke off could have left a file here.
    std::filesystem::remove(path);
    AdsConfig c;
    c.LoadFile(path);
    EXPECT_TRUE(Same(c[AdNetwork::AdNetB], AdNetSettings{}));
    // A missing file is not a mistake: unlike malformed JSON, it logs nothing.
    EXPECT_TRUE(engine::Log::History().empty());

    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // LoadFile reads it.
    std::ofstream(path) << R"({"AdNetB": {"fill": "failed"}})";
    c.LoadFile(path);
    EXPECT_FALSE(c[AdNetwork::AdNetB].fill);
    std::filesystem::remove_all(dir);
}

TEST_F(AdsConfigTest, CommandLineOverridesParseOrChangeNothing) {
    AdsConfig c;
    std::string error;
    // One string covers a space after the comma, a name in lower case and the optional delay after
    // a colon. Without a delay, AdNetA keeps its 1 second.
    ASSERT_TRUE(c.ApplyOverrides("AdNetA=failed, adnetb=ready:0.25,AdNetC=off", error)) << error;
    EXPECT_TRUE(Same(c[AdNetwork::AdNetA], AdNetSettings{true, false, 1.0f}));
    EXPECT_TRUE(Same(c[AdNetwork::AdNetB], AdNetSettings{true, true, 0.25f}));
    EXPECT_FALSE(c[AdNetwork::AdNetC].enabled);
    // "off" then "ready" switches a network back on.
    ASSERT_TRUE(c.ApplyOverrides("AdNetC=ready", error));
    EXPECT_TRUE(c[AdNetwork::AdNetC].enabled);

    // In turn: no value, an unknown network, an unknown word, an empty delay, a negative one, one
    // above the 3600 limit, a trailing unit, and an empty entry between two commas.
    for (const char* bad : {"AdNetA", "AdNetQ=ready", "AdNetA=full", "AdNetA=ready:", "AdNetA=ready:-1",
                            "AdNetA=ready:4000", "AdNetA=ready:1s", "AdNetA=ready,,AdNetB=off"}) {
        SCOPED_TRACE(bad);
        AdsConfig d;
        // Emptied first, so that a text found below comes from this call.
        error.clear();
        EXPECT_FALSE(d.ApplyOverrides(bad, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(Same(d[AdNetwork::AdNetA], AdNetSettings{}));  // nothing applied, not even a first good entry
        EXPECT_TRUE(Same(d[AdNetwork::AdNetB], AdNetSettings{}));
    }
}
