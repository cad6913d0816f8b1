#pragma once

#include <filesystem>
#include <string>

namespace quorvel::io {

// A path for messages: its bytes, with every byte that is not part of well-formed UTF-8 shown
// as U+FFFD.
std::string display_path(const std::filesystem::path& path);

} // namespace quorvel::io
