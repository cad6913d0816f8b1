#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::io {

// Writes a file the program makes itself (the starter configuration, a debug record) without
// ever leaving it half-written: the content goes to a temporary file beside the target
// (`TemporaryFile`: exclusive create, short random name, removed on interrupt), which is synced
// and renamed over the target; then the directory is synced. On any failure the temporary file
// is removed and the target is left as it was (or absent).
//
// An existing target keeps its permission bits (and its owner where the process may keep it); a
// new one is created with 0666 less the umask, as a plain create would. A symbolic link is
// followed: the file it leads to is replaced and the link stays a link. Users' sources are
// rewritten with `rewrite_file`, which guards them more closely.
//
// Returns the operating system's error text, or nothing on success.
std::optional<std::string> write_atomically(const std::filesystem::path& target,
                                            std::string_view content);

} // namespace quorvel::io
