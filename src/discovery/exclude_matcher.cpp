/*
 * Decides whether paths are excluded by gitignore-style patterns. `build_exclude_matcher` compiles
 * the patterns and normalises the root once; later, `relative_to_root` brings each path into the
 * same form, because the root is removed by plain text comparison. Walked entries go through
 * `exclude_filter` and are tested alone, while `match_file_or_parents` also climbs through the
 * parent directories.
 */
#include "discovery/exclude_matcher.hpp"

#include "discovery/path_components.hpp"

#include <fmt/format.h>

namespace quorvel::discovery {

namespace {

// The path's parts joined by single "/" ("/" in front for an absolute path), without "."
// parts; with `resolve_parents`, ".." also removes the part before it.
std::string normalise(std::string_view path, bool resolve_parents) {
  std::vector<std::string_view> parts;
  bool absolute = false;
  ComponentCursor cursor(path);
  while (const auto part = cursor.next()) {
    switch (part->kind) {
    case ComponentKind::Root:
      absolute = true;
      break;
    case ComponentKind::Current:
      break;
    case ComponentKind::Parent:
      // A ".." that could not be resolved stays, and the next one must not cancel it: `a/../../b`
      // becomes `../b`, and `../../b` keeps both.
      if (resolve_parents && !parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!(resolve_parents && absolute)) { // "/.." is "/"
        parts.push_back(part->text);
      }
      break;
    case ComponentKind::Normal:
      parts.push_back(part->text);
      break;
    }
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

} // namespace

std::string ExcludePatterns::relative_to_root(std::string_view path) const {
  std::string normal;
  if (!working_dir_.empty() && !path.starts_with('/')) {
    normal = normalise(working_dir_ + "/" + std::string(path), true);
  } else {
    normal = normalise(path, !working_dir_.empty());
  }
  if (root_.empty()) return normal;
  // The root "/" already ends in the separator that the general test below expects after the root,
  // so "/a" would fail there.
  if (root_ == "/") return normal.starts_with('/') ? normal.substr(1) : normal;
  if (normal == root_) return {};
  // The "/" after the root must be checked too: with root "/w/doc", the path "/w/docs/a.tex"
  // starts with the same text but lies outside.
  if (normal.size() > root_.size() && normal.starts_with(root_) && normal[root_.size()] == '/') {
    return normal.substr(root_.size() + 1);
  }
  return normal;
}

IgnoreMatch ExcludePatterns::match_file_or_parents(std::string_view path) const {
  std::string relative = relative_to_root(path);
  if (const IgnoreMatch m = rules_.match(relative, false); m != IgnoreMatch::None) return m;
  for (;;) {
    const std::size_t slash = relative.rfind('/');
    // For "src/a/b.tex" the loop tests "src/a" and then "src", both as directories. A slash at
    // position 0 means that only the file system root is left above, so "/other" is the last one
    // tested for "/other/x.tex".
    if (slash == std::string::npos || slash == 0) return IgnoreMatch::None;
    relative.resize(slash);
    if (const IgnoreMatch m = rules_.match(relative, true); m != IgnoreMatch::None) return m;
  }
}

std::string exclude_pattern_error_text(const ExcludePatternError& error) {
  return fmt::format("invalid exclude pattern `{}`: {}", error.pattern, error.message);
}

tl::expected<ExcludeMatcher, ExcludePatternError>
build_exclude_matcher(const std::filesystem::path& root, const std::vector<std::string>& patterns,
                      const std::filesystem::path& working_dir) {
  ExcludeMatcher matcher;
  if (patterns.empty()) return matcher;
  IgnoreRules rules;
  for (const std::string& pattern : patterns) {
    if (auto added = rules.add_line(pattern); !added) {
      return tl::unexpected(ExcludePatternError{pattern, std::move(added.error())});
    }
  }
  // Without an absolute working directory nothing is resolved, and the empty `work` tells
  // `relative_to_root` to leave ".." parts in place too.
  const bool resolve = working_dir.is_absolute();
  const std::string work = resolve ? normalise(working_dir.native(), true) : std::string();
  std::string_view root_text = root.native();
  if (root_text.starts_with("./")) root_text.remove_prefix(2);
  // With the working directory "/w", the root "./docs" becomes "/w/docs"; the candidate
  // "docs/a.tex" then becomes "/w/docs/a.tex" and is matched as "a.tex".
  std::string root_path = resolve && !root_text.starts_with('/')
                              ? normalise(work + "/" + std::string(root_text), true)
                              : normalise(root_text, resolve);
  matcher.patterns.emplace(std::move(root_path), work, std::move(rules));
  return matcher;
}

bool exclude_filter(const ExcludeMatcher& matcher, std::string_view entry_path, bool entry_is_dir) {
  if (!matcher.patterns || matcher.patterns->empty()) return true;
  const std::string relative = matcher.patterns->relative_to_root(entry_path);
  // Both no match and a negated pattern keep the entry.
  return matcher.patterns->match_relative(relative, entry_is_dir) != IgnoreMatch::Ignore;
}

} // namespace quorvel::discovery
