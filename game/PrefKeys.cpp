// The built keys of the save format and of the level table.
#include "game/PrefKeys.h"

namespace courier::PrefKeys {

std::string LockKey(int t, int l, int z) {
    return "type" + std::to_string(t) + "level" + std::to_string(l) + "zone" + std::to_string(z) + "locked";
}

std::string TimeKey(int l, int z) { return "level" + std::to_string(l) + "zone" + std::to_string(z) + "time"; }

std::string ScoreKey(int l, int z) { return "level" + std::to_string(l) + "zone" + std::to_string(z) + "score"; }

}  // namespace courier::PrefKeys
