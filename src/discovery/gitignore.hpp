#pragma once

#include "discovery/glob.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace quorvel::discovery {

// What a set of ignore rules says about a path: nothing, ignore it, or take it back in.
enum class IgnoreMatch : std::uint8_t { None, Ignore, Whitelist };

// The rules of one gitignore-style file (or list of patterns), matched against paths relative
// to the directory the rules belong to. Line syntax as in git: "#" starts a comment, "\#" and
// "\!" are literal, unescaped trailing spaces are dropped, "!" re-includes, a trailing "/"
// matches directories only, a pattern with a "/" at its start or middle is anchored to the
// rules' directory, one without matches a name at any depth; the last matching rule decides.
class IgnoreRules {
public:
  // Adds one line; blank lines and comments add nothing. A pattern that can never match is
  // refused with the reason and adds nothing.
  tl::expected<void, std::string> add_line(std::string_view line);

  // Adds every line of an ignore file (a UTF-8 byte-order mark and CR LF line ends allowed).
  // Lines whose pattern is refused are skipped, as git skips them: they could never match.
  void add_file_text(std::string_view text);

  // The decision for a path relative to the rules' directory ("a/b.tex", parts separated by
  // single "/"), tested alone: the caller tests parent directories itself.
  IgnoreMatch match(std::string_view relative_path, bool is_dir) const;

  bool empty() const { return rules_.empty(); }

private:
  struct Rule {
    Glob glob;
    bool negated;
    bool dir_only;
  };
  std::vector<Rule> rules_;
};

} // namespace quorvel::discovery
