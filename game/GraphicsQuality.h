// The graphics setting: presets low, medium and high, and auto, which measures the first seconds of
// driving and steps down until 60 Hz holds, then keeps what it found.
#pragma once

#include "engine/render/RenderQuality.h"

#include <string>
#include <vector>

namespace courier {

enum class GraphicsPreset { Low, Medium, High, Auto };

// The stepping of the auto setting, fed one frame time at a time (no clock of its own, so a test
// can feed it a scripted sequence).
class AutoQuality {
public:
    // Frames left out after each start or step: shader compiles, first uploads, a scene's fade.
    static constexpr int kWarmupFrames = 30;
    // Frames measured before each decision: two seconds at 60 Hz (an even count: sixty pairs).
    static constexpr int kWindowFrames = 120;
    // 60 Hz holds when nine frames in ten fit in one refresh of 1000/60 ms. Frames are judged in
    // pairs, each pair against two refreshes: with vsync a frame the timer sees late is followed by
    // one it sees early and the pair still fits, while a missed refresh, or frames that really take
    // longer than a refresh, do not. The slack is the timer's own.
    static constexpr float kRefreshMs = 1000.0f / 60.0f;
    static constexpr float kSlackMs = 0.25f;

    explicit AutoQuality(GraphicsPreset start = GraphicsPreset::High) { Restart(start); }
    void Restart(GraphicsPreset start);
    // One frame's time in milliseconds. True when this frame stepped down or settled.
    bool Feed(float frameMs);
    GraphicsPreset current() const { return current_; }
    bool settled() const { return settled_; }

private:
    GraphicsPreset current_ = GraphicsPreset::High;
    bool settled_ = false;
    int skip_ = kWarmupFrames;
    std::vector<float> window_;
    std::vector<float> pairs_;
};

class GraphicsQuality {
public:
    // Lower-case names, as stored and shown: "low", "medium", "high", "auto".
    static const char* Name(GraphicsPreset p);
    static bool Parse(const std::string& name, GraphicsPreset& out);
    // What each of low, medium and high asks of the renderer; high is the full picture.
    static engine::RenderQuality QualityOf(GraphicsPreset p);

    // The stored setting; missing means auto, a bad value is one log line and auto.
    static GraphicsPreset Setting();
    // Stores the setting and applies it from the next frame; a new auto measures again.
    static void Choose(GraphicsPreset p);
    // The preset drawn now (auto's current pick while it measures).
    static GraphicsPreset Effective();
    // Whether auto is still measuring this device (its pick not yet made or not yet read).
    static bool Measuring();
    // Reads the store and hands the renderer its quality (at start-up, after a fresh store).
    static void Apply();

    // Windowed runs: measures frames for auto on the driving screens until it settles.
    static void Install();
    static void Uninstall();
    // One frame of the measurement (the installed hook calls it; tests feed it directly).
    static void OnFrame(float frameMs, bool drivingScreen);
};

}  // namespace courier
