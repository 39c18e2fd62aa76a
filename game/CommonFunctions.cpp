// CommonFunctions' data side: the dictionary and its store operations, and the screens' utilities.
#include "game/CommonFunctions.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/PrefKeys.h"
#include "input/ObserverCollider.h"

#include <algorithm>
#include <stdexcept>

namespace courier {

namespace {

// Time limits in whole seconds, by level and vehicle, before the vehicle adjustment.
constexpr int kTimeLimits[CommonFunctions::totalLevels][CommonFunctions::totalZones] = {
    {19, 73, 92},   {30, 76, 59},  {28, 70, 92},  {32, 96, 90},  {33, 42, 105}, {36, 80, 100}, {32, 61, 125},
    {35, 45, 102},  {33, 60, 42},  {49, 94, 95},  {57, 67, 60},  {56, 92, 100}, {30, 75, 85},  {84, 70, 47},
    {47, 55, 72},   {86, 105, 80}, {42, 75, 85},  {78, 125, 77}, {48, 73, 135}, {108, 105, 100},
};

// Base score of a level, before the vehicle adjustment.
constexpr int BaseScore(int l, int z) { return 1000 + 4000 * z + 200 * l; }

// Puts the dictionary back to its starting content: for each type and zone only level 0 is open.
// It clears first because emplace would leave existing entries unchanged.
void FillDefaults(CommonFunctions::Dictionary& d) {
    d.clear();
    // The content is one lock entry per type, level and zone plus a time and a score per level and
    // zone. This size covers that from two types upward and avoids rehashing during the fill.
    d.reserve(2 * CommonFunctions::totalTypes * CommonFunctions::totalLevels * CommonFunctions::totalZones);
    for (int t = 0; t < CommonFunctions::totalTypes; ++t)
        for (int l = 0; l < CommonFunctions::totalLevels; ++l)
            for (int z = 0; z < CommonFunctions::totalZones; ++z)
                d.emplace(PrefKeys::LockKey(t, l, z),
                          std::string(l == 0 ? CommonFunctions::kUnlocked : CommonFunctions::kLocked));
    for (int l = 0; l < CommonFunctions::totalLevels; ++l)
        for (int z = 0; z < CommonFunctions::totalZones; ++z) {
            d.emplace(PrefKeys::TimeKey(l, z), std::to_string(kTimeLimits[l][z]));
            // Numbers are stored as text like the lock states. Level index 3 in zone index 1 gets
            // 1000 + 4000 + 600 = 5600.
            d.emplace(PrefKeys::ScoreKey(l, z), std::to_string(BaseScore(l, z)));
        }
}

// The one walk that saving and loading share, so both cover the same keys. Time and score entries
// are not visited and keep their built-in values.
template <class F>
void ForEachLockKey(F&& f) {
    for (int t = 0; t < CommonFunctions::totalTypes; ++t)
        for (int l = 0; l < CommonFunctions::totalLevels; ++l)
            for (int z = 0; z < CommonFunctions::totalZones; ++z) f(PrefKeys::LockKey(t, l, z));
}

}  // namespace

// Callers get the live table, not a copy. ResetStatics refills this same object, so a reference to
// the table stays valid, but iterators and references to its entries do not.
CommonFunctions::Dictionary& CommonFunctions::gameDictionary() {
    // Built on first use, once per process.
    static Dictionary d = [] {
        Dictionary fresh;
        FillDefaults(fresh);
        return fresh;
    }();
    return d;
}

std::string CommonFunctions::getGameDictionaryData(const std::string& levelKey) {
    const Dictionary& d = gameDictionary();
    auto it = d.find(levelKey);
    if (it == d.end()) throw std::out_of_range("the game dictionary holds no key \"" + levelKey + "\"");
    return it->second;
}

// Updates memory and the stored preference together so the two agree. The key is not checked: a
// time or score key would be stored as well, but getPlayerData reads back only lock keys.
void CommonFunctions::changeGameDictionary(const std::string& key, const std::string& val) {
    gameDictionary().insert_or_assign(key, val);
    PrefKeys::LockPref(key).Set(val);
}

void CommonFunctions::savePlayerData() {
    const Dictionary& d = gameDictionary();
    ForEachLockKey([&](const std::string& key) {
        const PrefKey<std::string> pref = PrefKeys::LockPref(key);
        // Only missing preferences are written, so progress already stored is never overwritten
        // with defaults.
        if (!pref.Has()) pref.Set(d.at(key));
    });
}

// Stored lock states replace those in memory, so a lock change made only in the dictionary is lost
// here.
void CommonFunctions::getPlayerData() {
    Dictionary& d = gameDictionary();
    ForEachLockKey([&](const std::string& key) { d.insert_or_assign(key, PrefKeys::LockPref(key).Get()); });
}

void CommonFunctions::LoadLockTable() {
    // The first lock key stands for the whole table: if it is absent, the current table is stored
    // before loading. The order matters, because getPlayerData reads every lock key from the
    // preferences.
    if (!PrefKeys::LockPref(PrefKeys::LockKey(0, 0, 0)).Has()) savePlayerData();
    getPlayerData();
}

void CommonFunctions::scaleAnim(engine::GameObject* scaleObject, const engine::Vector3& scaleSize, float scaleTime) {
    engine::TweenArgs args;
    args.duration = scaleTime;
    // Runs on unscaled time, so the animation also plays while the game's time scale is 0.
    args.ignoreTimeScale = true;
    // A second call on the same object replaces the running scale tween instead of competing with
    // it. The result is dropped; a null object only logs a warning.
    engine::Tween::ScaleTo(scaleObject, scaleSize, args);
}

void CommonFunctions::EnableColliders(bool isEnable, const std::vector<engine::Ref<ObserverCollider>>& allColliders) {
    for (const engine::Ref<ObserverCollider>& target : allColliders) {
        const ObserverCollider* t = target.get();
        if (!t) continue;  // a button that no longer exists has nothing to switch
        if (engine::Collider* c = t->gameObject().GetComponent<engine::Collider>())
            c->SetEnabled(isEnable);
        else
            engine::Log::Error("EnableColliders: \"" + t->gameObject().name() + "\" has no collider to switch");
    }
}

engine::Rect CommonFunctions::getBoundingRect(engine::Transform& obj, const engine::Camera& cam) {
    return getBoundingRect(obj, cam, engine::Rect(0, 0, 0, 0));
}

// Smallest upright screen rectangle around the eight projected corners of the renderer's bounds,
// with y counted from the top. Without a renderer it logs an error and returns a default
// rectangle.
engine::Rect CommonFunctions::getBoundingRect(engine::Transform& obj, const engine::Camera& cam,
                                              const engine::Rect& buffer) {
    const engine::Renderer* r = obj.gameObject().GetComponent<engine::Renderer>();
    if (!r) {
        engine::Log::Error("getBoundingRect: \"" + obj.gameObject().name() + "\" has no renderer");
        return {};
    }
    const engine::Bounds b = r->bounds();
    const engine::Vector3 c = b.center, e = b.extents;
    // pos and points are members, not locals, so each call overwrites the corners of the one
    // before.
    pos = {engine::Vector3(c.x - e.x, c.y - e.y, c.z - e.z), engine::Vector3(c.x - e.x, c.y - e.y, c.z + e.z),
           engine::Vector3(c.x - e.x, c.y + e.y, c.z - e.z), engine::Vector3(c.x - e.x, c.y + e.y, c.z + e.z),
           engine::Vector3(c.x + e.x, c.y - e.y, c.z - e.z), engine::Vector3(c.x + e.x, c.y - e.y, c.z + e.z),
           engine::Vector3(c.x + e.x, c.y + e.y, c.z - e.z), engine::Vector3(c.x + e.x, c.y + e.y, c.z + e.z)};
    for (int i = 0; i < Size; ++i) {
        points[i] = cam.WorldToScreenPoint(pos[i]);
        // With a screen height of 720, a y of 700 becomes 20. This has to come before the minimum
        // and maximum are taken, since the flip swaps which corner is topmost.
        points[i].y = static_cast<float>(engine::Screen::height()) - points[i].y;  // origin to the top left
    }
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const engine::Vector3& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The buffer's minimum moves the origin and its maximum is added to the size. Corners from 100
    // to 300 with a buffer xMin of 10 and xMax of 20 give left 90 and width 220, so the right edge
    // is at 310: 10 more on each side.
    return {minX - buffer.xMin(), minY - buffer.yMin(), maxX - minX + buffer.xMax(), maxY - minY + buffer.yMax()};
}

bool CommonFunctions::CheckInternetConnection() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void CommonFunctions::ResetStatics() {
    LBadultId = std::string(BuildConfig::leaderboardAdult);
    LBkidsId = std::string(BuildConfig::leaderboardKids);
    // Refills memory only, without writing the lock preferences; LoadLockTable has to run again to
    // bring stored progress back.
    FillDefaults(gameDictionary());
    points = {};
    pos = {};
    ResetAdStatics();
}

}  // namespace courier
