/*
 * Locates the user's global git excludes file by reading git's own configuration.
 * `global_git_excludes_file` lists the configuration files from weakest to strongest and passes
 * each text it can read to `git_config_excludes_file`, which scans line by line and leaves quotes
 * and escapes to `config_value`. The last setting found wins, within a file as well as across
 * files.
 */
#include "discovery/git_excludes_file.hpp"

#include "dirs/user_dirs.hpp"
#include "discovery/read_file.hpp"

#include <vector>

namespace quorvel::discovery {

namespace {

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool equals_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// A value as git reads it: double quotes group, `\` escapes, `;` or `#` outside quotes start a
// comment, and unquoted white space at the ends is dropped.
std::string config_value(std::string_view raw) {
  std::string out;
  bool quoted = false;
  std::size_t kept = 0; // length of `out` up to its last quoted or non-blank character
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '"') {
      quoted = !quoted;
      // A quote also protects the blanks before it, since they lie inside the value. For `a "b " ;
      // x`, `kept` reaches 4 at the closing quote, the blank after it is cut off again, and the
      // result is `a b ` with its quoted space.
      kept = out.size();
    } else if (c == '\\' && i + 1 < raw.size()) {
      const char e = raw[++i];
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'b' ? '\b' : e;
      kept = out.size();
    } else if (!quoted && (c == ';' || c == '#')) {
      break;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
      // Blanks are added without moving `kept`: they stay only if a later character or quote
      // follows. Those at the very start are dropped at once.
      if (!out.empty()) out += c;
    } else {
      out += c;
      kept = out.size();
    }
  }
  out.resize(kept);
  return out;
}

} // namespace

std::optional<std::string> git_config_excludes_file(std::string_view text) {
  std::optional<std::string> found;
  bool in_core = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    // The rest of the text is set before the line is examined, so that every `continue` below
    // still moves on.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.starts_with('[')) {
      const std::size_t close = line.find(']');
      if (close == std::string_view::npos) continue;
      // `[core]` only: a subsection (`[core "x"]`) is another section.
      in_core = equals_nocase(trim(line.substr(1, close - 1)), "core");
      // A key may follow its section header on the same line, as in `[core] excludesFile = x`, so
      // the remainder is read as a line of its own.
      line = trim(line.substr(close + 1));
    }
    if (!in_core || line.empty() || line[0] == '#' || line[0] == ';') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (!equals_nocase(trim(line.substr(0, eq)), "excludesfile")) continue;
    found = config_value(trim(line.substr(eq + 1)));
  }
  return found;
}

std::optional<std::filesystem::path> global_git_excludes_file(const dirs::Environment& env) {
  const auto home = dirs::home_dir(env);
  const auto config_dir = dirs::config_dir(env);
  std::vector<std::filesystem::path> configs;
  // GIT_CONFIG_GLOBAL replaces both usual files rather than adding to them; when it is empty it
  // counts as unset.
  if (const auto explicit_file = env.non_empty("GIT_CONFIG_GLOBAL")) {
    configs.emplace_back(*explicit_file);
  } else {
    if (config_dir) configs.push_back(*config_dir / "git" / "config");
    if (home) configs.push_back(*home / ".gitconfig");
  }
  std::optional<std::string> setting;
  for (const auto& config : configs) {
    const auto text = read_file_if_present(config);
    // Both levels of the result must hold a value before the text is used; a file without one is
    // skipped and does not stop the search.
    if (!text || !*text) continue;
    // A later file that does not mention the setting leaves the earlier value in place.
    if (auto value = git_config_excludes_file(**text)) setting = std::move(value);
  }
  if (setting && !setting->empty()) {
    if (setting->starts_with("~/")) {
      // Without a home directory "~/" has no meaning, and the result is none rather than the
      // default file.
      if (!home) return std::nullopt;
      return *home / setting->substr(2);
    }
    return std::filesystem::path(*setting);
  }
  if (!config_dir) return std::nullopt;
  return *config_dir / "git" / "ignore";
}

} // namespace quorvel::discovery
