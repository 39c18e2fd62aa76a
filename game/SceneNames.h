// The names every screen is loaded by; the main menu answers to two of them.
#pragma once

#include <string_view>

namespace courier::SceneNames {

// The first scene of the build: the splash picture, then "menu".
inline constexpr std::string_view splash = "splash";
inline constexpr std::string_view menu = "menu";
inline constexpr std::string_view mainmenu = "mainmenu";
inline constexpr std::string_view carselection = "carselection";
inline constexpr std::string_view gameplay = "gameplay";
// The development course: one vehicle on a flat, ramped and banked test ground.
inline constexpr std::string_view testdrive = "testdrive";

}  // namespace courier::SceneNames
