#pragma once

#include "dirs/environment.hpp"

#include <filesystem>
#include <optional>

namespace quorvel::dirs {

// The per-user directories, after the XDG base-directory conventions: an `XDG_...` variable
// counts only when it holds an absolute path, while `HOME` counts whenever it is set and not
// empty (relative or not). None of these fails; a directory that cannot be found is none.

// `HOME`, else the home directory of the process's real user in the user database.
std::optional<std::filesystem::path> home_dir(const Environment& env);

// `XDG_CONFIG_HOME`, else the home directory joined with ".config".
std::optional<std::filesystem::path> config_dir(const Environment& env);

// `XDG_CACHE_HOME`, else the home directory joined with ".cache".
std::optional<std::filesystem::path> cache_dir(const Environment& env);

// `XDG_RUNTIME_DIR`; there is no fallback.
std::optional<std::filesystem::path> runtime_dir(const Environment& env);

// The home directory recorded for the process's real user in the system's user database; none
// when the lookup fails or records no directory.
std::optional<std::filesystem::path> user_database_home();

} // namespace quorvel::dirs
