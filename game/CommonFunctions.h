// The game's shared static facade: dimensions, the game dictionary (level table and lock states),
// the progress store operations and the screens' small utilities.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "game/BuildConfig.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace courier {

class ObserverCollider;

// Class-wide only; never instantiated. The dictionary is built the first time it is used and
// lives for the process; the lock entries mirror the store once the main menu has loaded them.
class CommonFunctions {
public:
    // The game's dimensions.
    static constexpr int totalTypes = 2;       // game modes: the index t of the lock keys
    static constexpr int totalZones = 3;       // vehicles: the index z
    static constexpr int totalLevels = 20;     // levels per mode and vehicle: the index l
    static constexpr int totalLevelPages = 2;  // pages of level tiles on the selection screen

    // Lock states.
    static constexpr std::string_view kLocked = "0";
    static constexpr std::string_view kUnlocked = "1";
    static constexpr std::string_view kCleared = "2";

    // Set from BuildConfig when the process starts; never changed by the game.
    static inline std::string LBadultId{BuildConfig::leaderboardAdult};
    static inline std::string LBkidsId{BuildConfig::leaderboardKids};

    // The 120 lock entries ("1" for level 0, "0" for the rest until loaded from the store) and the
    // 120 level-table entries (time limit and base score as decimal strings, never stored).
    using Dictionary = std::unordered_map<std::string, std::string>;
    static Dictionary& gameDictionary();

    // Scratch of getBoundingRect: the box's corners and their screen points.
    static constexpr int Size = 8;
    static inline std::array<engine::Vector3, Size> points{};
    static inline std::array<engine::Vector3, Size> pos{};

    // The value under a key. A key the dictionary doesn't hold throws std::out_of_range naming it:
    // the engine's dispatch logs it and the calling handler stops.
    static std::string getGameDictionaryData(const std::string& levelKey);
    // Replaces the entry and writes the value as a string under the same key to the store.
    static void changeGameDictionary(const std::string& key, const std::string& val);
    // Writes the dictionary's lock entries the store doesn't hold yet (the first run's defaults).
    static void savePlayerData();
    // Replaces every lock entry by the store's string for it ("" for a key the store lacks).
    static void getPlayerData();

    // Button feedback: tweens the object's scale to scaleSize over scaleTime seconds, ignoring the
    // time scale (0 sets it on the next frame).
    static void scaleAnim(engine::GameObject* scaleObject, const engine::Vector3& scaleSize, float scaleTime);
    // Switches the physics collider on each target's object on or off.
    static void EnableColliders(bool isEnable, const std::vector<engine::Ref<ObserverCollider>>& allColliders);

    // The screen rectangle (origin top left, pixels) of the object's rendered box; the second form
    // widens it by the margin's edges. A zero rectangle, with a log line, when there is no renderer.
    static engine::Rect getBoundingRect(engine::Transform& obj, const engine::Camera& cam);
    static engine::Rect getBoundingRect(engine::Transform& obj, const engine::Camera& cam, const engine::Rect& buffer);

    // Whether the device reports any network (mobile data or a local network).
    static bool CheckInternetConnection();

    // One full-screen ad request at a level's end or from the menu. Only Android shows ads.
    static void ShowFullScreenAds();

    // Puts every class-wide value back to its start-of-process value.
    static void ResetStatics();
};

}  // namespace courier
