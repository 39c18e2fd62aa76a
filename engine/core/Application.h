// What the game runs on, and the application services: URLs, quit, reachability.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/ApplicationState.h"
#include "engine/core/RuntimePlatform.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Application {
public:
    static RuntimePlatform platform() { return state().platform; }
    static bool isEditor() { return state().isEditor; }
    static bool isDevelopmentBuild() { return state().isDevelopmentBuild; }
    static bool isFocused() { return state().isFocused; }
    static void SetPlatform(RuntimePlatform p) { state().platform = p; }
    static void SetEditor(bool on) { state().isEditor = on; }
    static void SetDevelopmentBuild(bool on) { state().isDevelopmentBuild = on; }
    static void SetFocused(bool on) { state().isFocused = on; }

    // Opens http and https addresses with the desktop's opener, never through a shell.
    // Anything else is refused with one log line. Returns whether the opener was started.
    static bool OpenURL(std::string_view url);
    // Tests replace the opener; it receives the checked address.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);

    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
    static void ResetQuit();

    // The app going to the background and coming back: SDL's app events, the window minimised or
    // unfocused, the `app-pause` and `app-resume` script commands. On a pause every active component
    // hears OnApplicationPause(true) first, then the handlers run by order (audio pauses the device,
    // the store commits); on a resume the handlers run first (the device plays again), then the
    // components hear OnApplicationPause(false). Nothing else resumes by itself. While paused the
    // frame loop only polls input (scripts keep running) and draws nothing. A pause while paused,
    // or a resume while running, changes nothing: one log line naming `source`, false.
    static bool Pause(std::string_view source);
    static bool Resume(std::string_view source);
    static bool isPaused() { return state().paused; }
    // A subsystem's part in pausing; lower order runs first. Returns an id for the removal.
    static int AddLifecycleHandler(std::function<void(bool paused)> handler, int order = 0);
    static void RemoveLifecycleHandler(int id);

    static NetworkReachability internetReachability();
    // Overrides the probe (tests, simulated platforms); Reset by passing std::nullopt-like -1.
    static void SetReachabilityOverride(int value);

    static const char* PlatformName(RuntimePlatform p);

    static ApplicationState& state() { return Engine::Current().application(); }
};

}  // namespace engine
