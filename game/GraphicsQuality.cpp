// Presets, the stored setting and the auto measurement.
#include "game/GraphicsQuality.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "game/PrefKeys.h"

#include <algorithm>
#include <cmath>

namespace courier {

void AutoQuality::Restart(GraphicsPreset start) {
    current_ = start == GraphicsPreset::Auto ? GraphicsPreset::High : start;
    settled_ = false;
    Rewarm();
    window_.reserve(kWindowFrames);
}

void AutoQuality::Rewarm() {
    skip_ = kWarmupFrames;
    window_.clear();
}

bool AutoQuality::Feed(float frameMs) {
    if (settled_) return false;
    if (skip_ > 0) {
        --skip_;
        return false;
    }
    if (!std::isfinite(frameMs) || frameMs < 0.0f) return false;
    window_.push_back(frameMs);
    if (static_cast<int>(window_.size()) < kWindowFrames) return false;
    // Nine frames in ten within the budget: the frame nine in ten are no slower than decides.
    const std::size_t k = window_.size() * 9 / 10 - 1;
    std::nth_element(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(k), window_.end());
    const bool holds = window_[k] <= kBudgetMs;
    window_.clear();
    if (holds || current_ == GraphicsPreset::Low) {
        settled_ = true;
        return true;
    }
    current_ = current_ == GraphicsPreset::High ? GraphicsPreset::Medium : GraphicsPreset::Low;
    skip_ = kWarmupFrames;
    return true;
}

namespace {

// Kept by the engine context, so a fresh engine (a test, a new run) starts without a measurement.
struct GraphicsState {
    AutoQuality meter;
    bool measuring = false;  // auto has no stored result yet
    bool suspended = false;  // vsync suspended for the measurement
    long contexts = 0;       // the GL contexts made again, as last seen
    int hook = -1;
    std::string told;        // the bad stored value already logged
};
GraphicsState& S() { return engine::Engine::Current().Get<GraphicsState>(); }

// Vsync off while frames are measured, back on otherwise.
void Suspend(GraphicsState& s, bool on) {
    if (s.suspended == on) return;
    s.suspended = on;
    engine::Screen::SuspendVsync(on);
}

void Hand(GraphicsPreset p) { engine::Render::SetQuality(GraphicsQuality::QualityOf(p)); }

// While auto measures, each new scene's warm-up also draws the presets it may still step down to:
// on a software driver a step's first frame would otherwise compile their shaders, tens of ms.
void WarmUpBelow(const GraphicsState& s) {
    std::vector<engine::RenderQuality> below;
    if (s.measuring)
        for (GraphicsPreset p : {GraphicsPreset::Low, GraphicsPreset::Medium})
            if (p < s.meter.current()) below.push_back(GraphicsQuality::QualityOf(p));
    engine::Render::SetWarmUpAlso(std::move(below));
}

}  // namespace

const char* GraphicsQuality::Name(GraphicsPreset p) {
    switch (p) {
        case GraphicsPreset::Low: return "low";
        case GraphicsPreset::Medium: return "medium";
        case GraphicsPreset::High: return "high";
        case GraphicsPreset::Auto: return "auto";
    }
    return "auto";
}

bool GraphicsQuality::Parse(const std::string& name, GraphicsPreset& out) {
    for (GraphicsPreset p : {GraphicsPreset::Low, GraphicsPreset::Medium, GraphicsPreset::High, GraphicsPreset::Auto})
        if (name == Name(p)) {
            out = p;
            return true;
        }
    return false;
}

engine::RenderQuality GraphicsQuality::QualityOf(GraphicsPreset p) {
    engine::RenderQuality q;  // high: four samples, full scale, soft shadows on a 2048 map, all the scenery
    switch (p) {
        case GraphicsPreset::Low:
            q.samples = 0;
            q.renderScale = 0.625f;
            q.shadowTaps = 0;
            q.shadowResolution = 0;
            q.drawDistance = 0.5f;
            break;
        case GraphicsPreset::Medium:
            q.samples = 2;
            q.renderScale = 1.0f;
            q.shadowTaps = 1;
            q.shadowResolution = 1024;
            q.drawDistance = 0.75f;
            break;
        case GraphicsPreset::High:
        case GraphicsPreset::Auto: break;
    }
    return q;
}

GraphicsPreset GraphicsQuality::Setting() {
    const auto& key = PrefKeys::GraphicsQuality;
    if (!key.Has()) return GraphicsPreset::Auto;
    engine::PrefKind held;
    GraphicsPreset p = GraphicsPreset::Auto;
    if (key.HeldAsOtherKind(held) || !Parse(key.Get(), p)) {
        // Said once per value: the setting is read again at every switch and frame of auto.
        std::string& told = S().told;
        const std::string now = key.HeldAsOtherKind(held) ? "(not a string)" : "\"" + key.Get() + "\"";
        if (told != now)
            engine::Log::Warning("GraphicsQuality " + now + " is not low, medium, high or auto; using auto");
        told = now;
        return GraphicsPreset::Auto;
    }
    return p;
}

GraphicsPreset GraphicsQuality::Effective() {
    const GraphicsPreset s = Setting();
    if (s != GraphicsPreset::Auto) return s;
    GraphicsPreset found;
    if (!S().measuring && Parse(PrefKeys::GraphicsAutoPreset.Get(), found) && found != GraphicsPreset::Auto) return found;
    return S().meter.current();
}

bool GraphicsQuality::Measuring() { return S().measuring; }

void GraphicsQuality::Apply() {
    GraphicsState& s = S();
    s.measuring = false;
    if (Setting() == GraphicsPreset::Auto) {
        GraphicsPreset found;
        engine::PrefKind held;
        const auto& key = PrefKeys::GraphicsAutoPreset;
        const bool stored = key.Has() && !key.HeldAsOtherKind(held) && Parse(key.Get(), found) && found != GraphicsPreset::Auto;
        if (key.Has() && !stored) engine::Log::Warning("GraphicsAutoPreset is not low, medium or high; measuring again");
        if (!stored) {
            s.meter.Restart(GraphicsPreset::High);
            s.measuring = true;
        }
    }
    if (!s.measuring) Suspend(s, false);
    Hand(Effective());
    WarmUpBelow(s);
}

void GraphicsQuality::Choose(GraphicsPreset p) {
    PrefKeys::GraphicsQuality.Set(Name(p));
    // Choosing auto again is asking it to measure this device again.
    if (p == GraphicsPreset::Auto) PrefKeys::GraphicsAutoPreset.Delete();
    Apply();
}

void GraphicsQuality::OnFrame(float frameMs, bool drivingScreen) {
    GraphicsState& s = S();
    const bool counting = s.measuring && drivingScreen && !engine::Application::isPaused();
    if (counting != s.suspended) {
        // This frame was presented the other way: it is the first of a new warm-up.
        Suspend(s, counting);
        s.contexts = engine::Render::contextRestores();
        s.meter.Rewarm();
    }
    if (!counting) return;
    if (engine::Render::contextRestores() != s.contexts) {
        // A new context rebuilds every GPU object in its first frames.
        s.contexts = engine::Render::contextRestores();
        s.meter.Rewarm();
    }
    if (!s.meter.Feed(frameMs)) return;
    Hand(s.meter.current());
    s.measuring = !s.meter.settled();
    WarmUpBelow(s);
    if (!s.measuring) {
        Suspend(s, false);
        PrefKeys::GraphicsAutoPreset.Set(Name(s.meter.current()));
        engine::Log::Info(std::string("Graphics: auto settled on ") + Name(s.meter.current()));
    } else {
        engine::Log::Info(std::string("Graphics: frames too slow for 60 Hz with room to spare; auto steps down to ") +
                          Name(s.meter.current()));
    }
}

void GraphicsQuality::Install() {
    Uninstall();
    S().hook = engine::FrameLoop::AddHook(engine::FramePhase::EndOfFrame, [] {
        const std::string& scene = engine::SceneManager::activeSceneName();
        // Only what the driving screens draw tells whether this device holds 60 Hz.
        OnFrame(engine::Time::unscaledDeltaTime() * 1000.0f, scene == "gameplay" || scene == "testdrive");
    }, 500);
}

void GraphicsQuality::Uninstall() {
    if (S().hook >= 0) engine::FrameLoop::RemoveHook(S().hook);
    S().hook = -1;
    Suspend(S(), false);
}

}  // namespace courier
