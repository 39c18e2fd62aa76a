// The engine's persistent key–value store of ints, floats and strings (one per run, static).
#pragma once

#include "engine/store/AppIdentity.h"
#include "engine/store/PrefTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PrefsStore;

// Reads come from memory. Writes are seen by reads at once and committed to
// <data dir>/prefs.sqlite3 by EndFrame, which the frame loop calls at the end of every frame,
// so a crash loses nothing written in a finished frame. Before Open (and after Close) the
// store lives in memory only; tests start from an empty store with Close().
// Main thread only.
class PlayerPrefs {
public:
    // Opens the store in dir; see PrefsOpenResult. Every outcome leaves a usable store.
    static PrefsOpenResult Open(const std::string& dir);
    // Commits, closes and empties the store. False when pending writes were lost.
    static bool Close();
    // SDL's preference path for the game, else $XDG_DATA_HOME/<application> or
    // ~/.local/share/<application>; "" when none can be found.
    static std::string DefaultDataDir(const AppIdentity& identity);

    static bool HasKey(std::string_view key);
    // A missing key, or a key of another kind, reads as the fallback.
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static std::string GetString(std::string_view key, std::string_view fallback = {});

    // Writing a key with another kind replaces it with the new kind.
    static void SetInt(std::string_view key, int value);
    // NaN is refused (logged; the key keeps its value) and returns false.
    static bool SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool DeleteKey(std::string_view key);
    static void DeleteAll();

    // Commits now. False when a write is left uncommitted (a failed commit, which is logged
    // and retried, or a store without a file).
    static bool Save();
    // End of frame: commits what the frame wrote; nothing to do when nothing changed.
    static void EndFrame();

    static bool isPersistent();
    static bool hasUnsavedChanges();
    static std::string path();
    static std::vector<PrefEntry> Keys();

    // The instance behind the static calls.
    static PrefsStore& store();
};

}  // namespace engine
