// Start-up, main loop and shut-down of courier-drive, callable from tests.
#pragma once

namespace courier {

// Exit codes: 0 a normal quit (or the script's `quit CODE`), 1 a failed start (no display, a log
// file that can't be opened, a scene that fails to build), 2 a bad option or unknown scene, 3 a
// script that fails to parse or whose command or expectation fails; 128+N after signal N.
// `courier-drive prefs ...` runs the store's command line tool instead.
int RunApp(int argc, char** argv);

}  // namespace courier
