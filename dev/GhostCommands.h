// Replays as a QA tool: `courier-drive replay FILE` and the script command `record FILE`.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace courier {

// `courier-drive replay FILE`: drives the ghost file's level headless with a car that has no
// driver but the file's inputs, and prints `replay FILE: finish at step N (S s on the physics
// clock); recorded at step M (T s on the level clock)`. Exit 0 when it finishes at the recorded
// step, 1 when it finishes elsewhere, doesn't finish or the file is refused (one line), 2 for bad
// usage. Runs on a fresh engine; the save is not opened.
int RunReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The subsystems a headless drive needs (input, the null renderer and sound, physics, tweens),
// started and stopped as the replay does it; the ghost benchmark drives the same way.
void StartHeadlessDrive();
void StopHeadlessDrive();

// `record FILE`: writes the current run's inputs so far, as a ghost file, to FILE (the rest of
// the line). Fails the script outside the driving screen or when the file can't be written.
// Call before a script is loaded.
void RegisterRecordCommand();

}  // namespace courier
