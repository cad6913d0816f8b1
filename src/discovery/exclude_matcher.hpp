#pragma once

#include "discovery/gitignore.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace quorvel::discovery {

// A run's exclude patterns, compiled as gitignore lines and tied to a root directory.
class ExcludePatterns {
public:
  ExcludePatterns(std::string root, std::string working_dir, IgnoreRules rules)
      : root_(std::move(root)), working_dir_(std::move(working_dir)), rules_(std::move(rules)) {}

  // The path as the patterns see it: parts joined by single "/", a leading "./" dropped, and
  // the root and its "/" dropped when the path lies under the root. A path elsewhere keeps its
  // parts ("/other/x.tex" keeps an empty first part), so only unanchored patterns can match it.
  // With a working directory, a relative path is first taken relative to it.
  std::string relative_to_root(std::string_view path) const;

  // The last matching pattern's decision for a path already made relative, tested alone.
  IgnoreMatch match_relative(std::string_view relative_path, bool is_dir) const {
    return rules_.match(relative_path, is_dir);
  }

  // The decision for a file named on the command line: the file itself, then its parent
  // directories nearest first; the first of them that some pattern matches decides.
  IgnoreMatch match_file_or_parents(std::string_view path) const;

  const std::string& root() const { return root_; }
  bool empty() const { return rules_.empty(); }

private:
  std::string root_;        // normalised, without a trailing "/"
  std::string working_dir_; // absolute and normalised, or empty
  IgnoreRules rules_;
};

// The exclude patterns of a run (none when the run has no patterns) with the subcommand's
// `--force-exclude` flag, which makes files named on the command line subject to them too.
struct ExcludeMatcher {
  std::optional<ExcludePatterns> patterns;
  bool force_exclude = false;
};

// A pattern that the matcher refuses: the pattern as written and the reason.
struct ExcludePatternError {
  std::string pattern;
  std::string message;
};

// "invalid exclude pattern `{}`: {}"
std::string exclude_pattern_error_text(const ExcludePatternError& error);

// Compiles the patterns (as gitignore lines, in order) against the root; one leading "./" of
// the root is dropped. No patterns: a matcher without patterns. The first refused pattern is
// the error. `working_dir`, when given, must be the absolute directory that relative paths
// are relative to: relative candidate paths and a relative root are then resolved against it,
// so that anchored patterns mean the same whichever directory the program runs in.
tl::expected<ExcludeMatcher, ExcludePatternError>
build_exclude_matcher(const std::filesystem::path& root, const std::vector<std::string>& patterns,
                      const std::filesystem::path& working_dir = {});

// The walk's filter: whether to keep an entry found below a walked input (and, for a
// directory, to descend into it). The entry is tested alone, as a directory only when its own
// type is a directory (a symbolic link is not); it is dropped when the last matching pattern
// ignores it.
bool exclude_filter(const ExcludeMatcher& matcher, std::string_view entry_path, bool entry_is_dir);

} // namespace quorvel::discovery
