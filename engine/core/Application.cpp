// Application services: platform flags, quitting, opening URLs safely, network reachability.
#include "engine/core/Application.h"

#include "engine/core/DetachedProcess.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
// Works on the one ApplicationState that state() returns for the current engine: quit and pause
// requests become flags there, and a pause or resume also notifies components and the registered
// lifecycle handlers. An address to open has its scheme and bytes checked first, then goes to the
// installed opener or, when there is none, to the xdg-open helper here. Reachability comes from
// the override when one is set, otherwise from a walk over the system's network interfaces.
bool StartOpener(const std::string& url) {
    // The opener runs directly, the address as one argument: no shell ever sees it. It is started
    // detached, so it never lingers as our zombie.
    std::string error;
    if (!DetachedProcess::Start("xdg-open", {url}, error)) {
        Log::Error("OpenURL: " + error);
        return false;
    }
    return true;
}
}  // namespace

bool Application::OpenURL(std::string_view url) {
    std::string lower;
    for (char ch : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const bool http = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    bool control = false;
    // Reads the whole address as unsigned bytes, so a newline or DEL anywhere refuses it while
    // UTF-8 bytes from 0x80 up pass.
    for (unsigned char ch : url)
        if (ch < 0x20 || ch == 0x7f) control = true;
    if (!http || control) {
        Log::Warning("OpenURL refused an address that is not a plain http or https link");
        return false;
    }
    const std::string u(url);
    const auto& opener = state().opener;
    // The opener receives the address as the caller spelled it; the lowercased copy served only
    // the prefix test.
    return opener ? opener(u) : StartOpener(u);
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { state().opener = std::move(opener); }

void Application::Quit(int exitCode) {
    // Only records the request, nothing stops here. A later call replaces the exit code.
    state().quitRequested = true;
    state().exitCode = exitCode;
}
bool Application::quitRequested() { return state().quitRequested; }
int Application::exitCode() { return state().exitCode; }
void Application::ResetQuit() {
    state().quitRequested = false;
    state().exitCode = 0;
}

namespace {
void RunLifecycleHandlers(bool paused) {
    // A copy: a handler may add or remove handlers.
    const auto handlers = Application::state().lifecycle;
    // Walking the copy means a handler removed during this round still runs in it, and one added
    // waits for the next.
    for (const auto& h : handlers)
        if (h.handler) h.handler(paused);
}
}  // namespace

bool Application::Pause(std::string_view source) {
    if (state().paused) {
        Log::Warning(std::string(source) + ": the app is already paused; nothing changes");
        return false;
    }
    // Set before anyone is told, so a callback that calls Pause() again meets the early return
    // above instead of notifying everyone twice.
    state().paused = true;
    Log::Info(std::string("App paused (") + std::string(source) + ")");
    FrameLoop::SendApplicationPause(true);
    RunLifecycleHandlers(true);
    return true;
}

bool Application::Resume(std::string_view source) {
    if (!state().paused) {
        Log::Warning(std::string(source) + ": the app is not paused; nothing changes");
        return false;
    }
    state().paused = false;
    Log::Info(std::string("App resumed (") + std::string(source) + ")");
    RunLifecycleHandlers(false);
    FrameLoop::SendApplicationPause(false);
    return true;
}

int Application::AddLifecycleHandler(std::function<void(bool)> handler, int order) {
    auto& list = state().lifecycle;
    const int id = state().nextLifecycleId++;
    // Inserting before the first greater order keeps the list sorted and equal orders in
    // registration order: adding 0 to orders 0, 5 puts it between them.
    auto pos = std::find_if(list.begin(), list.end(), [&](const auto& h) { return h.order > order; });
    list.insert(pos, ApplicationState::LifecycleHandler{id, order, std::move(handler)});
    return id;
}

void Application::RemoveLifecycleHandler(int id) {
    auto& list = state().lifecycle;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& h) { return h.id == id; }), list.end());
}

NetworkReachability Application::internetReachability() {
    if (const int o = state().reachabilityOverride; o >= 0) return static_cast<NetworkReachability>(o);
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface may carry no address, so the null test must come before sa_family is read.
        // Loopback is skipped because it says nothing about a network.
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        if (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6) up = true;
    }
    freeifaddrs(list);
    // The probe can't tell the kind of link, so the carrier value is returned only through the
    // override.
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
