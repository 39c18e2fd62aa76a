// courier-drive's start-up: options, log, store, subsystems, scenes, script, then the main loop.
#include "app/App.h"

#include "app/AppOptions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/io/Assets.h"
#include "engine/automation/ObjectCommands.h"
#include "engine/automation/ScriptedFeed.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/render/Window.h"
#include "engine/services/GameServices.h"
#include "engine/services/ads/AdScriptCommands.h"
#include "engine/services/ads/Ads.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefsCommand.h"
#include "engine/tween/Tween.h"
#include "game/FreshStart.h"
#include "game/GameMode.h"
#include "game/GraphicsQuality.h"
#include "game/PrefKeys.h"
#include "game/SceneNames.h"
#include "game/menu.h"
#include "content/CourseMap.h"
#include "dev/CoursePilot.h"
#include "dev/DataCommands.h"
#include "app/StopSignals.h"
#include "dev/GhostCommands.h"
#include "dev/LevelCommands.h"
#include "engine/render/SvgTexture.h"
#include "scenes/SceneFade.h"
#include "scenes/Scenes.h"
#include "sprite/SpriteCommand.h"

#ifdef COURIER_HAVE_SDL
#include "engine/device/sdl/SdlInput.h"
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace courier {

namespace {

// The game's name to the platform: its save folder is ~/.local/share/CourierDrive/courier-drive/.
const engine::AppIdentity kIdentity{"CourierDrive", "courier-drive"};
// The scene a run starts in unless --scene names another: the first of these that exists.
constexpr const char* kFirstScenes[] = {"splash", "testdrive", "placeholder"};
constexpr float kVirtualFrame = 1.0f / 60.0f;
// A wall-clock frame longer than this (a stall, a debugger stop) counts as this long.
constexpr float kMaxWallFrame = 0.25f;
// --screenshot waits for game time; if the game clock stands still (time scale 0) this long
// past the moment on the unscaled clock, the shot is taken anyway rather than never.
constexpr float kScreenshotStall = 5.0f;
// How long the paused app sleeps between looks at its script and signals.
constexpr int kPausedWakeMs = 100;

// Whether the autopilot boards every scene that loads (--autopilot, or a script's `autopilot on`).
bool g_autopilot = false;


// A run starts on a fresh engine and fresh game values, and frees the engine when it ends.
struct Run {
    Run() {
        StartFresh();
        engine::Ads::Reset();  // the simulated networks keep their state outside the engine
        g_autopilot = false;
    }
    ~Run() { engine::Engine::Stop(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
};

// `autopilot on|off`: the autopilot takes the wheel now and after every later load, or lets go.
void RegisterAutopilotCommand() {
    using engine::ScriptedFeed;
    ScriptedFeed::RegisterCommand("autopilot", [](const ScriptedFeed::Args& a, std::string& e) -> ScriptedFeed::Executor {
        if (a.size() != 1 || (a.words[0] != "on" && a.words[0] != "off")) {
            e = "usage: autopilot on|off";
            return {};
        }
        const bool on = a.words[0] == "on";
        return [on](ScriptedFeed::Context&) {
            g_autopilot = on;
            if (on) courier::CoursePilot::Board();
            else courier::CoursePilot::Disembark();
            return ScriptedFeed::Step::Next;
        };
    });
}

// `gl-context-lost`: the GL context is destroyed and made again, as a phone may do while the app is
// in the background; the renderer rebuilds every GPU resource before the next frame.
void RegisterContextLossCommand() {
    using engine::ScriptedFeed;
    ScriptedFeed::RegisterCommand("gl-context-lost", [](const ScriptedFeed::Args& a, std::string& e) -> ScriptedFeed::Executor {
        if (a.size() != 0) {
            e = "usage: gl-context-lost";
            return {};
        }
        return [](ScriptedFeed::Context& c) {
            if (!engine::Render::backend() || engine::Render::backend()->kind() != engine::RenderBackendKind::GL) {
                engine::Log::Info("gl-context-lost: no GL context in headless runs");
                return ScriptedFeed::Step::Next;
            }
            if (!engine::Render::RestoreContext()) {
                c.Fail("the GL context could not be made again (see the log)");
                return ScriptedFeed::Step::Next;
            }
            return ScriptedFeed::Step::Next;
        };
    });
}

// The longest frame since the last `print-hitch`, in wall-clock milliseconds: a frame's time is the
// next frame's unscaled delta. Frames that load a scene (behind the fade) and the app's time in the
// background do not count.
struct HitchWatch {
    double longestMs = 0;
    std::string longestScene;      // where the longest frame was drawn
    std::int64_t longestFrame = 0;  // its Time::frameCount
    int loadsSeen = -1;
    bool pausedSeen = true;  // the first frame's delta measures nothing
};
HitchWatch g_hitch;

void WatchHitches() {
    const int loads = engine::SceneManager::loadCount();
    const bool loaded = loads != g_hitch.loadsSeen;
    const bool paused = engine::Application::isPaused();
    const double ms = 1000.0 * engine::Time::unscaledDeltaTime();
    if (!loaded && !g_hitch.pausedSeen && !paused && ms > g_hitch.longestMs) {
        g_hitch.longestMs = ms;
        g_hitch.longestScene = engine::SceneManager::activeSceneName();
        g_hitch.longestFrame = engine::Time::frameCount() - 1;
    }
    g_hitch.loadsSeen = loads;
    g_hitch.pausedSeen = paused;
}

// `print-hitch`: prints `hitch-ms-max MS (SCENE, frame N)`, where the longest frame was, and starts
// counting again.
void RegisterHitchCommand() {
    using engine::ScriptedFeed;
    ScriptedFeed::RegisterCommand("print-hitch", [](const ScriptedFeed::Args& a, std::string& e) -> ScriptedFeed::Executor {
        if (a.size() != 0) {
            e = "usage: print-hitch";
            return {};
        }
        return [](ScriptedFeed::Context& c) {
            c.Out() << "hitch-ms-max " << g_hitch.longestMs;
            if (g_hitch.longestMs > 0) c.Out() << " (" << g_hitch.longestScene << ", frame " << g_hitch.longestFrame << ")";
            c.Out() << std::endl;
            g_hitch.longestMs = 0;
            return ScriptedFeed::Step::Next;
        };
    });
}

// --level, --vehicle and --mode: the choices the selection screens would have made.
void ApplySelection(const AppOptions& o) {
    if (o.level > 0) menu::selectedLevel = o.level - 1;
    if (o.vehicle >= 0) PrefKeys::selectedcar.Set(o.vehicle);
    if (o.mode == "adult") {
        menu::selectedType = 1;
        menu::gameMode = GameMode::Adult;
    } else if (o.mode == "kids") {
        menu::selectedType = 0;
        menu::gameMode = GameMode::Kids;
    }
}

std::string SceneList() {
    std::string s;
    for (const std::string& n : engine::SceneManager::RegisteredNames()) s += (s.empty() ? "" : ", ") + n;
    return s;
}

void SetPlatform(const AppOptions& o) {
    using engine::Application;
    using engine::RuntimePlatform;
    Application::SetEditor(o.platform == "editor");
    Application::SetPlatform(o.platform == "editor"    ? RuntimePlatform::OSXEditor
                            : o.platform == "android" ? RuntimePlatform::Android
                                                      : RuntimePlatform::LinuxPlayer);
    Application::SetDevelopmentBuild(o.dev);
}

// The simulated ad networks: defaults, then the save folder's ads.json, then --ads (checked already).
void ConfigureAds(const std::string& dataDir, const std::string& overrides) {
    engine::AdsConfig config;
    config.LoadFile(dataDir + "/" + engine::AdsConfig::kFileName);
    std::string error;
    if (!overrides.empty() && !config.ApplyOverrides(overrides, error)) engine::Log::Error("--ads: " + error);
    engine::Ads::Configure(config);
}

// --screenshot: asks for the shot once the moment comes, quits when it is written.
struct ScreenshotAtTime {
    std::string path;
    float at = 2.0f;
    bool headless = true;
    bool requested = false;

    void Poll() {
        if (requested || path.empty()) return;
        if (engine::Time::time() + 1e-4f < at && engine::Time::unscaledTime() < at + kScreenshotStall) return;
        requested = true;
        if (headless) {
            engine::Log::Info("screenshot " + path + ": no screenshot in headless runs");
            engine::Application::Quit(0);
            return;
        }
        engine::Render::RequestScreenshot(path);
    }
    void EndOfFrame() const {
        if (!requested || headless || engine::Render::screenshotPending() || engine::Application::quitRequested())
            return;
        engine::Application::Quit(engine::Render::lastScreenshotOk() ? 0 : 1);
    }
};

#ifdef COURIER_HAVE_SDL
bool HasDisplay() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(var);
        if (v && *v) return true;
    }
    return false;
}
#endif

// Opens the window and its back ends. False after one line on stderr.
bool StartWindow(const AppOptions& o) {
#ifdef COURIER_HAVE_SDL
    // Without a display SDL would quietly pick its offscreen driver: a window nobody sees. Asking
    // for a driver by name (SDL_VIDEODRIVER=offscreen) is still allowed.
    if (!HasDisplay()) {
        std::cerr << "courier-drive: no display (DISPLAY and WAYLAND_DISPLAY are unset); use --headless, or "
                     "tools/play to run under Xvfb\n";
        return false;
    }
    engine::WindowOptions w;
    w.width = o.windowWidth;
    w.height = o.windowHeight;
    w.fullscreen = o.fullscreen;
    w.gl = o.gl == "es" ? engine::GLApi::Es : o.gl == "desktop" ? engine::GLApi::Desktop : engine::GLApi::Auto;
    // The reason goes into the log file; stderr gets one line with the way out.
    const std::size_t before = engine::Log::History().size();
    engine::Log::SetEcho(false);
    const bool opened = engine::Window::Open(w);
    engine::Log::SetEcho(true);
    if (!opened) {
        const auto& h = engine::Log::History();
        const std::string why = h.size() > before ? h.back() : "the window could not be opened";
        std::cerr << "courier-drive: " << why
                  << (o.gl == "es" ? "; --gl desktop runs on desktop OpenGL\n" : "; use --headless to run without a display\n");
        return false;
    }
    if (!engine::Render::Install(engine::RenderBackendKind::GL)) {
        std::cerr << "courier-drive: the OpenGL renderer did not start (see the log); use --headless\n";
        engine::Render::Shutdown();
        engine::Window::Close();
        return false;
    }
    if (!engine::SdlInput::Install()) {
        std::cerr << "courier-drive: SDL input did not start (see the log)\n";
        engine::Render::Shutdown();
        engine::Window::Close();
        return false;
    }
    engine::SdlInput::SetResizeHandler([](int width, int height) { engine::Window::OnResize(width, height); });
    engine::Audio::Init(engine::AudioMode::Device);  // falls back to silence with a log line
    return true;
#else
    (void)o;
    std::cerr << "courier-drive: this build has no window (COURIER_WINDOW=OFF); use --headless\n";
    return false;
#endif
}

void StopSubsystems(bool windowed) {
#ifdef COURIER_HAVE_SDL
    if (windowed) engine::SdlInput::Shutdown();
#endif
    engine::Ads::Shutdown();
    engine::Ads::Reset();
    engine::Tween::Shutdown();
    engine::Physics::Shutdown();
    engine::Audio::Shutdown();
    engine::Render::Shutdown();
    if (windowed) engine::Window::Close();
    engine::Input::Shutdown();
}

}  // namespace

int RunApp(int argc, char** argv) {
    const Run run;
    if (argc >= 2 && std::string(argv[1]) == "prefs")
        return engine::RunPrefsCommand(std::vector<std::string>(argv + 2, argv + argc), kIdentity, "", std::cout,
                                       std::cerr);
    if (argc >= 2 && std::string(argv[1]) == "course-map")
        return RunCourseMapCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    if (argc >= 2 && std::string(argv[1]) == "replay")
        return RunReplayCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    if (argc >= 2 && std::string(argv[1]) == "print-levels")
        return RunPrintLevelsCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    if (argc >= 2 && std::string(argv[1]) == "course-samples")
        return RunCourseSamplesCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    if (argc >= 2 && std::string(argv[1]) == "sprite")
        return RunSpriteCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);

    AppOptions o;
    if (const int code = AppOptions::Parse(argc, argv, o, std::cout, std::cerr); code >= 0) return code;

    SetPlatform(o);
    // Nobody would see a browser open from a headless run: the address goes to the log instead.
    struct UrlOpenerReset {
        ~UrlOpenerReset() { engine::Application::SetUrlOpener(nullptr); }
    } resetOpener;
    if (o.headless)
        engine::Application::SetUrlOpener([](const std::string& url) {
            engine::Log::Info("OpenURL " + url + ": no browser in headless runs");
            return true;
        });
    // The largest screen a phone has, and well inside what any GL renders to; a bigger virtual
    // screen (16384x16384 took 5 GB) is clamped, with one line. A window is clamped to the display too.
    constexpr int kMaxScreenSide = 4096;
    if (o.windowWidth > kMaxScreenSide || o.windowHeight > kMaxScreenSide) {
        const int w = std::min(o.windowWidth, kMaxScreenSide), h = std::min(o.windowHeight, kMaxScreenSide);
        engine::Log::Warning("courier-drive: --window " + std::to_string(o.windowWidth) + "x" +
                             std::to_string(o.windowHeight) + " is larger than " + std::to_string(kMaxScreenSide) + "x" +
                             std::to_string(kMaxScreenSide) + "; using " + std::to_string(w) + "x" + std::to_string(h));
        o.windowWidth = w;
        o.windowHeight = h;
    }
    engine::Screen::SetResolution(o.windowWidth, o.windowHeight);
    engine::Screen::SetFullScreen(o.fullscreen && !o.headless);

    if (!o.log.empty() && !engine::Log::SetFile(o.log)) {
        std::cerr << "courier-drive: can't open the log file " << o.log << " (" << std::strerror(errno) << ")\n";
        return 1;
    }
    struct LogFileCloser {
        ~LogFileCloser() { engine::Log::SetFile(""); }
    } closeLog;

    RegisterScenes();
    SceneFade::HoldLoads();  // every scene change fades out first
    std::string scene = o.scene;
    for (const char* name : kFirstScenes)
        if (scene.empty() && engine::SceneManager::IsRegistered(name)) scene = name;
    if (scene.empty()) {
        std::cerr << "courier-drive: none of the game's scenes is registered\n";
        return 1;
    }
    if (!engine::SceneManager::IsRegistered(scene)) {
        std::cerr << "courier-drive: unknown scene \"" << scene << "\" (scenes: " << SceneList() << ")\n";
        return 2;
    }

    // Without its assets the game would start with blank art and the built-in course.
    if (const std::string problem = engine::Assets::Check(); !problem.empty()) {
        std::cerr << "courier-drive: " << problem << '\n';
        return 1;
    }

    // The whole script is checked before anything runs.
    engine::ObjectCommands::Register();  // tap, press, release, drag
    RegisterAutopilotCommand();
    RegisterContextLossCommand();
    RegisterHitchCommand();
    RegisterLevelCommands();  // wait-level-end, print-level
    RegisterRecordCommand();  // record
    engine::AdScriptCommands::Register();  // ad-close, expect-ad
    engine::ScriptedFeed feed;
    if (!o.script.empty()) {
        std::string error;
        if (!feed.LoadFile(o.script, error)) {
            std::cerr << error << '\n';
            return engine::ScriptedFeed::kFailureExitCode;
        }
    }

    const std::string dataDir = o.dataDir.empty() ? engine::PlayerPrefs::DefaultDataDir(kIdentity) : o.dataDir;
    // From here a signal commits the save and ends the run, however busy the game is.
    const StopSignals stopSignals;
    engine::PlayerPrefs::Open(dataDir);  // every outcome leaves a usable store; problems are logged
    ApplySelection(o);
    engine::GameServices::Open(dataDir);  // the local leaderboards beside the save, likewise
    ConfigureAds(dataDir, o.ads);

    // The game's sounds and the fonts' glyphs are made while the window and the GL driver load.
    engine::SoundSynth::CreateAllInBackground();
    if (!o.headless) engine::Render::PrepareInBackground(dataDir);
    struct SynthJoin {
        ~SynthJoin() { engine::SoundSynth::WaitForBackground(); }
    } joinSynth;

    engine::Input::Install();
    const bool windowed = !o.headless;
    // With a window, art is drawn off the main thread and shows when ready; on the virtual clock
    // a load waits for it, so every run sees the same frames.
    engine::SvgTexture::SetWaitForArt(!windowed);
    if (windowed) {
        if (!StartWindow(o)) {
            engine::Input::Shutdown();
            engine::GameServices::Close();
            engine::PlayerPrefs::Close();
            return 1;
        }
    } else {
        engine::Render::Install(engine::RenderBackendKind::Null);
        engine::Audio::Init(engine::AudioMode::Null);
    }
    // The stored graphics setting; auto measures the first seconds of driving (wall-clock frames only).
    GraphicsQuality::Apply();
    if (windowed) GraphicsQuality::Install();
    engine::Physics::Install();
    engine::Tween::Install();
    engine::GameServices::Install();
    engine::Ads::Install();
    // The store commits last, after everything else the frame wrote (and, by itself, at once when
    // the app goes to the background).
    engine::FrameLoop::AddHook(engine::FramePhase::EndOfFrame, [] { engine::PlayerPrefs::EndFrame(); }, 1000);

    if (!o.script.empty()) {
        feed.SetQuitWhenDone(!windowed);  // nobody can take over a headless run
        if (windowed)
            feed.SetScreenshotHandler([](const std::string& path) {
                engine::Render::RequestScreenshot(path);
                return true;
            });
        feed.Install();
    }
    ScreenshotAtTime shot{o.screenshot, o.screenshotAt, !windowed};
    if (!o.screenshot.empty()) {
        engine::FrameLoop::AddHook(engine::FramePhase::PollInput, [&shot] { shot.Poll(); }, 200);
        engine::FrameLoop::AddHook(engine::FramePhase::EndOfFrame, [&shot] { shot.EndOfFrame(); }, 900);
    }
#ifdef COURIER_HAVE_SDL
    if (windowed)
        engine::FrameLoop::AddHook(engine::FramePhase::PollInput, [] {
            if (engine::Input::GetKeyDown(engine::KeyCode::F11)) engine::Window::ToggleFullscreen();
        }, 50);
#endif

    g_hitch = HitchWatch{};
    // Before the script's hook, so that a print-hitch sees the frame just ended.
    engine::FrameLoop::AddHook(engine::FramePhase::PollInput, [] { WatchHitches(); }, 90);
    g_autopilot = o.autopilot;
    // After every load (the first included), once the new scene's objects exist.
    engine::FrameLoop::AddHook(engine::FramePhase::EndOfFrame, [boarded = -1]() mutable {
        if (!g_autopilot || engine::SceneManager::loadCount() == boarded) return;
        boarded = engine::SceneManager::loadCount();
        courier::CoursePilot::Board();
    });

    // A start straight into a screen past the menu sets up what the menu's arrival would have: the
    // lock table (so clearing a level never rewrites what is stored), the sound setting and the ads.
    if (scene == SceneNames::gameplay || scene == SceneNames::carselection) menu::SetUpWithoutArriving();

    int exitCode = 0;
    if (!engine::SceneManager::LoadSceneNow(scene)) {
        std::cerr << "courier-drive: scene \"" << scene << "\" could not be built (see the log)\n";
        exitCode = 1;
    } else {
        std::int64_t frames = 0;
        auto last = std::chrono::steady_clock::now();
        while (!engine::Application::quitRequested() && StopSignals::received() == 0 && (o.frames < 0 || frames < o.frames)) {
            float dt = kVirtualFrame;
            if (windowed) {
                const auto now = std::chrono::steady_clock::now();
                if (frames > 0) dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, kMaxWallFrame);
                last = now;
            }
            engine::FrameLoop::RunFrame(dt);
            if (windowed && engine::Application::isPaused()) {
                // Nothing is drawn in the background: the loop sleeps until an event comes, waking a
                // few times a second so that a script's waits and a signal are still seen.
#ifdef COURIER_HAVE_SDL
                engine::SdlInput::WaitForEvent(kPausedWakeMs);
#endif
            } else if (windowed) {
                engine::Window::Swap();
            }
            ++frames;
        }
        const int sig = StopSignals::received();
        exitCode = sig != 0 ? 128 + sig : engine::Application::exitCode();
        if (sig != 0) engine::Log::Info("courier-drive: stopped by signal " + std::to_string(sig));
    }

    feed.Shutdown();
    engine::SvgTexture::SetWaitForArt(true);
    engine::SceneManager::Reset();  // the scene's OnDestroy may still write settings
    GraphicsQuality::Uninstall();
    StopSubsystems(windowed);
    engine::FrameLoop::ClearHooks();
    engine::GameServices::Close();
    // A store kept in memory was warned about at start; only a lost commit to a file is news.
    const bool persistent = engine::PlayerPrefs::isPersistent();
    if (!engine::PlayerPrefs::Close() && persistent)
        engine::Log::Error("Settings written in the last frame could not be saved");
    return exitCode;
}

}  // namespace courier
