#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::directives {

// Which tool a directive steers: `quorvel-format`, `quorvel-lint` (and the retired
// `quorvel-ignore` forms), or the bare `quorvel`, which steers both.
enum class DirectiveFamily : std::uint8_t { Format = 0, Lint = 1, Bare = 2 };

enum class DirectiveVerb : std::uint8_t { Skip = 0, Off = 1, On = 2, SkipFile = 3 };

// One directive comment, such as `% quorvel-lint skip dash-length`.
struct Directive {
  // The rule selector as written (one word); only the lint family reads one. Absent: all rules.
  std::optional<std::string> rules;
  // Written as `quorvel-ignore` or `quorvel-ignore-file`.
  bool retired = false;
  DirectiveFamily family = DirectiveFamily::Lint;
  DirectiveVerb verb = DirectiveVerb::Skip;

  friend bool operator==(const Directive&, const Directive&) = default;
};

// The family names and retired prefixes as they are written in a comment.
inline constexpr std::string_view kFormatName = "quorvel-format";
inline constexpr std::string_view kLintName = "quorvel-lint";
inline constexpr std::string_view kBareName = "quorvel";
inline constexpr std::string_view kIgnoreName = "quorvel-ignore";
inline constexpr std::string_view kIgnoreFileName = "quorvel-ignore-file";

// Reads a comment's text (with its `%`, any number of them) as a directive; nothing when the
// comment is not one. Also used on the comments of BibTeX sources.
std::optional<Directive> parse_comment(std::string_view comment);

// The first token of a text after trimming white space: the longest prefix without white space
// and without `:` (so a `:` ends a rule selector and starts a reason). Nothing when empty.
std::optional<std::string> rule_token(std::string_view text);

// The name that introduced a directive in its comment: its family name, or the retired prefix.
std::string_view directive_name(const Directive& directive);

} // namespace quorvel::directives
