#pragma once

#include <filesystem>
#include <string>

namespace quorvel::io {

// A path for messages: its bytes, with every byte that is not part of well-formed UTF-8 shown
// as U+FFFD, and control characters escaped (`\n`, `\r`, `\t`, `\x1B`, `\u{85}`), so that a
// path can never break a message line or send a terminal its own commands.
std::string display_path(const std::filesystem::path& path);

// A path as written, for messages that show it so: its bytes unchanged, control characters
// escaped as above.
std::string written_path(const std::filesystem::path& path);

} // namespace quorvel::io
