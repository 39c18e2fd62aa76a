// Values fixed per build that depend on the publisher's accounts; kept together so a build changes one file.
#pragma once

#include <array>
#include <string_view>

namespace courier {

struct BuildConfig {
    // Game-services leaderboards of the two running totals. The desktop's local game services
    // keep scores under these names; a store build replaces them with its console ids.
    static constexpr std::string_view leaderboardAdult = "courier.total.adult";
    static constexpr std::string_view leaderboardKids = "courier.total.kids";

    // Ad networks. The simulated SDKs accept any id; a store build puts the publisher's here.
    static constexpr std::string_view adNetAAppId = "adneta-app-0000000000000000~courierdrive";
    static constexpr std::string_view adNetABannerId = "adneta-unit-0000000000000000/banner";
    static constexpr std::string_view adNetAFullScreenId = "adneta-unit-0000000000000000/interstitial";
    static constexpr std::string_view adNetARewardVideoId = "adneta-unit-0000000000000000/rewarded";
    static constexpr std::string_view adNetBGameId = "1000001";  // AdNetB's game ids are digits
    static constexpr std::string_view adNetBFullscreenId = "video";
    static constexpr std::string_view adNetBRewardVideoId = "rewardedVideo";
    static constexpr std::string_view adNetCAppId = "adnetc-app-courierdrive";
    static constexpr std::string_view adNetCAppSignature = "adnetc-signature-courierdrive";

    // The game's own store page (the main menu's rate button) and its privacy policy. The
    // publisher's addresses go here; the privacy page's host is a placeholder until it has one.
    static constexpr std::string_view storePageUrl =
        "https://play.google.com/store/apps/details?id=com.courierdrive.game";
    static constexpr std::string_view privacyPolicyUrl = "https://www.example.com/courier-drive/privacy-policy";

    // Cross-promotion: the store pages of the maker's three other games, in the order of their
    // pictures (assets/promo/).
    static constexpr std::array<std::string_view, 3> promotedGameLinks = {
        "https://play.google.com/store/apps/details?id=com.courierdrive.towtruck",
        "https://play.google.com/store/apps/details?id=com.courierdrive.harbourcrane",
        "https://play.google.com/store/apps/details?id=com.courierdrive.snowplough",
    };
    static constexpr std::array<std::string_view, 3> promotedGamePictures = {
        "promo/tow-truck-rescue.svg",
        "promo/harbour-crane.svg",
        "promo/snow-plough.svg",
    };
    // Their names, as the panel writes them under their pictures.
    static constexpr std::array<std::string_view, 3> promotedGameNames = {
        "Tow Truck Rescue",
        "Harbour Crane",
        "Snow Plough",
    };
};

}  // namespace courier
