// The graphics setting: presets read, stored and handed to the renderer, bad stored values, and
// auto's stepping on scripted frame times.
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Render.h"
#include "engine/store/PlayerPrefs.h"
#include "game/GraphicsQuality.h"
#include "game/PrefKeys.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using courier::AutoQuality;
using courier::GraphicsPreset;
using courier::GraphicsQuality;

namespace {

class GraphicsQualityTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        engine::PlayerPrefs::Close();  // an empty store in memory
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        testsupport::TearDownEngine();
    }
    static int Warnings(const std::string& text) {
        int n = 0;
        for (const std::string& line : engine::Log::History())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
    // Feeds `frames` frames of `ms` each; the presets it stepped to along the way.
    static std::vector<GraphicsPreset> Feed(AutoQuality& a, int frames, float ms) {
        std::vector<GraphicsPreset> steps;
        for (int i = 0; i < frames; ++i)
            if (a.Feed(ms)) steps.push_back(a.current());
        return steps;
    }
};

TEST_F(GraphicsQualityTest, EachPresetIsStoredAndHandedToTheRenderer) {
    struct Case {
        GraphicsPreset preset;
        const char* stored;
        int samples;
        float renderScale;
        int shadowTaps;
    } cases[] = {
        {GraphicsPreset::High, "high", 4, 1.0f, 4},
        {GraphicsPreset::Medium, "medium", 2, 1.0f, 1},
        {GraphicsPreset::Low, "low", 0, 0.625f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GraphicsQuality::Choose(c.preset);
        EXPECT_EQ(courier::PrefKeys::GraphicsQuality.Get(), c.stored);
        EXPECT_EQ(GraphicsQuality::Setting(), c.preset);
        const engine::RenderQuality& q = engine::Render::quality();
        EXPECT_EQ(q.samples, c.samples);
        EXPECT_FLOAT_EQ(q.renderScale, c.renderScale);
        EXPECT_EQ(q.shadowTaps, c.shadowTaps);
    }
    // The presets grow: each asks no less than the one below it.
    const auto low = GraphicsQuality::QualityOf(GraphicsPreset::Low), mid = GraphicsQuality::QualityOf(GraphicsPreset::Medium),
               high = GraphicsQuality::QualityOf(GraphicsPreset::High);
    EXPECT_LE(low.drawDistance, mid.drawDistance);
    EXPECT_LE(mid.drawDistance, high.drawDistance);
    EXPECT_LE(low.shadowResolution, mid.shadowResolution);
    EXPECT_LE(mid.shadowResolution, high.shadowResolution);
    // High is the full picture: the renderer's own defaults.
    EXPECT_EQ(high, engine::RenderQuality{});
}

TEST_F(GraphicsQualityTest, AMissingOrBadStoredValueIsOneLineAndAuto) {
    EXPECT_EQ(GraphicsQuality::Setting(), GraphicsPreset::Auto) << "a fresh save measures";
    EXPECT_EQ(Warnings("GraphicsQuality"), 0);
    for (const char* bad : {"ultra", "", "HIGH"}) {
        SCOPED_TRACE(bad);
        engine::PlayerPrefs::SetString("GraphicsQuality", bad);
        EXPECT_EQ(GraphicsQuality::Setting(), GraphicsPreset::Auto);
        EXPECT_EQ(GraphicsQuality::Setting(), GraphicsPreset::Auto);
        EXPECT_EQ(Warnings(std::string("GraphicsQuality \"") + bad + "\""), 1) << "one line per bad value";
    }
    engine::PlayerPrefs::SetInt("GraphicsQuality", 2);
    EXPECT_EQ(GraphicsQuality::Setting(), GraphicsPreset::Auto);
    EXPECT_EQ(Warnings("GraphicsQuality (not a string)"), 1);
    // A bad auto result is measured again, and nothing else is lost.
    engine::PlayerPrefs::SetString("GraphicsQuality", "auto");
    engine::PlayerPrefs::SetString("GraphicsAutoPreset", "fast");
    engine::PlayerPrefs::SetInt("GameSound", 1);
    GraphicsQuality::Apply();
    EXPECT_EQ(Warnings("GraphicsAutoPreset is not low, medium or high"), 1);
    EXPECT_EQ(engine::Render::quality(), GraphicsQuality::QualityOf(GraphicsPreset::High)) << "auto starts at high";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameSound"), 1);
}

TEST_F(GraphicsQualityTest, AutoStepsDownUntilFramesFitHalfARefreshThenStays) {
    // A phase's frames repeat its pattern of frame times (ms) through the warm-up and the window:
    // each frame's work, measured with vsync suspended.
    using Pattern = std::vector<float>;
    struct Case {
        const char* name;
        std::vector<Pattern> phases;  // at high, medium, low
        std::vector<GraphicsPreset> steps;
        GraphicsPreset settled;
    } cases[] = {
        {"a fast device keeps high", {{4.0f}}, {GraphicsPreset::High}, GraphicsPreset::High},
        {"half a refresh holds", {{8.3f}}, {GraphicsPreset::High}, GraphicsPreset::High},
        {"frames just over half a refresh do not hold", {{8.5f}, {6.0f}},
         {GraphicsPreset::Medium, GraphicsPreset::Medium}, GraphicsPreset::Medium},
        {"a full refresh leaves no room", {{16.0f}, {8.0f}}, {GraphicsPreset::Medium, GraphicsPreset::Medium},
         GraphicsPreset::Medium},
        {"two slow frames in ten do not hold", {{6.0f, 6.0f, 6.0f, 6.0f, 9.0f}, {6.0f}},
         {GraphicsPreset::Medium, GraphicsPreset::Medium}, GraphicsPreset::Medium},
        {"a software renderer settles on low", {{15.5f, 16.5f, 17.0f, 19.0f}, {12.5f, 13.5f, 15.0f}, {6.0f, 6.5f, 7.5f, 9.0f}},
         {GraphicsPreset::Medium, GraphicsPreset::Low, GraphicsPreset::Low}, GraphicsPreset::Low},
        {"low is the floor", {{40.0f}, {33.0f}, {30.0f}},
         {GraphicsPreset::Medium, GraphicsPreset::Low, GraphicsPreset::Low}, GraphicsPreset::Low},
    };
    const int phase = AutoQuality::kWarmupFrames + AutoQuality::kWindowFrames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoQuality a;
        std::vector<GraphicsPreset> steps;
        for (const Pattern& pattern : c.phases)
            for (int i = 0; i < phase; ++i)
                if (a.Feed(pattern[static_cast<std::size_t>(i) % pattern.size()])) steps.push_back(a.current());
        EXPECT_EQ(steps, c.steps);
        EXPECT_TRUE(a.settled());
        EXPECT_EQ(a.current(), c.settled);
        // Settled means settled: slow frames later change nothing.
        EXPECT_TRUE(Feed(a, 3 * phase, 100.0f).empty());
        EXPECT_EQ(a.current(), c.settled);
    }
}

