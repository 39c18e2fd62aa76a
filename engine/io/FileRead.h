// The one bounded way the game reads a whole file: regular files only, never past a size limit.
#pragma once

#include "engine/io/FileLimits.h"

#include <string>

namespace engine {

// The bytes of a file, or why it was refused: one line naming the file, of the form
// "cannot read PATH (reason)", for the caller to prefix with what it is and log.
struct FileBytes {
    std::string bytes;
    std::string error;    // the whole line; empty when the file was read
    std::string reason;   // just the words in the parentheses, for callers that word their own line
    bool missing = false; // nothing at all is at the path (or in the archive under that name)
    explicit operator bool() const { return error.empty(); }
};

// Whether a symbolic link at the path itself is followed. The save folder's files are not (as
// prefs.sqlite3 is not): a link there could make the game read or clobber a file elsewhere.
enum class Links { Follow, Refuse };

// Reads the whole file at `path` if it is a regular file of at most limit.maxBytes. FIFOs,
// devices, sockets and folders are refused without blocking (the file is opened non-blocking and
// checked with fstat before a byte is read); so is a file that grows past the limit while read.
FileBytes ReadFile(const std::string& path, const FileLimit& limit, Links links = Links::Follow);

// A refusal of `path` for `why`, worded as every reader of the layer words it (the file read and
// the archive alike, so a missing entry reads exactly as a missing file).
FileBytes Refusal(const std::string& path, std::string why, bool missing = false);

// "8 MB", "512 KB", "100 bytes": a limit as a refusal words it.
std::string DescribeBytes(std::uint64_t bytes);
// "larger than the 4 MB a data file may hold".
std::string TooBigReason(const FileLimit& limit);

}  // namespace engine
