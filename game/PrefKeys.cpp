// The built keys of the save format and of the level table.
#include "game/PrefKeys.h"

namespace courier::PrefKeys {

// Each function joins its indices, in plain decimal, with fixed words; nothing pads or
// range-checks them, so LockKey(1, 12, 0) gives "type1level12zone0locked".
std::string LockKey(int t, int l, int z) {
    return "type" + std::to_string(t) + "level" + std::to_string(l) + "zone" + std::to_string(z) + "locked";
}

std::string TimeKey(int l, int z) { return "level" + std::to_string(l) + "zone" + std::to_string(z) + "time"; }

std::string ScoreKey(int l, int z) { return "level" + std::to_string(l) + "zone" + std::to_string(z) + "score"; }

namespace {
// Takes the zone before the level, the reverse of LockKey; all are ints, so a swap compiles and
// names another record.
std::string RecordKey(int t, int z, int l, const char* what) {
    return "record/type" + std::to_string(t) + "/zone" + std::to_string(z) + "/level" + std::to_string(l) + "/" + what;
}
}  // namespace

std::string RecordTimeKey(int t, int z, int l) { return RecordKey(t, z, l, "time"); }

std::string RecordTierKey(int t, int z, int l) { return RecordKey(t, z, l, "tier"); }

}  // namespace courier::PrefKeys
