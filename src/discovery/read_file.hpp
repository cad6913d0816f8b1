#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <tl/expected.hpp>

namespace quorvel::discovery {

// The whole content of a small file such as an ignore file. None when there is no such file
// (it does not exist, a parent is not a directory, or it is a directory); the system's error
// text when it exists but cannot be read. `dir_fd` names the directory a relative `path` is
// taken from (AT_FDCWD for the current directory).
using ReadResult = tl::expected<std::optional<std::string>, std::string>;
ReadResult read_file_if_present(const std::filesystem::path& path);
ReadResult read_file_if_present_at(int dir_fd, const char* path);

} // namespace quorvel::discovery
