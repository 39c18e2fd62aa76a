// Network names.
#include "engine/services/ads/AdNetwork.h"

#include <cctype>
#include <string>

namespace engine {

// Maps networks to their names and back, ignoring case on the way back.
const char* AdNetworkName(AdNetwork network) {
    switch (network) {
        case AdNetwork::AdNetA: return "AdNetA";
        case AdNetwork::AdNetB: return "AdNetB";
        case AdNetwork::AdNetC: return "AdNetC";
    }
    return "AdNet?";
}

std::optional<AdNetwork> AdNetworkFromName(std::string_view name) {
    std::string lower;
    // Passing a negative char to std::tolower is undefined behaviour, hence the cast to unsigned
    // char first.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "adneta") return AdNetwork::AdNetA;
    if (lower == "adnetb") return AdNetwork::AdNetB;
    if (lower == "adnetc") return AdNetwork::AdNetC;
    return std::nullopt;
}

}  // namespace engine
