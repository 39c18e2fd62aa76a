// Writing a whole file with every error seen: a full disk or a failed close is a failed write.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to `path` (created or truncated). Returns "" on success, else the reason
// ("No space left on device"), so that the caller can word its own line.
std::string WriteFile(const std::string& path, std::string_view bytes);

}  // namespace engine
