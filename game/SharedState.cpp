// Resets the class-wide values of every controller, the chase camera and CommonFunctions.
#include "game/SharedState.h"

#include "game/CommonFunctions.h"
#include "game/carselection.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "game/menu.h"
#include "game/UnlockReveal.h"
#include "game/showMyAds.h"
#include "vehicle/SmoothFollow.h"

namespace courier {

void ResetSharedState() {
    menu::ResetStatics();
    carselection::ResetStatics();
    gameplay::ResetStatics();
    controls::ResetStatics();
    SmoothFollow::target.reset();
    CommonFunctions::ResetStatics();
    showMyAds::ResetStatics();
    UnlockReveal::ResetStatics();
}

}  // namespace courier
