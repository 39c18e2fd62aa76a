// The prefs command: list, get, set and delete keys of a save, through the same store the game uses.
#include "engine/store/PrefsCommand.h"

#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefsStore.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace engine {

namespace {

// Runs one prefs command in a fixed order: split the options from the words, check the word count,
// parse the value, open a store of its own, then read or change it. Everything that can be
// rejected from the arguments alone is rejected before the store is opened. Results go to out and
// complaints to err, so the output of list and get can be piped.
constexpr const char* kUsage =
    "usage: courier-drive prefs list | get KEY | set KEY int|float|string VALUE | delete KEY [--data-dir DIR]";

int Usage(std::ostream& err, const std::string& problem) {
    err << "prefs: " << problem << '\n' << kUsage << '\n';
    return 2;
}

// The whole text must be the number; false with a reason otherwise.
bool ParseInt(const std::string& text, int& value, std::string& why) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is skipped here:
    // "+5" parses as 5.
    if (first != last && *first == '+') ++first;
    auto r = std::from_chars(first, last, value);
    if (r.ec == std::errc::result_out_of_range) {
        why = "is out of range for an int";
        return false;
    }
    // The pointer check rejects trailing text: for "12abc" parsing stops after 12 without an
    // error, but short of the end.
    if (r.ec != std::errc() || r.ptr != last || first == last) {
        why = "is not a whole number";
        return false;
    }
    return true;
}

bool ParseFloat(const std::string& text, float& value, std::string& why) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    auto r = std::from_chars(first, last, value);
    if (r.ec == std::errc::result_out_of_range) {
        why = "is out of range for a float";
        return false;
    }
    if (r.ec != std::errc() || r.ptr != last || first == last) {
        why = "is not a number";
        return false;
    }
    // std::from_chars also reads "inf" and "nan" as valid floats, so they are refused here.
    if (!std::isfinite(value)) {
        why = "is not a finite number";
        return false;
    }
    return true;
}

// The entries come from a temporary list, so the match can be moved out without changing the
// store.
bool FindEntry(const PrefsStore& store, const std::string& key, PrefEntry& entry) {
    for (PrefEntry& e : store.Keys()) {
        if (e.key == key) {
            entry = std::move(e);
            return true;
        }
    }
    return false;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, const AppIdentity& identity, const std::string& dataDir,
                    std::ostream& out, std::ostream& err) {
    std::string dir = dataDir;
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data-dir") {
            if (i + 1 >= args.size()) return Usage(err, "--data-dir needs a directory");
            dir = args[++i];
        } else if (args[i].rfind("--data-dir=", 0) == 0) {
            // 11 is the length of "--data-dir=", so "--data-dir=/tmp/x" gives "/tmp/x". When the
            // option is repeated, the last one wins.
            dir = args[i].substr(11);
        } else {
            words.push_back(args[i]);
        }
    }
    if (words.empty()) return Usage(err, "no command given");
    const std::string& command = words[0];
    // The count includes the command itself: "set volume float 0.5" has four words. Zero marks an
    // unknown command.
    size_t want = command == "list" ? 1 : command == "get" || command == "delete" ? 2 : command == "set" ? 4 : 0;
    if (want == 0) return Usage(err, "unknown command \"" + command + "\"");
    if (words.size() != want) return Usage(err, "wrong number of arguments for " + command);

    // Validate before touching the file, so a bad value writes nothing.
    PrefKind kind = PrefKind::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    if (command == "set") {
        if (!ParsePrefKind(words[2], kind))
            return Usage(err, "unknown kind \"" + words[2] + "\" (expected int, float or string)");
        std::string why;
        bool ok = kind == PrefKind::Int     ? ParseInt(words[3], intValue, why)
                  : kind == PrefKind::Float ? ParseFloat(words[3], floatValue, why)
                                            : true;
        if (!ok) {
            err << "prefs: \"" << words[3] << "\" " << why << "; " << words[1] << " was not changed\n";
            return 2;
        }
    }

    if (dir.empty()) dir = PlayerPrefs::DefaultDataDir(identity);
    if (dir.empty()) {
        err << "prefs: no data directory (set HOME or pass --data-dir DIR)\n";
        return 1;
    }
    // This store is separate from the one behind PlayerPrefs, and its destructor closes the file
    // on every return below.
    PrefsStore store;
    PrefsOpenResult opened = store.Open(dir);
    bool writing = command == "set" || command == "delete";
    // Reading may go on from InMemoryReadOnly, because Open loads what it can from a file it can't
    // write. Writing needs a file that takes commits.
    if (opened == PrefsOpenResult::Failed || (writing && !store.isPersistent())) {
        err << "prefs: can't " << (writing ? "write" : "read") << " the settings in " << dir << " ("
            << PrefsOpenResultName(opened) << "; see the log line above)\n";
        return 1;
    }

    if (command == "list") {
        for (const PrefEntry& e : store.Keys()) out << e.key << ' ' << PrefKindName(e.kind) << ' ' << e.value << '\n';
        return 0;
    }
    const std::string& key = words[1];
    if (command == "get") {
        PrefEntry e;
        if (!FindEntry(store, key, e)) {
            err << "prefs: no key \"" << key << "\" in " << dir << '\n';
            return 1;
        }
        out << e.value << '\n';
        return 0;
    }
    if (command == "delete") {
        // Deleting a missing key is reported as an error, and nothing is committed.
        if (!store.DeleteKey(key)) {
            err << "prefs: no key \"" << key << "\" in " << dir << "; nothing deleted\n";
            return 1;
        }
    } else if (kind == PrefKind::Int) {
        store.SetInt(key, intValue);
    } else if (kind == PrefKind::Float) {
        store.SetFloat(key, floatValue);
    } else {
        store.SetString(key, words[3]);
    }
    // The save is explicit so that a failure reaches the exit code; the destructor would commit
    // too, but has no way to return the result.
    if (!store.Save()) {
        err << "prefs: the change to \"" << key << "\" could not be saved in " << dir << " (see the log line above)\n";
        return 1;
    }
    return 0;
}

}  // namespace engine
