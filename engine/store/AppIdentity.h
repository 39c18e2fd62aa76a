// Who the game is to the platform: the names its save folder is made of.
#pragma once

#include <string>

namespace engine {

// Given by the app; the engine names no game. On Linux the save lives in
// ~/.local/share/<organization>/<application>/ (SDL's preference path).
struct AppIdentity {
    std::string organization;  // e.g. "CourierDrive"; may be empty
    std::string application;   // e.g. "courier-drive"; never empty
};

}  // namespace engine