TEST_F(GraphicsQualityTest, AutoLooksPastItsWarmUpAndOddFrames) {
    AutoQuality a;
    // A load's hitch in the warm-up frames does not count.
    Feed(a, AutoQuality::kWarmupFrames, 500.0f);
    // One slow frame in ten is tolerated (the ninetieth percentile decides).
    std::vector<GraphicsPreset> steps;
    for (int i = 0; i < AutoQuality::kWindowFrames; ++i)
        if (a.Feed(i % 10 == 0 ? 40.0f : 6.0f)) steps.push_back(a.current());
    EXPECT_EQ(steps, std::vector<GraphicsPreset>{GraphicsPreset::High});
    EXPECT_TRUE(a.settled());
}

TEST_F(GraphicsQualityTest, AutosPickIsStoredAndUsedOnTheNextStart) {
    GraphicsQuality::Apply();  // a fresh save: auto, measuring from high
    const int phase = AutoQuality::kWarmupFrames + AutoQuality::kWindowFrames;
    // Frames of the menus do not count; the driving screen's do.
    for (int i = 0; i < 3 * phase; ++i) GraphicsQuality::OnFrame(40.0f, false);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("GraphicsAutoPreset"));
    for (int i = 0; i < phase; ++i) GraphicsQuality::OnFrame(30.0f, true);
    EXPECT_EQ(engine::Render::quality(), GraphicsQuality::QualityOf(GraphicsPreset::Medium));
    for (int i = 0; i < phase; ++i) GraphicsQuality::OnFrame(7.0f, true);
    EXPECT_EQ(engine::PlayerPrefs::GetString("GraphicsAutoPreset"), "medium");
    EXPECT_EQ(GraphicsQuality::Effective(), GraphicsPreset::Medium);

    // The next start uses it at once and measures no more.
    testsupport::ResetEngine();
    GraphicsQuality::Apply();
    EXPECT_EQ(engine::Render::quality(), GraphicsQuality::QualityOf(GraphicsPreset::Medium));
    for (int i = 0; i < 3 * phase; ++i) GraphicsQuality::OnFrame(100.0f, true);
    EXPECT_EQ(engine::Render::quality(), GraphicsQuality::QualityOf(GraphicsPreset::Medium));
    // Choosing auto again measures this device again.
    GraphicsQuality::Choose(GraphicsPreset::Auto);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("GraphicsAutoPreset"));
    EXPECT_EQ(engine::Render::quality(), GraphicsQuality::QualityOf(GraphicsPreset::High));
}

