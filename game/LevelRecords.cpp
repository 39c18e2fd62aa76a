// Level records: reading them back with their checks, offering a clear, tiers and medals.
#include "game/LevelRecords.h"

#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefsStore.h"
#include "game/PrefKeys.h"
#include "game/gameplay.h"

#include <cstdio>
#include <set>

namespace courier {

namespace {

// One set for the whole process, created at first use and kept until ResetReports empties it.
std::set<std::string>& Reported() {
    static std::set<std::string> keys;
    return keys;
}

void ReportOnce(const std::string& key, const std::string& what) {
    // Only the key is remembered, so a second, different bad value under the same key isn't
    // logged.
    if (!Reported().insert(key).second) return;
    engine::Log::Warning("Level record \"" + key + "\" " + what + "; ignored, the level shows no record");
}

// The int under `key` when it holds one within [lo, hi]; false (after one line) otherwise.
bool ReadInt(const std::string& key, int lo, int hi, int& out) {
    const PrefKey<int> pref = PrefKeys::RecordPref(key);
    engine::PrefKind kind;
    if (pref.HeldAsOtherKind(kind)) {
        ReportOnce(key, "is a " + std::string(engine::PrefKindName(kind)) + ", not an int");
        return false;
    }
    // A missing key is silent, as it is normal for a level not yet cleared. On every false return
    // `out` keeps its old value.
    if (!pref.Has()) return false;
    const int v = pref.Get();
    if (v < lo || v > hi) {
        ReportOnce(key, "holds " + std::to_string(v) + ", not " + std::to_string(lo) + " to " + std::to_string(hi));
        return false;
    }
    out = v;
    return true;
}

}  // namespace

LevelRecord LevelRecords::Get(int t, int z, int l) {
    LevelRecord r;
    const std::string timeKey = PrefKeys::RecordTimeKey(t, z, l);
    const std::string tierKey = PrefKeys::RecordTierKey(t, z, l);
    int ms = 0, tier = 0;
    // Both keys are read before either result is tested, so two bad values are both reported in
    // one call. A time without a tier, or the reverse, counts as no record.
    const bool haveTime = ReadInt(timeKey, 0, kMaxMs, ms);
    const bool haveTier = ReadInt(tierKey, 0, kTiers - 1, tier);
    if (!haveTime || !haveTier) return r;
    r.has = true;
    r.ms = ms;
    r.tier = tier;
    return r;
}

LevelRecords::Outcome LevelRecords::Offer(int t, int z, int l, int ms, int tier) {
    Outcome o;
    o.before = Get(t, z, l);
    o.after = o.before;
    if (ms < 0) ms = 0;
    if (ms > kMaxMs) ms = kMaxMs;
    // An equal time is no improvement. A slower clear changes nothing, even at a better tier.
    if (o.before.has && ms >= o.before.ms) return o;
    o.improved = true;
    o.after.has = true;
    o.after.ms = ms;
    // The better, lower tier survives a faster run, so time and tier may come from different
    // clears: 60000 ms at tier 0 followed by 55000 ms at tier 1 leaves 55000 ms at tier 0. The
    // tier isn't clamped as the time is; it must be 0 to kTiers - 1, or Get will reject the
    // record.
    o.after.tier = o.before.has && o.before.tier < tier ? o.before.tier : tier;
    PrefKeys::RecordPref(PrefKeys::RecordTimeKey(t, z, l)).Set(o.after.ms);
    PrefKeys::RecordPref(PrefKeys::RecordTierKey(t, z, l)).Set(o.after.tier);
    return o;
}

int LevelRecords::TierOfScore(int level, int vehicle, int score) {
    const int base = gameplay::LevelScore(level, vehicle, 0.0);
    if (score >= base) return 0;
    // The level table's shares, in the order of its grace bounds.
    constexpr float kShares[] = {0.85f, 0.75f, 0.65f};
    // The match is exact after truncation to int, not a range. With a base of 400, a score of 300
    // equals 400 * 0.75 and gives tier 2, while 299 equals no share and gives 4.
    for (int i = 0; i < 3; ++i)
        if (score == static_cast<int>(static_cast<float>(base) * kShares[i])) return i + 1;
    return 4;
}

Medal LevelRecords::MedalOf(int tier) {
    switch (tier) {
        case 0: return Medal::Gold;
        case 1: return Medal::Silver;
        // Tiers 2 and 3 share the bronze medal, so the medal alone doesn't tell the tier.
        case 2:
        case 3: return Medal::Bronze;
        case 4: return Medal::Tick;
        default: return Medal::None;
    }
}

const char* LevelRecords::MedalArt(Medal m) {
    switch (m) {
        case Medal::Gold: return "medal_gold";
        case Medal::Silver: return "medal_silver";
        case Medal::Bronze: return "medal_bronze";
        case Medal::Tick: return "medal_tick";
        case Medal::None: break;
    }
    return "";
}

std::string LevelRecords::FormatTime(int ms) {
    if (ms < 0) ms = 0;
    char text[16];
    // Hundredths are cut off, not rounded: 83456 ms gives "01:23.45". Whole hours drop out, so
    // 3723450 ms, an hour and two minutes, shows as "02:03.45".
    std::snprintf(text, sizeof text, "%02d:%02d.%02d", (ms / 60000) % 60, (ms / 1000) % 60, (ms % 1000) / 10);
    return text;
}

void LevelRecords::ResetReports() { Reported().clear(); }

}  // namespace courier
