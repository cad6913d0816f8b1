#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::commands {

// `debug echo-args`: writes the arguments verbatim to the file, each followed by a line feed
// (no argument: an empty file), replacing the file only once the whole content is written; the
// temporary file beside it is never one that existed before.
// Returns 0, or 2 after reporting a failed write.
int run_echo_args(const std::filesystem::path& out, const std::vector<std::string>& args);

} // namespace quorvel::commands
