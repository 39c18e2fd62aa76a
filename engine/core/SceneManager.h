// Scenes by name: a registry of builders, loads carried out at the end of the frame.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneManager {
public:
    using Builder = std::function<void()>;

    static void Register(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);
    static std::vector<std::string> RegisteredNames();

    // Takes effect at the end of the frame. An unknown name is logged and changes nothing.
    static bool LoadScene(std::string_view name);
    // Loads now (start-up, tests). Returns false when the name is unknown or the builder threw,
    // in which case the previous scene stays. Asked for while the engine walks its objects (from a
    // hook, a contact callback, a touch handler), the load waits until that walk ends, in the same
    // frame and in the order asked for, and true means only that the name is known.
    static bool LoadSceneNow(std::string_view name);
    static bool loadPending();
    // Asked at the end of each frame before a pending load runs: false holds the load to the next
    // frame (a transition still playing over the old scene). None set: loads run at once.
    using LoadGate = std::function<bool(const std::string& name)>;
    static void SetLoadGate(LoadGate gate);
    // Runs a pending load; called by the frame loop at the end of the frame.
    static void ApplyPendingLoad();

    static const std::string& activeSceneName();
    // Counts completed loads, so scripts can wait for a reload of the same scene.
    static int loadCount();

    // Drops the loaded scene and every registration (tests); waits for a walk as a load does.
    static void Reset();

private:
    static bool LoadNow(const std::string& name);
    static void ResetNow();
};

}  // namespace engine
