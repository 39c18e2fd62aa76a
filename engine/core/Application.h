// What the game runs on, and the application services: URLs, quit, reachability.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
};

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Application {
public:
    static inline RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    static inline bool isEditor = false;
    static inline bool isDevelopmentBuild = false;
    static inline bool isFocused = true;

    // Opens http and https addresses with the desktop's opener, never through a shell.
    // Anything else is refused with one log line. Returns whether the opener was started.
    static bool OpenURL(std::string_view url);
    // Tests replace the opener; it receives the checked address.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);

    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
    static void ResetQuit();

    static NetworkReachability internetReachability();
    // Overrides the probe (tests, simulated platforms); Reset by passing std::nullopt-like -1.
    static void SetReachabilityOverride(int value);

    static const char* PlatformName(RuntimePlatform p);
};

}  // namespace engine
