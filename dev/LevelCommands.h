// Script commands for proving levels: wait for the level to end and report how it went.
#pragma once

namespace courier {

// `wait-level-end [TIMEOUT]` waits until the driving screen's level has ended, cleared or failed
// (failing the script after TIMEOUT seconds, 600 by default). `print-level` prints one line:
// `level cleared|failed|driving vehicle V level L mode adult|kids control C time SECONDS limit
// SECONDS base POINTS score POINTS`, the limit and base with the vehicle's adjustment, the score as
// the level table gives it for that time. Call before a script is loaded.
void RegisterLevelCommands();

}  // namespace courier
