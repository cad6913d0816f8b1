/*
 * Turns gitignore lines into an ordered list of compiled rules and matches paths against it.
 * `add_line` strips the markers "!" and "/" into flags before it compiles the glob, and `match`
 * reads the list backwards, so the order in which lines are added decides which rule wins.
 */
#include "discovery/gitignore.hpp"

namespace quorvel::discovery {

namespace {

// Drops trailing spaces that no backslash escapes ("a\ " keeps its space).
std::string_view trim_trailing_spaces(std::string_view line) {
  std::size_t keep = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ') continue;
    // The escaped character is stepped over with its backslash, so `keep` covers it even when it
    // is a space.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    keep = i + 1;
  }
  return line.substr(0, keep);
}

} // namespace

tl::expected<void, std::string> IgnoreRules::add_line(std::string_view line) {
  if (line.empty() || line[0] == '#') return {};
  line = trim_trailing_spaces(line);
  const bool negated = !line.empty() && line[0] == '!';
  if (negated) line.remove_prefix(1);
  const bool dir_only = !line.empty() && line.back() == '/';
  // The final "/" has to go before the search for other slashes: `build/` stays unanchored, while
  // `/build` and `a/b` are anchored.
  if (dir_only) line.remove_suffix(1);
  if (line.empty()) return {};
  // A "/" at the start or in the middle ties the pattern to the rules' directory.
  const bool anchored = line.find('/') != std::string_view::npos;
  if (line[0] == '/') line.remove_prefix(1);
  auto glob = Glob::compile(line, anchored);
  if (!glob) return tl::unexpected(std::move(glob.error()));
  rules_.push_back({std::move(*glob), negated, dir_only});
  return {};
}

void IgnoreRules::add_file_text(std::string_view text) {
  // A byte order mark left in place would become part of the first pattern.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    (void)add_line(line);
  }
}

IgnoreMatch IgnoreRules::match(std::string_view relative_path, bool is_dir) const {
  // With `*.tex` followed by `!main.tex`, the path "main.tex" meets the negated rule first and is
  // whitelisted.
  for (auto rule = rules_.rbegin(); rule != rules_.rend(); ++rule) {
    if (rule->dir_only && !is_dir) continue;
    if (rule->glob.matches(relative_path)) {
      return rule->negated ? IgnoreMatch::Whitelist : IgnoreMatch::Ignore;
    }
  }
  return IgnoreMatch::None;
}

} // namespace quorvel::discovery
