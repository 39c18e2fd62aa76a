// The save format: every key the game keeps in the persistent store, each typed by what it holds.
#pragma once

#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefsStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace courier {

// A stored key and the kind of value it holds. The game reads and writes its save only through
// these, so each key is spelt once and always read with the kind it was written with.
template <class T>
struct PrefKey {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, std::string>,
                  "the store holds ints, floats and strings");

    std::string_view name;

    bool Has() const { return engine::PlayerPrefs::HasKey(name); }
    void Delete() const { engine::PlayerPrefs::DeleteKey(name); }

    // The kind the key holds instead of T, for a save written by something else; false when the
    // key is missing or holds a T.
    bool HeldAsOtherKind(engine::PrefKind& held) const {
        constexpr engine::PrefKind want = std::is_same_v<T, int>     ? engine::PrefKind::Int
                                          : std::is_same_v<T, float> ? engine::PrefKind::Float
                                                                     : engine::PrefKind::String;
        return engine::PlayerPrefs::store().GetKind(name, held) && held != want;
    }

    // A missing key reads as `fallback`.
    T Get(const T& fallback) const {
        if constexpr (std::is_same_v<T, int>)
            return engine::PlayerPrefs::GetInt(name, fallback);
        else if constexpr (std::is_same_v<T, float>)
            return engine::PlayerPrefs::GetFloat(name, fallback);
        else
            return engine::PlayerPrefs::GetString(name, fallback);
    }

    // A missing key reads as 0, 0.0 or "".
    T Get() const {
        if constexpr (std::is_same_v<T, int>)
            return engine::PlayerPrefs::GetInt(name);
        else if constexpr (std::is_same_v<T, float>)
            return engine::PlayerPrefs::GetFloat(name);
        else
            return engine::PlayerPrefs::GetString(name);
    }

    // Seen by reads at once, committed at the end of the frame. False only when the store refuses
    // the value (a NaN float; logged, the key keeps its value).
    bool Set(const T& value) const {
        if constexpr (std::is_same_v<T, int>)
            engine::PlayerPrefs::SetInt(name, value);
        else if constexpr (std::is_same_v<T, float>)
            return engine::PlayerPrefs::SetFloat(name, value);
        else
            engine::PlayerPrefs::SetString(name, value);
        return true;
    }
};

// A key read every frame: keeps the value it read until the store next changes.
template <class T>
class FramePref {
public:
    constexpr explicit FramePref(PrefKey<T> key, T fallback = T()) : key_(key), fallback_(fallback) {}

    const T& Get() const {
        const std::uint64_t now = engine::PrefsStore::revision();
        if (!read_ || now != revision_) {
            value_ = key_.Get(fallback_);
            revision_ = now;
            read_ = true;
        }
        return value_;
    }

private:
    PrefKey<T> key_;
    T fallback_;
    mutable T value_{};
    mutable std::uint64_t revision_ = 0;
    mutable bool read_ = false;
};

namespace PrefKeys {

// Vehicle index 0..2 chosen on the selection screen.
inline constexpr PrefKey<int> selectedcar{"selectedcar"};
// Running totals of the level scores earned in each mode.
inline constexpr PrefKey<int> totalscore_kids{"totalscore_kids"};
inline constexpr PrefKey<int> totalscore_adult{"totalscore_adult"};
// 1 sound on, 0 off.
inline constexpr PrefKey<int> GameSound{"GameSound"};
// Steering: 0 left and right buttons, 1 tilting the device, 2 the on-screen wheel.
inline constexpr PrefKey<int> GameControl{"GameControl"};
// The side the driving buttons sit on, 0 or 1.
inline constexpr PrefKey<int> GameControlSide{"GameControlSide"};
// Steering sensitivity, in steps of 0.5.
inline constexpr PrefKey<float> SteeringSensitivity{"SteeringSensitivity"};
// The two read every frame by the HUD, the car's driver and the autopilot, cached as one.
inline FramePref<int> GameControlNow{GameControl};
inline FramePref<float> SteeringSensitivityNow{SteeringSensitivity};

// Keys of this build beyond the save format (older saves lack them; a missing one reads as its default).
// The graphics setting: "low", "medium", "high" or "auto" (missing: auto).
inline constexpr PrefKey<std::string> GraphicsQuality{"GraphicsQuality"};
// The preset auto settled on for this device ("low", "medium", "high"); missing while it measures.
inline constexpr PrefKey<std::string> GraphicsAutoPreset{"GraphicsAutoPreset"};

// The lock state of level l of vehicle z in mode t ("0" locked, "1" unlocked, "2" cleared), under
// "type" + t + "level" + l + "zone" + z + "locked". The only built keys that reach the store.
std::string LockKey(int t, int l, int z);
// The stored lock entry under a built key; valid while that string lives.
inline PrefKey<std::string> LockPref(const std::string& lockKey) { return {lockKey}; }

// The level table's keys, held in the game dictionary only and never stored:
// "level" + l + "zone" + z + "time" (the limit in whole seconds) and + "score" (the base score).
std::string TimeKey(int l, int z);
std::string ScoreKey(int l, int z);

// Keys added beside the save format. Every one holds a '/', which no key of the save format does,
// so the two can never meet: "record/type" + t + "/zone" + z + "/level" + l + "/time" (int, the
// best time in milliseconds) and ".../tier" (int, the best scoring tier, 0 full to 4 a quarter).
std::string RecordTimeKey(int t, int z, int l);
std::string RecordTierKey(int t, int z, int l);
// The stored record entry under a built key; valid while that string lives.
inline PrefKey<int> RecordPref(const std::string& recordKey) { return {recordKey}; }
// 1 shows the ghost of the level's best run, 0 hides it; missing reads as shown.
inline constexpr PrefKey<int> ghosts{"option/ghosts"};
// The accelerometer reading (g) the player centred tilt steering on; missing: the flat pose.
inline constexpr PrefKey<float> tiltNeutralX{"option/tiltNeutral/x"};
inline constexpr PrefKey<float> tiltNeutralY{"option/tiltNeutral/y"};
inline constexpr PrefKey<float> tiltNeutralZ{"option/tiltNeutral/z"};

}  // namespace PrefKeys

}  // namespace courier
