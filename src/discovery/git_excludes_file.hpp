#pragma once

#include "dirs/environment.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::discovery {

// The value of `core.excludesFile` in the text of a git configuration file, when the file sets
// it (the last setting wins); quoting and escapes are undone, comments dropped.
std::optional<std::string> git_config_excludes_file(std::string_view config_text);

// The user's global git excludes file: `core.excludesFile` from the user's git configuration
// (the file named by GIT_CONFIG_GLOBAL, else `git/config` under the configuration directory
// and then ~/.gitconfig, the later one winning), with a leading "~/" meaning the home
// directory; else `git/ignore` under the configuration directory. None without a home or
// configuration directory. Nothing is checked for existence.
std::optional<std::filesystem::path> global_git_excludes_file(const dirs::Environment& env);

} // namespace quorvel::discovery
