// The graphics setting: presets low, medium and high, and auto, which measures the first seconds of
// driving and steps down until 60 Hz holds with room to spare, then keeps what it found.
#pragma once

#include "engine/render/RenderQuality.h"

#include <string>
#include <vector>

namespace courier {

enum class GraphicsPreset { Low, Medium, High, Auto };

// The stepping of the auto setting, fed one frame time at a time (no clock of its own, so a test
// can feed it a scripted sequence). The frames are measured with vsync suspended, so that a frame's
// time is its work and not the wait for the display's refresh.
class AutoQuality {
public:
    // Frames left out after each start or step, and whenever what a frame's time means changes
    // (vsync suspended, a resume, a new GL context): shader compiles, first uploads, a scene's fade.
    static constexpr int kWarmupFrames = 30;
    // Frames measured before each decision: two seconds at 60 Hz.
    static constexpr int kWindowFrames = 120;
    // A preset holds when nine frames in ten do their work in half a refresh of 1000/60 ms. The
    // other half is the headroom that keeps 60 Hz through a course's busiest moments and on a phone
    // that slows down as it warms; the tenth frame is an odd slow one (a load, an upload).
    static constexpr float kBudgetMs = 1000.0f / 120.0f;

    explicit AutoQuality(GraphicsPreset start = GraphicsPreset::High) { Restart(start); }
    void Restart(GraphicsPreset start);
    // The frames measured so far at this preset are dropped and the warm-up starts again.
    void Rewarm();
    // One frame's time in milliseconds. True when this frame stepped down or settled.
    bool Feed(float frameMs);
    GraphicsPreset current() const { return current_; }
    bool settled() const { return settled_; }

private:
    GraphicsPreset current_ = GraphicsPreset::High;
    bool settled_ = false;
    int skip_ = kWarmupFrames;
    std::vector<float> window_;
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
    // One frame of the measurement (the installed hook calls it; tests feed it directly). While auto
    // measures on a driving screen and the app is in front, vsync is suspended (Screen); it comes
    // back when auto settles, on leaving the driving screens, on a pause, on another choice and on
    // Uninstall.
    static void OnFrame(float frameMs, bool drivingScreen);
};

}  // namespace courier
