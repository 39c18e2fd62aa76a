// Script commands that touch scene objects by name or path: tap, press, release and drag; and
// wait-object, which waits for one to be switched on.
#pragma once

#include "engine/math/Math.h"
#include "engine/math/Rect.h"

#include <string>
#include <string_view>

namespace engine {

// tap NAME                     a finger down at the centre of the object's on-screen rectangle, up next frame
// press NAME / release NAME    the same down and up as separate commands
// drag NAME DX DY SECONDS      down on the object, moves by (DX, DY) pixels over SECONDS, then up
// The rectangle is the object's renderers' world bounds (its own and its active children's) seen by the
// camera that renders the object's layer (the one drawn last when several do). Each command takes a
// finger id that is not in use. A missing or inactive object, one without a renderer or camera, or
// one off the screen fails the script (exit code 3, one line).
class ObjectCommands {
public:
    // Adds the commands to the scripted feed's table; calling it again changes nothing.
    static void Register();
    // The part of the object's on-screen rectangle that lies on the screen, in pixels. False with
    // `why` ("no object \"btnPlay\"", "\"btnPlay\" is off screen", ...) when there is none.
    static bool ScreenRect(std::string_view nameOrPath, Rect& rect, std::string& why);
    // Forgets the fingers that press commands hold (tests; a new script).
    static void Reset();
};

}  // namespace engine
