// Settings of the three simulated ad networks: defaults, the save folder's ads.json, --ads overrides.
#pragma once

#include "engine/services/ads/AdNetSettings.h"
#include "engine/services/ads/AdNetwork.h"

#include <array>
#include <string>
#include <string_view>

namespace engine {

// ads.json holds one object per network, every field optional:
//   { "AdNetA": { "enabled": true, "fill": "ready", "delay": 1.0 },
//     "AdNetB": { "fill": "failed" }, "AdNetC": { "enabled": false } }
// The command line form is a comma-separated list of NETWORK=STATE[:DELAY], STATE being ready,
// failed or off: "AdNetA=failed,AdNetB=ready:0.5,AdNetC=off".
class AdsConfig {
public:
    static constexpr const char* kFileName = "ads.json";

    std::array<AdNetSettings, kAdNetworkCount> networks{};

    AdNetSettings& operator[](AdNetwork n) { return networks[static_cast<int>(n)]; }
    const AdNetSettings& operator[](AdNetwork n) const { return networks[static_cast<int>(n)]; }

    // Applies the file at `path` over these settings. A missing file changes nothing and says
    // nothing. A malformed entry logs one line naming the file and the entry and switches that
    // network off; a file that can't be read or isn't a JSON object logs one line and switches
    // all three off. Unknown networks are logged and ignored.
    void LoadFile(const std::string& path);
    // The same from text (`name` is used in the log lines).
    void LoadJson(std::string_view text, const std::string& name);

    // Applies the command-line form. False with `error` set (and nothing changed) at the first
    // entry that does not parse.
    bool ApplyOverrides(std::string_view text, std::string& error);
    // Whether the command-line form parses, for option validation.
    static bool CheckOverrides(std::string_view text, std::string& error);
};

}  // namespace engine
