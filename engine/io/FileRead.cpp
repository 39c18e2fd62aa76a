// Bounded whole-file reads over POSIX descriptors.
#include "engine/io/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Reads a whole regular file into memory under a byte limit, or says why it would not. ReadFile
// checks the path, opens it, checks the descriptor again and then reads in a loop; each failure
// becomes a FileBytes built by Refusal, so the wording stays uniform. Nothing is shared between
// calls, and a refusal carries no partial bytes.
constexpr const char* kNoLinks = "a symbolic link, which is not followed here";

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a file";
}

FileBytes NotRegular(const std::string& path, mode_t mode) {
    return Refusal(path, std::string(KindOf(mode)) + ", not a regular file");
}

FileBytes TooBig(const std::string& path, const FileLimit& limit) { return Refusal(path, TooBigReason(limit)); }

}  // namespace

std::string TooBigReason(const FileLimit& limit) {
    return "larger than the " + DescribeBytes(limit.maxBytes) + " " + limit.kind + " may hold";
}

// Picks the largest unit that divides the count exactly, so no rounding occurs: 4194304 gives "4
// MB", 1572864 gives "1536 KB" and 1500 gives "1500 bytes".
std::string DescribeBytes(std::uint64_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

FileBytes ReadFile(const std::string& path, const FileLimit& limit, Links links) {
    // Look before opening: opening some devices has effects of its own.
    struct stat st {};
    if ((links == Links::Follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        // Saved at once, as building the strings below may change errno.
        const int e = errno;
        return Refusal(path, std::strerror(e), e == ENOENT);
    }
    if (links == Links::Refuse && S_ISLNK(st.st_mode)) return Refusal(path, kNoLinks);
    if (!S_ISREG(st.st_mode)) return NotRegular(path, st.st_mode);
    // Non-blocking, so that a FIFO swapped in since the look cannot hold the open; fstat then
    // checks what was really opened.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // A link put at the path after the lstat makes open fail with ELOOP, which is then worded as
    // kNoLinks.
    if (links == Links::Refuse) flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        const int e = errno;
        return Refusal(path, e == ELOOP && links == Links::Refuse ? kNoLinks : std::strerror(e), e == ENOENT);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) return Refusal(path, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return NotRegular(path, st.st_mode);
    if (static_cast<std::uint64_t>(st.st_size) > limit.maxBytes) return TooBig(path, limit);
    // Read to the end, but never more than one byte past the limit: the file may grow meanwhile.
    std::string text;
    // The extra byte lets an unchanged file end without growing the buffer: 100 bytes go into 101,
    // and the next read asks for 1 and gets 0.
    text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t have = 0;
    for (;;) {
        // A full buffer must grow first, since a read of zero bytes returns 0 and would pass for
        // the end of the file.
        if (have == text.size()) {
            if (have > limit.maxBytes) return TooBig(path, limit);
            // Here have is at most maxBytes, so the new size is always larger than have, even when
            // capped. A full 101-byte buffer grows to 4298 if the limit allows.
            text.resize(std::min<std::uint64_t>(limit.maxBytes + 1, have * 2 + 4096));
        }
        const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Refusal(path, std::strerror(errno));
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > limit.maxBytes) return TooBig(path, limit);
    text.resize(have);
    FileBytes out;
    out.bytes = std::move(text);
    return out;
}

FileBytes Refusal(const std::string& path, std::string why, bool missing) {
    FileBytes out;
    // Uses why before the next line moves it away.
    out.error = "cannot read " + path + " (" + why + ")";
    out.reason = std::move(why);
    out.missing = missing;
    return out;
}

}  // namespace engine
