// The driving screen's interface: HUD camera, touch tracker, driving buttons, pause popup,
// result popups and the loading panel.
#pragma once

#include "engine/core/GameObject.h"

namespace courier {

class gameplay;

// Builds everything under one root far below the course, seen only by the interface camera.
// Fills the `controls` it creates on "controlsUI" and the result-popup fields of `level`.
void BuildHud(gameplay& level);

}  // namespace courier