TEST_F(GraphicsQualityTest, WhileAutoMeasuresNewScenesAlsoWarmUpThePresetsItMayStepDownTo) {
    using Q = std::vector<engine::RenderQuality>;
    const auto low = GraphicsQuality::QualityOf(GraphicsPreset::Low);
    const auto medium = GraphicsQuality::QualityOf(GraphicsPreset::Medium);
    GraphicsQuality::Apply();  // a fresh save: auto, measuring from high
    EXPECT_EQ(engine::Render::warmUpAlso(), (Q{low, medium}));
    const int phase = AutoQuality::kWarmupFrames + AutoQuality::kWindowFrames;
    for (int i = 0; i < phase; ++i) GraphicsQuality::OnFrame(30.0f, true);
    ASSERT_EQ(engine::Render::quality(), medium);
    EXPECT_EQ(engine::Render::warmUpAlso(), (Q{low}));
    for (int i = 0; i < phase; ++i) GraphicsQuality::OnFrame(7.0f, true);  // settles on medium
    EXPECT_TRUE(engine::Render::warmUpAlso().empty());

    // A stored pick or a chosen preset measures nothing, so nothing more is warmed up.
    testsupport::ResetEngine();
    GraphicsQuality::Apply();
    EXPECT_TRUE(engine::Render::warmUpAlso().empty());
    GraphicsQuality::Choose(GraphicsPreset::Auto);
    EXPECT_EQ(engine::Render::warmUpAlso(), (Q{low, medium}));
    GraphicsQuality::Choose(GraphicsPreset::High);
    EXPECT_TRUE(engine::Render::warmUpAlso().empty());
}

TEST_F(GraphicsQualityTest, VsyncIsSuspendedOnlyWhileAutoMeasuresADrivingScreen) {
    using engine::Screen;
    const int phase = AutoQuality::kWarmupFrames + AutoQuality::kWindowFrames;
    GraphicsQuality::Apply();  // a fresh save: auto measures
    GraphicsQuality::OnFrame(16.7f, false);
    EXPECT_FALSE(Screen::vsyncSuspended()) << "the menus keep vsync";
    GraphicsQuality::OnFrame(16.7f, true);
    EXPECT_TRUE(Screen::vsyncSuspended());
    GraphicsQuality::OnFrame(5.0f, false);
    EXPECT_FALSE(Screen::vsyncSuspended()) << "leaving the driving screen gives it back";
    GraphicsQuality::OnFrame(16.7f, true);
    EXPECT_TRUE(Screen::vsyncSuspended());
    // A pause gives it back; the frames measured before it are dropped, and the resume's frame
    // (a standing start of 0 ms) starts a new warm-up.
    for (int i = 0; i < AutoQuality::kWarmupFrames + 60; ++i) GraphicsQuality::OnFrame(20.0f, true);
    engine::Application::Pause("test");
    GraphicsQuality::OnFrame(20.0f, true);
    EXPECT_FALSE(Screen::vsyncSuspended());
    engine::Application::Resume("test");
    GraphicsQuality::OnFrame(0.0f, true);
    EXPECT_TRUE(Screen::vsyncSuspended());
    for (int i = 1; i < phase; ++i) GraphicsQuality::OnFrame(5.0f, true);
    EXPECT_EQ(engine::PlayerPrefs::GetString("GraphicsAutoPreset"), "high") << "the slow frames before the pause counted";
    EXPECT_FALSE(Screen::vsyncSuspended()) << "settling gives it back";
    GraphicsQuality::OnFrame(5.0f, true);
    EXPECT_FALSE(Screen::vsyncSuspended());

    // Measuring again suspends it again; another choice, or the hook's removal, gives it back at once.
    GraphicsQuality::Choose(GraphicsPreset::Auto);
    GraphicsQuality::OnFrame(5.0f, true);
    EXPECT_TRUE(Screen::vsyncSuspended());
    GraphicsQuality::Choose(GraphicsPreset::Medium);
    EXPECT_FALSE(Screen::vsyncSuspended());
    GraphicsQuality::OnFrame(5.0f, true);
    EXPECT_FALSE(Screen::vsyncSuspended()) << "a chosen preset measures nothing";
    GraphicsQuality::Choose(GraphicsPreset::Auto);
    GraphicsQuality::Install();
    GraphicsQuality::OnFrame(5.0f, true);
    EXPECT_TRUE(Screen::vsyncSuspended());
    GraphicsQuality::Uninstall();
    EXPECT_FALSE(Screen::vsyncSuspended());
}

}  // namespace
