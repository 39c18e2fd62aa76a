// `courier-drive prefs ...`: reads and edits a save from the command line, for support and QA.
#pragma once

#include "engine/store/AppIdentity.h"

#include <ostream>
#include <string>
#include <vector>

namespace engine {

// args are the words after "prefs": list | get KEY | set KEY int|float|string VALUE | delete KEY,
// optionally with --data-dir DIR (which overrides dataDir; an empty dataDir means the identity's
// default folder, PlayerPrefs::DefaultDataDir).
// Exit codes: 0 done; 1 missing key, or the store can't be opened or saved; 2 bad usage or a
// malformed value (nothing is written). Commits before returning.
int RunPrefsCommand(const std::vector<std::string>& args, const AppIdentity& identity, const std::string& dataDir,
                    std::ostream& out, std::ostream& err);

}  // namespace engine
