#pragma once

#include "config/config.hpp"
#include "config/error.hpp"
#include "dirs/environment.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <tl/expected.hpp>
#include <vector>

namespace quorvel::config {

// Where the configuration of a run came from, with the path of the file that was read.
struct ConfigSource {
  enum class Kind : std::uint8_t {
    Explicit = 0,    // `--config PATH`: the path as given
    Project = 1,     // `quorvel.toml` found upward: the canonical directory joined with the name
    Environment = 2, // `QUORVEL_CONFIG`: the variable's value as given
    Global = 3,      // the candidate directory joined with "quorvel" and "config.toml"
    Default = 4,     // no file: no path
  };
  Kind kind = Kind::Default;
  std::optional<std::filesystem::path> path;
  friend bool operator==(const ConfigSource&, const ConfigSource&) = default;
};

// The configuration of a run and where it came from.
struct LoadedConfig {
  Config config;
  ConfigSource source;
};

// What the command line says about the configuration file: `--no-config`, or `--config PATH`.
struct SourceChoice {
  std::optional<std::filesystem::path> explicit_path;
  bool no_config = false;
};

// A project file found by the upward search.
struct ProjectConfig {
  Config config;
  std::filesystem::path path;
};

// Decides which single file configures a run and reads it. The strongest candidate wins and is
// never merged with, or replaced by, a weaker one, also when it fails:
// `--no-config` (no file), then `--config`, then `quorvel.toml` searched upward from
// `start_dir`, then the file named by `QUORVEL_CONFIG`, then the global
// `quorvel/config.toml`, then no file. Relative paths are opened from the process's working
// directory.
tl::expected<LoadedConfig, ConfigError> load(const SourceChoice& choice,
                                             const std::filesystem::path& start_dir,
                                             const dirs::Environment& env);

// Searches `quorvel.toml` from the start directory (canonicalised) upward. The search ends in
// the first directory that holds a ".git" entry, after looking in it, or after the root.
tl::expected<std::optional<ProjectConfig>, ConfigError>
find_project_config(const std::filesystem::path& start_dir);

// Reads, decodes and checks one configuration file.
tl::expected<Config, ConfigError> read_config_file(const std::filesystem::path& path);

// The directories that may hold the global `quorvel/config.toml`, in order: `XDG_CONFIG_HOME`
// (when absolute), the home directory's ".config", and the user configuration directory; a
// directory named twice is listed once.
std::vector<std::filesystem::path> global_config_candidates(const dirs::Environment& env);

// The first candidate directory's `quorvel/config.toml` that is a regular file.
std::optional<std::filesystem::path>
global_config_path(std::span<const std::filesystem::path> candidates);

} // namespace quorvel::config
