// The best time and the best scoring tier of every level, per mode and vehicle, kept in the store.
#pragma once

#include <string>

namespace courier {

// What the level tile and the cleared popup show of a level's record.
struct LevelRecord {
    bool has = false;  // the level has been cleared (with readable stored values)
    int ms = 0;        // the best time, milliseconds on the level clock
    int tier = 0;      // the best scoring tier: 0 full, 1 0.85, 2 0.75, 3 0.65, 4 a quarter of the base
};

enum class Medal { None, Gold, Silver, Bronze, Tick };

class LevelRecords {
public:
    static constexpr int kTiers = 5;
    // A stored time beyond this (ten hours) is no time a level was driven in.
    static constexpr int kMaxMs = 10 * 3600 * 1000;

    // The stored record of level l of vehicle z in mode t. A value of the wrong kind or out of
    // range is one log line (once per key and run) and reads as no record.
    static LevelRecord Get(int t, int z, int l);

    struct Outcome {
        LevelRecord before;    // the record as it stood
        LevelRecord after;     // as it stands now
        bool improved = false; // the time fell (a first clear included)
    };
    // A clear of level l in `ms` at `tier`: a faster time replaces the record, a slower one leaves
    // it alone. Written at once, so it is committed with the frame of the clear.
    static Outcome Offer(int t, int z, int l, int ms, int tier);

    // The tier of a level score: which share of the level's base it is (4 when none matches).
    static int TierOfScore(int level, int vehicle, int score);
    // Gold for a clear within the limit, silver within the first grace bound, bronze within the
    // last one, a tick beyond.
    static Medal MedalOf(int tier);
    // The art of a medal on a tile ("" for none).
    static const char* MedalArt(Medal m);
    // "mm:ss.cc" (minutes within the hour, hundredths), as records are shown.
    static std::string FormatTime(int ms);

    // Forgets which bad keys were reported (tests).
    static void ResetReports();
};

}  // namespace courier
