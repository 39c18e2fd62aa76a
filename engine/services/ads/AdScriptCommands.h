// Script commands for the ads: close the ad on screen with its button, check which network shows.
#pragma once

namespace engine {

// ad-close                  a finger lands on the shown ad's close button and lifts the next frame;
//                           fails when no ad is on screen or its close button is not up yet
// expect-ad NETWORK|none    fails unless an ad of NETWORK (AdNetA, AdNetB, AdNetC) is on screen,
//                           or, with none, unless no ad is
class AdScriptCommands {
public:
    // Adds the commands to the scripted feed's table; calling it again changes nothing.
    static void Register();
};

}  // namespace engine
