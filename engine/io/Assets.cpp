// The asset root: a folder read with bounded file reads, or a zip archive read through libzip
// (which checks every entry's checksum, so a damaged entry is found rather than handed on).
#include "engine/io/Assets.h"

#include <zip.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// What any copy of the game's assets holds; a root without them is the wrong folder or archive
// (or one packed a level too deep, "assets/vehicles.json").
constexpr const char* kMarkers[] = {"vehicles.json", "courses/levels.json"};

std::string DefaultRoot() {
    if (const char* env = std::getenv("COURIER_ASSETS"); env && *env) return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path dir = exe.parent_path();
        for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path())
            if (fs::is_directory(dir / "assets", ec)) return (dir / "assets").string();
    }
    // This file is engine/io/Assets.cpp in the source tree.
    return (fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets").string();
}

std::string ZipReason(zip_error_t* e) {
    std::string s = zip_error_strerror(e);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct State {
    std::mutex mutex;
    std::optional<std::string> root;  // chosen on first use
    bool archive = false;
    // The open archive, or why it could not be opened (then every read says so).
    zip_t* zip = nullptr;
    bool opened = false;
    std::string openError;

    void Choose() {
        if (root) return;
        root = DefaultRoot();
        struct stat st {};
        archive = ::stat(root->c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }

    void Close() {
        if (zip) zip_discard(zip);
        zip = nullptr;
        opened = false;
        openError.clear();
    }

    // Opens the archive once. The file is opened by us, non-blocking and checked to be a regular
    // file, so that a FIFO in its place cannot hang the start.
    zip_t* Open() {
        if (opened) return zip;
        opened = true;
        const int fd = ::open(root->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            openError = std::strerror(errno);
            return nullptr;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            openError = "not a folder or a regular file";
            return nullptr;
        }
        int code = 0;
        // ZIP_CHECKCONS: the central directory and every local header must agree, which finds a
        // truncated or spliced archive at once.
        zip = zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (!zip) {
            ::close(fd);
            zip_error_t e;
            zip_error_init_with_code(&e, code);
            openError = "not a readable zip archive: " + ZipReason(&e);
            zip_error_fini(&e);
        }
        return zip;
    }

    // The entry name for a path under the archive root, or nothing when the path is elsewhere.
    std::optional<std::string> EntryOf(const std::string& path) const {
        if (!archive || path.size() <= root->size() + 1 || path.compare(0, root->size(), *root) != 0 ||
            path[root->size()] != '/')
            return std::nullopt;
        return path.substr(root->size() + 1);
    }
};

State& S() {
    static State s;
    return s;
}

const std::string kNoEntry = std::strerror(ENOENT);  // a missing entry reads as a missing file

// Entries that are not plain files: folders ("name/") and links stored with their Unix mode.
std::optional<std::string> EntryKind(zip_t* z, const std::string& entry, zip_int64_t& index) {
    index = zip_name_locate(z, entry.c_str(), 0);
    if (index < 0) {
        if (zip_name_locate(z, (entry + "/").c_str(), 0) >= 0) return "a folder in the archive, not a file";
        return kNoEntry;
    }
    if (!entry.empty() && entry.back() == '/') return "a folder in the archive, not a file";
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, static_cast<zip_uint64_t>(index), 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        const mode_t mode = static_cast<mode_t>(attributes >> 16);
        if (S_ISDIR(mode)) return "a folder in the archive, not a file";
        if (mode != 0 && !S_ISREG(mode)) return "a link or special file in the archive, not a file";
    }
    return std::nullopt;
}

// Why the entry can't be read as a file, or nothing when it can; `index` is then its index.
std::optional<std::string> Look(State& s, const std::string& entry, zip_int64_t& index) {
    zip_t* z = s.Open();
    if (!z) return "the archive " + *s.root + " is " + s.openError;
    return EntryKind(z, entry, index);
}

FileBytes ReadEntry(State& s, const std::string& path, const std::string& entry, const FileLimit& limit) {
    zip_int64_t index = -1;
    if (auto why = Look(s, entry, index)) return Refusal(path, *why, *why == kNoEntry);
    zip_t* z = s.zip;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return Refusal(path, "damaged in the archive: " + ZipReason(zip_get_error(z)));
    if (st.size > limit.maxBytes) return Refusal(path, TooBigReason(limit));
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(index), 0);
    if (!f) return Refusal(path, "damaged in the archive: " + ZipReason(zip_get_error(z)));
    std::string bytes(static_cast<std::size_t>(st.size), '\0');
    std::size_t have = 0;
    bool failed = false;
    // Read past the declared end once: libzip checks the entry's checksum when it reaches it.
    for (;;) {
        char spare[1];
        char* at = have < bytes.size() ? bytes.data() + have : spare;
        const std::size_t room = have < bytes.size() ? bytes.size() - have : sizeof spare;
        const zip_int64_t n = zip_fread(f, at, room);
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0) break;
        if (at == spare) {
            failed = true;  // longer than its directory entry says
            break;
        }
        have += static_cast<std::size_t>(n);
    }
    if (failed || have != bytes.size()) {
        FileBytes out = Refusal(path, "damaged in the archive: " + ZipReason(zip_file_get_error(f)));
        zip_fclose(f);
        return out;
    }
    zip_fclose(f);
    FileBytes out;
    out.bytes = std::move(bytes);
    return out;
}

}  // namespace

const std::string& Assets::root() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.Choose();
    return *s.root;
}

bool Assets::isArchive() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.Choose();
    return s.archive;
}

std::string Assets::Path(std::string_view relative) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.Choose();
    return (fs::path(*s.root) / fs::path(relative)).string();
}

FileBytes Assets::Read(const std::string& path, const FileLimit& limit) {
    State& s = S();
    std::unique_lock lock(s.mutex);
    s.Choose();
    if (auto entry = s.EntryOf(path)) return ReadEntry(s, path, *entry, limit);
    lock.unlock();
    return ReadFile(path, limit);
}

std::string Assets::Probe(const std::string& path) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.Choose();
    if (auto entry = s.EntryOf(path)) {
        zip_int64_t index = -1;
        return Look(s, *entry, index).value_or("");
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return ReadFile(path, FileLimit{"a file", 0}).reason;  // words it as a read would
    return {};
}

std::string Assets::Check() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.Choose();
    const std::string& root = *s.root;
    const std::string what = "Assets: " + root + " ";
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0) return what + "does not exist (" + std::strerror(errno) + "); set COURIER_ASSETS to the assets folder or a zip archive of it";
    if (s.archive) {
        if (!S_ISREG(st.st_mode)) return what + "is neither a folder nor a regular file";
        if (!s.Open()) return what + "is " + s.openError;
    }
    // Present in any form: a marker that is there but unreadable is that file's problem, named
    // when it is read, and the game goes on without it.
    for (const std::string marker : kMarkers) {
        const bool found = s.archive ? zip_name_locate(s.zip, marker.c_str(), 0) >= 0 ||
                                           zip_name_locate(s.zip, (marker + "/").c_str(), 0) >= 0
                                     : ::lstat((root + "/" + marker).c_str(), &st) == 0;
        if (!found) return what + "holds no game data (no " + marker + ")";
    }
    return {};
}

void Assets::SetRoot(const std::string& root) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.Close();
    s.root.reset();
    if (!root.empty()) {
        s.root = root;
        struct stat st {};
        s.archive = ::stat(root.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }
}

}  // namespace engine
