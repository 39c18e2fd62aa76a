// `courier-drive prefs ...`: reads and edits a save from the command line, for support and QA.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace engine {

// args are the words after "prefs": list | get KEY | set KEY int|float|string VALUE | delete KEY,
// optionally with --data-dir DIR (which overrides dataDir; an empty dataDir means the default).
// Exit codes: 0 done; 1 missing key, or the store can't be opened or saved; 2 bad usage or a
// malformed value (nothing is written). Commits before returning.
int RunPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
                    std::ostream& err);

}  // namespace engine
