#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::io {

// Replaces a file's whole content without ever leaving it half-written: the content goes to a
// temporary file beside the target, named "{file name}.{process id}.tmp", which is flushed to
// disk and then renamed over the target. On any failure the temporary file is removed and the
// target is left as it was (or absent).
//
// An existing target keeps its permission bits (and its owner where the process may keep it); a
// new one is created with 0666 less the umask, as a plain create would. A symbolic link is
// followed: the file it leads to is replaced and the link stays a link.
//
// Returns the operating system's error text, or nothing on success.
std::optional<std::string> write_atomically(const std::filesystem::path& target,
                                            std::string_view content);

} // namespace quorvel::io
