// The value types of the key–value store: kinds, open results and listed entries.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// A key holds one kind of value; a read of another kind returns the caller's fallback.
enum class PrefKind { Int, Float, String };

// What Open made of the data directory. In every case the store can be read and written;
// only Opened and MovedAsideCorrupt keep what is written on disk.
enum class PrefsOpenResult {
    Opened,             // the file was opened (or created) and read
    MovedAsideCorrupt,  // a bad file was moved aside; a fresh, empty file is in use
    InMemoryReadOnly,   // the directory can't be written: values live in memory for this run
    Failed,             // the file could not be used for another reason: values live in memory
};

// One key as the command line tool lists it: the value as text.
struct PrefEntry {
    std::string key;
    PrefKind kind = PrefKind::Int;
    std::string value;
};

// "int", "float", "string": the names the file and the command line tool use.
std::string_view PrefKindName(PrefKind kind);
// The kind named by text, or false when the text names none.
bool ParsePrefKind(std::string_view text, PrefKind& kind);
const char* PrefsOpenResultName(PrefsOpenResult result);

}  // namespace engine
