// "carselection": the vehicles in a showroom along z, the arrows and the level popup, from data
// (assets/showroom.json and the vehicles of assets/vehicles.json, the same as the driving screen's).
#pragma once

namespace courier {

void BuildCarSelectionScene();

}  // namespace courier
