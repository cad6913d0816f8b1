/*
 * Turns one command node into a small record by reading its tokens. Each reader first checks the
 * command's control word and returns nothing for a name it does not handle, then gathers brace
 * groups and the optional argument through one text collector that gives up on nested nodes. The
 * collected strings are locals, and the helpers that split, trim and cut them work on views into
 * them, so a string has to stay alive until its pieces are stored in the record. Trimming comes
 * before cutting to the size limit.
 */
#include "semantic/pkgmeta.hpp"

#include "semantic/optional_argument.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <vector>

namespace quorvel::semantic::pkgmeta {

namespace {

using syntax::SyntaxKind;

// What a command name decides: the kind to record, and with `expl` set, that date, version and
// description come from brace groups of their own instead of one release text.
struct ProvidesForm {
  ProvidesKind kind;
  bool expl;
};

std::optional<ProvidesForm> provides_form(std::string_view name) {
  if (name == "ProvidesPackage") return ProvidesForm{ProvidesKind::Package, false};
  if (name == "ProvidesClass") return ProvidesForm{ProvidesKind::Class, false};
  if (name == "ProvidesFile") return ProvidesForm{ProvidesKind::File, false};
  if (name == "ProvidesExplPackage") return ProvidesForm{ProvidesKind::Package, true};
  if (name == "ProvidesExplClass") return ProvidesForm{ProvidesKind::Class, true};
  if (name == "ProvidesExplFile") return ProvidesForm{ProvidesKind::File, true};
  return std::nullopt;
}

CompactString bounded_string(std::string_view text) {
  return CompactString(bounded(text));
}

// The words of a text, split at Unicode white space.
std::vector<std::string_view> words(std::string_view text) {
  // The words are views into `text`, which must outlive them. While `start` is npos the scan is
  // between words.
  std::vector<std::string_view> out;
  std::size_t start = std::string_view::npos;
  for (std::size_t pos = 0; pos < text.size();) {
    const unicode::Decoded d = unicode::decode_at(text, pos);
    if (unicode::is_white_space(d.code_point)) {
      if (start != std::string_view::npos) out.push_back(text.substr(start, pos - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = pos;
    }
    // Steps by whole characters, so a white space character of several bytes ends a word just
    // before its first byte.
    pos += d.length;
  }
  // A word that runs to the end of the text has no white space after it to close it in the loop.
  if (start != std::string_view::npos) out.push_back(text.substr(start));
  return out;
}

bool is_version(std::string_view word) {
  // Only the first two bytes count: `v1.2` and `V3beta` pass, while `v`, `version` and `1.2` do
  // not.
  return word.size() >= 2 && (word[0] == 'v' || word[0] == 'V') && word[1] >= '0' && word[1] <= '9';
}

// Borrows from the string. A temporary passed here lives to the end of the full expression, long
// enough for an enclosing trimmed_nonempty call but not for a stored view.
std::optional<std::string_view> view(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

// Whether a token is the star of `\DeclareOption*`; `stop` is set by anything else that counts.
bool is_star(const tree::SyntaxElement& element, bool skip_control_words, bool& stop) {
  if (const tree::SyntaxToken* token = element.as_token()) {
    const SyntaxKind kind = syntax::kind_of_token(*token);
    if (kind == SyntaxKind::COMMENT || kind == SyntaxKind::WHITESPACE) return false;
    // Among the command's children its own control word comes before the star and is passed over;
    // among the siblings a control word ends the search.
    if (skip_control_words && kind == SyntaxKind::CONTROL_WORD) return false;
    stop = true;
    return kind == SyntaxKind::WORD && token->text() == "*";
  }
  stop = true;
  return false;
}

bool is_starred(const tree::SyntaxNode& command) {
  bool stop = false;
  for (const tree::SyntaxElement& child : command.children_with_tokens()) {
    if (is_star(child, true, stop)) return true;
    if (stop) break;
  }
  // The first loop may have stopped at a group. Without this reset, white space before a star
  // among the siblings would end the second loop too early.
  stop = false;
  for (auto next = command.next_sibling_or_token(); next; next = next->next_sibling_or_token()) {
    if (is_star(*next, false, stop)) return true;
    if (stop) break;
  }
  return false;
}

// Collects the text of tokens as TeX reads it: a comment and the line break that ends it are
// dropped, and so are the spaces that open the next line (`\ProvidesPackage{%` NEWLINE
// `  scrbase%` NEWLINE `}` provides `scrbase`). A node or a parameter makes it absent.
class TexText {
public:
  // Takes one element; false when the text can no longer be plain.
  bool take(const tree::GreenElement& element) {
    if (element.is_node()) return false;
    const auto kind = syntax::from_raw(element.kind());
    switch (kind) {
    case SyntaxKind::HASH:
      return false;
    case SyntaxKind::COMMENT:
      after_comment_ = true;
      return true;
    case SyntaxKind::NEWLINE:
      // Only a line break right after a comment is dropped; other line breaks fall through and are
      // kept as text.
      if (after_comment_) {
        after_comment_ = false;
        line_start_ = true;
        return true;
      }
      break;
    case SyntaxKind::WHITESPACE:
      // The flag stays set, so further white space is dropped until a token is kept.
      if (line_start_) return true;
      break;
    default:
      break;
    }
    // A kept token ends both states, so later spaces on the line survive: `a%`, a line break and `
    // b c` give `ab c`.
    after_comment_ = false;
    line_start_ = false;
    text_.append(element.as_token()->text());
    return true;
  }
  std::string take_text() { return std::move(text_); }

private:
  std::string text_;
  bool after_comment_ = false;
  bool line_start_ = false;
};

// The n-th brace group's text as TeX reads it; nothing when there is no plain group.
std::optional<std::string> group_text(const tree::SyntaxNode& command, std::uint32_t n) {
  // `n` counts from zero. An empty group gives an empty string, which differs from the absent
  // result for a missing group.
  const std::optional<tree::SyntaxNode> group = syntax::nth_group(command, n);
  if (!group) return std::nullopt;
  TexText text;
  for (const tree::GreenElement* child : group->green().children()) {
    const auto kind = syntax::from_raw(child->kind());
    // These are the group's own delimiters; a nested group is a node, and take() refuses it.
    if (child->is_token() && (kind == SyntaxKind::L_BRACE || kind == SyntaxKind::R_BRACE)) continue;
    if (!text.take(*child)) return std::nullopt;
  }
  return text.take_text();
}

// The optional argument's text as TeX reads it (see optional_text, which keeps comments).
std::optional<std::string> release_text(const tree::SyntaxNode& command) {
  const auto argument = optional_argument(command);
  if (!argument) return std::nullopt;
  TexText text;
  for (const tree::SyntaxElement& element : *argument) {
    if (element.is_token()) {
      const SyntaxKind kind = syntax::kind_of(element);
      if (kind == SyntaxKind::L_BRACKET || kind == SyntaxKind::R_BRACKET) continue;
      if (!text.take(element.token().green())) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return text.take_text();
}

} // namespace

std::string_view bounded(std::string_view text) {
  if (text.size() <= kMaxText) return text;
  std::size_t end = kMaxText;
  // If a three-byte character starts at byte 511, then 512 is inside it and the cut moves back to
  // 511.
  while (end > 0 && !unicode::is_char_boundary(text, end))
    --end;
  return text.substr(0, end);
}

std::optional<CompactString> trimmed_nonempty(const std::optional<std::string_view>& text) {
  if (!text) return std::nullopt;
  // Trimmed before the cut, so leading blanks do not use up the byte limit.
  const std::string_view trimmed = unicode::trim_white_space(*text);
  if (trimmed.empty()) return std::nullopt;
  return bounded_string(trimmed);
}

bool is_date(std::string_view word) {
  int parts = 0;
  for (;;) {
    const std::size_t slash = word.find('/');
    // Without a slash, `slash` is npos and the part is the whole rest. `2024/01/` leaves an empty
    // last part and fails.
    const std::string_view part = word.substr(0, slash);
    if (part.empty()) return false;
    for (const char c : part) {
      if (c < '0' || c > '9') return false;
    }
    ++parts;
    if (slash == std::string_view::npos) break;
    word.remove_prefix(slash + 1);
  }
  // Neither the length nor the value of a part is checked, so `1/2/3` is a date as well.
  return parts == 3;
}

std::optional<std::string> optional_text(const tree::SyntaxNode& command) {
  const auto argument = optional_argument(command);
  if (!argument) return std::nullopt;
  std::string out;
  for (const tree::SyntaxElement& element : *argument) {
    if (element.is_node()) return std::nullopt;
    const SyntaxKind kind = syntax::kind_of(element);
    if (kind == SyntaxKind::L_BRACKET || kind == SyntaxKind::R_BRACKET) continue;
    out.append(element.token().text());
  }
  return out;
}

std::optional<PackageInfo> read_provides(const tree::SyntaxNode& command) {
  const std::optional<tree::SyntaxToken> control_word = syntax::first_control_word(command);
  if (!control_word) return std::nullopt;
  const std::optional<CompactString> name = syntax::Command::name(command);
  // The control word was checked above because the name is dereferenced here without a test.
  const std::optional<ProvidesForm> form = provides_form(*name);
  if (!form) return std::nullopt;
  const std::optional<std::string> provided = group_text(command, 0);
  if (!provided) return std::nullopt;

  PackageInfo info;
  info.name = bounded_string(unicode::trim_white_space(*provided));
  info.range = control_word->text_range();
  info.kind = form->kind;
  if (form->expl) {
    // Each field is read on its own, so a missing or blank group leaves just that field absent;
    // the date is not checked for its form.
    info.date = trimmed_nonempty(view(group_text(command, 1)));
    info.version = trimmed_nonempty(view(group_text(command, 2)));
    info.description = trimmed_nonempty(view(group_text(command, 3)));
    return info;
  }
  const std::optional<std::string> release = release_text(command);
  if (!release) return info;
  const std::vector<std::string_view> all = words(*release);
  // A date counts only as the first word, a version at any place. `2024/01/02 v1.2 Title` gives
  // date `2024/01/02`, version `v1.2` and the full text as description.
  if (!all.empty() && is_date(all.front())) info.date = bounded_string(all.front());
  for (const std::string_view word : all) {
    if (!is_date(word) && is_version(word)) {
      info.version = bounded_string(word);
      break;
    }
  }
  info.description = bounded_string(unicode::trim_white_space(*release));
  return info;
}

std::optional<FormatRequirement> read_needs_format(const tree::SyntaxNode& command) {
  const std::optional<tree::SyntaxToken> control_word = syntax::first_control_word(command);
  if (!control_word || *syntax::Command::name(command) != "NeedsTeXFormat") return std::nullopt;
  const std::optional<std::string> format = group_text(command, 0);
  if (!format) return std::nullopt;
  FormatRequirement out;
  out.format = bounded_string(unicode::trim_white_space(*format));
  out.release = trimmed_nonempty(view(release_text(command)));
  out.range = control_word->text_range();
  return out;
}

std::optional<DeclaredOption> read_declare_option(const tree::SyntaxNode& command) {
  const std::optional<tree::SyntaxToken> control_word = syntax::first_control_word(command);
  if (!control_word || *syntax::Command::name(command) != "DeclareOption") return std::nullopt;
  DeclaredOption out;
  out.range = control_word->text_range();
  // Returns before any group is read, so the starred form never takes a name from the group after
  // it.
  if (is_starred(command)) return out;
  // A missing or non-plain group still yields a record with its range, unlike the other two
  // readers, which then return nothing.
  if (const std::optional<std::string> name = group_text(command, 0)) {
    out.name = bounded_string(unicode::trim_white_space(*name));
  }
  return out;
}

} // namespace quorvel::semantic::pkgmeta
