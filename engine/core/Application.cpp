// Application services: platform flags, quitting, opening URLs safely, network reachability.
#include "engine/core/Application.h"

#include "engine/core/Log.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

// Answers what the game is running on and handles quitting, opening links and probing for a
// network. Apart from the live interface probe, these calls read or write the one ApplicationState
// that state() fetches from the current engine. A link is checked first, then goes to the
// replacement opener if one is set, otherwise to a spawned xdg-open.
extern char** environ;

namespace engine {

namespace {
bool StartOpener(const std::string& url) {
    // posix_spawnp runs the opener directly: the address is one argument, no shell ever sees it.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // The result is the error number itself, with 0 for success. True from this function means
    // only that the opener started; its exit status is not looked at.
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("OpenURL: couldn't start xdg-open");
        return false;
    }
    // Reap it later without blocking the frame: a detached waiter isn't worth a thread; poll once.
    waitpid(pid, nullptr, WNOHANG);
    return true;
}
}  // namespace

bool Application::OpenURL(std::string_view url) {
    std::string lower;
    for (char ch : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const bool http = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    bool control = false;
    // Reading bytes as unsigned keeps UTF-8 bytes (0x80 and up) from looking like negative values
    // below 0x20.
    for (unsigned char ch : url)
        if (ch < 0x20 || ch == 0x7f) control = true;
    if (!http || control) {
        Log::Warning("OpenURL refused an address that is not a plain http or https link");
        return false;
    }
    const std::string u(url);
    const auto& opener = state().opener;
    return opener ? opener(u) : StartOpener(u);
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { state().opener = std::move(opener); }

// Only records the request, so the caller carries on; a second call replaces the exit code.
void Application::Quit(int exitCode) {
    state().quitRequested = true;
    state().exitCode = exitCode;
}
bool Application::quitRequested() { return state().quitRequested; }
int Application::exitCode() { return state().exitCode; }
void Application::ResetQuit() {
    state().quitRequested = false;
    state().exitCode = 0;
}

NetworkReachability Application::internetReachability() {
    // Any non-negative override skips the probe and is cast unchecked, so pass 0 to 2, or -1 to
    // probe.
    if (const int o = state().reachabilityOverride; o >= 0) return static_cast<NetworkReachability>(o);
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An entry may have no address, so the null test must come before the family is read
        // below. Loopback is skipped because it is up even without a network.
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        if (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6) up = true;
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Application::SetReachabilityOverride(int value) { state().reachabilityOverride = value; }

const char* Application::PlatformName(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::OSXEditor: return "OSXEditor";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::WindowsEditor: return "WindowsEditor";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::LinuxEditor: return "LinuxEditor";
    }
    return "Unknown";
}

}  // namespace engine
