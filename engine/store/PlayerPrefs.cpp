// The engine-wide store instance and the default data directory.
#include "engine/store/PlayerPrefs.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/store/PrefsStore.h"

#ifdef COURIER_HAVE_SDL
#include <SDL.h>
#endif

#include <cassert>
#include <cstdlib>

namespace engine {

namespace {
// A last failed commit logged by the destructor at exit, after the engine is gone, goes to stderr.
struct Holder {
    PrefsStore store;
};
}  // namespace

// The instance is created on first use, so static objects in other files can call in during their
// own construction without depending on initialization order.
PrefsStore& PlayerPrefs::store() {
    static Holder h;
    return h.store;
}

namespace {
// Whether this engine commits the store when the app goes to the background.
struct PrefsLifecycle {
    bool hooked = false;
};
}  // namespace

PrefsOpenResult PlayerPrefs::Open(const std::string& dir) {
    // In the background the system may end the app without a word: commit at once.
    if (Engine::exists() && !Engine::Current().Get<PrefsLifecycle>().hooked) {
        Engine::Current().Get<PrefsLifecycle>().hooked = true;
        Application::AddLifecycleHandler([](bool paused) {
            if (paused) PlayerPrefs::EndFrame();
        }, 1000);
    }
    return store().Open(dir);
}
bool PlayerPrefs::Close() { return store().Close(); }

std::string PlayerPrefs::DefaultDataDir(const AppIdentity& identity) {
    const std::string& app = identity.application;
    assert(!app.empty() && "the app names itself");
    if (app.empty()) return {};
#ifdef COURIER_HAVE_SDL
    if (char* p = SDL_GetPrefPath(identity.organization.c_str(), app.c_str())) {
        std::string dir = p;
        SDL_free(p);
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    }
#endif
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/" + app;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/" + app;
    return {};
}

bool PlayerPrefs::HasKey(std::string_view key) { return store().HasKey(key); }
int PlayerPrefs::GetInt(std::string_view key, int fallback) { return store().GetInt(key, fallback); }
float PlayerPrefs::GetFloat(std::string_view key, float fallback) { return store().GetFloat(key, fallback); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
    return store().GetString(key, fallback);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { store().SetInt(key, value); }
bool PlayerPrefs::SetFloat(std::string_view key, float value) { return store().SetFloat(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { store().SetString(key, value); }
bool PlayerPrefs::DeleteKey(std::string_view key) { return store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { store().DeleteAll(); }

bool PlayerPrefs::Save() { return store().Save(); }

void PlayerPrefs::EndFrame() {
    PrefsStore& s = store();
    // A store without a file is skipped, since its commit could only return false. After a failed
    // commit the changes stay unsaved, so the next frame tries again.
    if (s.isPersistent() && s.hasUnsavedChanges()) s.Save();
}

bool PlayerPrefs::isPersistent() { return store().isPersistent(); }
bool PlayerPrefs::hasUnsavedChanges() { return store().hasUnsavedChanges(); }
std::string PlayerPrefs::path() { return store().path(); }
std::vector<PrefEntry> PlayerPrefs::Keys() { return store().Keys(); }

}  // namespace engine
