// Writing a whole file with every error seen: a full disk or a failed close is a failed write.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to `path` (created or truncated). Returns "" on success, else the reason
// ("No space left on device"), so that the caller can word its own line.
std::string WriteFile(const std::string& path, std::string_view bytes);

// The same, written under a temporary name beside `path` and renamed over it, so a crash or a
// failed write never leaves a half-written file: `path` holds the old bytes or the new ones.
std::string ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace engine
