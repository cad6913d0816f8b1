/*
 * Turns the command line's choice, a start directory and the environment into one checked
 * configuration and a record of its source. `load` asks the sources in turn and returns at the
 * first that applies; a file from any of them goes through `read_config_file`, which reads,
 * decodes and then checks it. The project search keeps two outcomes apart: an empty optional means
 * nothing was found and lets `load` go on, while a ConfigError stops it at once.
 */
#include "config/load.hpp"

#include "config/checks.hpp"
#include "config/error_position.hpp"
#include "config/toml_decode.hpp"
#include "dirs/user_dirs.hpp"
#include "io/read_text.hpp"

#include <algorithm>
#include <system_error>

namespace quorvel::config {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectFileName = "quorvel.toml";

// A configuration file is a few lines; anything this large is not one.
constexpr std::size_t kMaxConfigBytes = std::size_t{4} << 20;

// Whether the path names a regular file, symbolic links followed; an entry that cannot be
// examined does not.
bool names_regular_file(const fs::path& path) {
  // The error_code overload does not throw: a missing entry or a denied lookup gives false, and
  // the searches move on.
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// Whether the path names an entry the system can reach, symbolic links followed.
bool reachable(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

LoadedConfig loaded(Config config, ConfigSource::Kind kind, std::optional<fs::path> path) {
  return LoadedConfig{std::move(config), ConfigSource{kind, std::move(path)}};
}

tl::expected<LoadedConfig, ConfigError> read_as(const fs::path& path, ConfigSource::Kind kind) {
  return read_config_file(path).map(
      [&](Config config) { return loaded(std::move(config), kind, path); });
}

} // namespace

tl::expected<Config, ConfigError> read_config_file(const fs::path& path) {
  const io::ReadText read = io::read_own_file(path.native(), kMaxConfigBytes);
  if (!read.text) return tl::unexpected(ConfigError{ConfigError::Read{path, read.error}});
  const std::string& text = *read.text;
  auto decoded = decode_config(text);
  if (!decoded) {
    // The decoder knows only a byte offset, so the line and column are worked out here, while the
    // text is still at hand.
    const LineColumn at = line_column_at(text, decoded.error().offset);
    return tl::unexpected(ConfigError{
        ConfigError::Parse{path, at.line, at.column, std::move(decoded.error().message)}});
  }
  if (auto checked = check_config(*decoded, path); !checked)
    return tl::unexpected(std::move(checked.error()));
  return std::move(*decoded);
}

tl::expected<std::optional<ProjectConfig>, ConfigError>
find_project_config(const fs::path& start_dir) {
  std::error_code error;
  // The upward walk needs an absolute path without symbolic links or "..": from a relative "a",
  // parent_path() gives "" and the walk would end without seeing the real parents. A start
  // directory that does not exist becomes a read error.
  fs::path dir = fs::canonical(start_dir, error);
  if (error) return tl::unexpected(ConfigError{ConfigError::Read{start_dir, error.message()}});
  while (true) {
    fs::path candidate = dir / kProjectFileName;
    // A directory called `quorvel.toml` is passed over, but a regular file that fails to read,
    // decode or check ends the search with its error.
    if (names_regular_file(candidate)) {
      return read_config_file(candidate).map([&](Config config) {
        return std::optional<ProjectConfig>(ProjectConfig{std::move(config), candidate});
      });
    }
    // The directory that holds ".git" is the top of the repository: search no higher.
    if (reachable(dir / ".git")) return std::nullopt;
    fs::path parent = dir.parent_path();
    // The root directory is its own parent, which ends the loop when no ".git" turns up.
    if (parent == dir) return std::nullopt;
    dir = std::move(parent);
  }
}

// With XDG_CONFIG_HOME=/x and HOME=/h the list is /x, then /h/.config; config_dir() answers /x
// again and adds nothing.
std::vector<fs::path> global_config_candidates(const dirs::Environment& env) {
  std::vector<fs::path> candidates;
  if (const auto xdg = env.absolute_path("XDG_CONFIG_HOME")) candidates.emplace_back(*xdg);
  if (auto home = dirs::home_dir(env)) candidates.push_back(*home / ".config");
  // Without XDG_CONFIG_HOME the configuration directory is `~/.config` again: looked at once.
  if (auto config = dirs::config_dir(env);
      config && std::find(candidates.begin(), candidates.end(), *config) == candidates.end()) {
    candidates.push_back(std::move(*config));
  }
  return candidates;
}

std::optional<fs::path> global_config_path(std::span<const fs::path> candidates) {
  for (const fs::path& dir : candidates) {
    fs::path path = dir / "quorvel" / "config.toml";
    // Only the file type is tested here. If the chosen file then fails to read, `load` returns
    // that error and does not try the next directory.
    if (names_regular_file(path)) return path;
  }
  return std::nullopt;
}

tl::expected<LoadedConfig, ConfigError> load(const SourceChoice& choice, const fs::path& start_dir,
                                             const dirs::Environment& env) {
  using Kind = ConfigSource::Kind;
  const std::optional<std::string_view> variable = env.non_empty("QUORVEL_CONFIG");
  if (choice.no_config) return loaded(Config{}, Kind::Default, std::nullopt);
  if (choice.explicit_path) return read_as(*choice.explicit_path, Kind::Explicit);

  auto project = find_project_config(start_dir);
  // The outer result carries failure and the inner optional absence; only absence reaches the
  // sources below.
  if (!project) return tl::unexpected(std::move(project.error()));
  if (*project) return loaded(std::move((*project)->config), Kind::Project, (*project)->path);

  if (variable) return read_as(fs::path(*variable), Kind::Environment);
  const std::vector<fs::path> candidates = global_config_candidates(env);
  if (const auto global = global_config_path(candidates)) return read_as(*global, Kind::Global);
  return loaded(Config{}, Kind::Default, std::nullopt);
}

} // namespace quorvel::config
