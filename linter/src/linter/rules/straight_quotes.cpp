// straight-quotes: ASCII double quotes used for quotation.
#include "linter/rules/context_tests.hpp"
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"
#include "unicode/properties.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kStraightQuotesDescription = R"(
A straight `"` always sets a closing quote, so an opening one comes out backwards. The correct
forms are two backticks to open and two apostrophes to close. A quotation is reported once, with
one fix for both ends; a quote without a partner before the paragraph ends is reported on its
own. The fix is unsafe because the direction is inferred: a quote after white space, a line
break, `(`, `[`, `{`, a backtick or the start of the document opens, anything else closes.

Single quotes are left alone; comments, verbatim, math, TeX hexadecimal constants (`"2D`),
babel's shorthands (`"`` and `"'` for German quotes, `""`, `"-`, `"=`, `"~`, `"|`, `"<`, `">`,
and umlauts inside a word such as `f"ur` or `da"s`),
Lua code, `\pdfmapline` font maps and package and class code are never touched. The fix is
withheld in typewriter text (`\texttt{"a"}`, `{\tt "a"}`), where `"` is the straight quote that
code shows, and in a file that gives `"` a meaning of its own: a csquotes declaration such as
`\MakeOuterQuote{"}` (the straight quote is then the right input) or a macro that opens `\verb"`
(`\newcommand\V{\verb"}`, whose argument a `"` closes).
)";

constexpr std::array kStraightQuotesExamples{
    RuleExample{"Straight ASCII double quotes around a phrase:",
                "He said \"hello world\" to me.\n"},
    RuleExample{"An opening quote after a parenthesis:", "(\"quoted\")\n"},
};

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// `"2D`, `"FF,`: a TeX hexadecimal constant, not a quote.
bool is_hex_constant(std::string_view t, std::size_t quote) {
  std::size_t end = quote + 1;
  while (end < t.size() && is_hex_digit(t[end]))
    ++end;
  if (end == quote + 1) return false;
  return end == t.size() || !is_ascii_letter(static_cast<unsigned char>(t[end]));
}

// Characters that make a `"` before them one of babel's shorthands for German, Dutch and the
// other languages where `"` is active: `"`` and `"'` are low and high quotes, `""` a break
// point, `"-`, `"=`, `"~` and `"|` hyphenation marks, `"<` and `">` guillemets. A quotation mark
// is never written so.
bool follows_in_shorthand(char c) {
  return c == '`' || c == '\'' || c == '"' || c == '-' || c == '=' || c == '~' || c == '|' ||
         c == '<' || c == '>';
}

// The character next to the quote at `k` of the token's text `t`, in the token itself or in its
// neighbour; 0 when there is none.
char char_after(const SyntaxToken& token, std::string_view t, std::size_t k) {
  if (k + 1 < t.size()) return t[k + 1];
  const std::optional<SyntaxToken> next = token.next_token();
  return next && !next->text().empty() ? next->text().front() : '\0';
}

char char_before(const SyntaxToken& token, std::string_view t, std::size_t k) {
  if (k > 0) return t[k - 1];
  const std::optional<SyntaxToken> before = token.prev_token();
  return before && !before->text().empty() ? before->text().back() : '\0';
}

// Letters that babel's German shorthands put an umlaut on or join with `"`: `"a`, `"o`, `"u`,
// `"e`, `"i` (and capitals), `"s` for `ß`, `"c` for `ck`.
bool is_umlaut_shorthand_letter(char c) {
  constexpr std::string_view kLetters = "aouieAOUEIsSc";
  return kLetters.find(c) != std::string_view::npos;
}

// The quote at `k` is part of a babel shorthand: `"` before one of the characters above, the
// second `"` of `""`, or an umlaut written inside a word (`f"ur`, `da"s`), where a quotation mark
// never stands.
bool is_shorthand(const SyntaxToken& token, std::string_view t, std::size_t k) {
  if (follows_in_shorthand(char_after(token, t, k)) || char_before(token, t, k) == '"') return true;
  return k > 0 && k + 1 < t.size() && is_ascii_letter(static_cast<unsigned char>(t[k - 1])) &&
         is_umlaut_shorthand_letter(t[k + 1]);
}

// A csquotes declaration that makes `"` active (`\MakeOuterQuote{"}`, `\MakeInnerQuote{"}`,
// `\MakeAutoQuote*{"}{"}`, `\MakeForeignQuote{ngerman}{"}{"}`, ...): a command `\Make...Quote`
// with a group `{"}` among the arguments on its line.
bool declares_active_quote(std::string_view text) {
  for (std::size_t at = text.find("\\Make"); at != std::string_view::npos;
       at = text.find("\\Make", at + 1)) {
    std::size_t end = at + 1;
    while (end < text.size() && is_ascii_letter(static_cast<unsigned char>(text[end])))
      ++end;
    const std::string_view name = text.substr(at + 1, end - at - 1);
    if (!name.ends_with("Quote")) continue;
    const std::string_view line = text.substr(end, text.find('\n', end) - end);
    if (line.find("{\"}") != std::string_view::npos) return true;
  }
  return false;
}

// The file gives `"` a meaning that the quotes in its text rely on: csquotes turns it into a
// quotation command, or a macro ends in `\verb"` so that a later `"` closes its verbatim text.
bool quote_has_own_meaning(std::string_view text) {
  return declares_active_quote(text) || text.find("\\verb\"}") != std::string_view::npos;
}

bool opens_after(char32_t c) {
  return unicode::is_white_space(c) || c == '(' || c == '[' || c == '{' || c == '`';
}

class Visitor final : public LintVisitor {
public:
  explicit Visitor(const LintRule& rule) : rule_(rule) {}

  void visit(const SyntaxElement& element, const LintContext& context,
             std::vector<Finding>& out) override {
    if (!element.is_token()) return;
    const SyntaxToken& token = element.token();
    const SyntaxKind kind = kind_of(token);
    if (kind == SyntaxKind::NEWLINE) {
      // A blank line (spaces on it allowed) ends the paragraph: the token before this line
      // break, passing over spaces, is another line break.
      std::optional<SyntaxToken> before = token.prev_token();
      while (before && kind_of(*before) == SyntaxKind::WHITESPACE)
        before = before->prev_token();
      if (before && kind_of(*before) == SyntaxKind::NEWLINE) {
        if (pending_) out.push_back(single(pending_offset_, true, pending_fixable_));
        pending_ = false;
      }
      return;
    }
    if (kind != SyntaxKind::WORD) return;
    const std::string_view t = token.text();
    if (t.find('"') == std::string_view::npos) return;
    const std::size_t s = token.offset();
    if (!in_text(context, s) || in_lua_argument(element) || in_pdfmap_argument(element)) return;
    // In package and class code a `"` belongs to a string of Lua, JavaScript or a file name.
    if (is_macro_code(context)) return;
    if (!fixes_checked_) {
      fixes_allowed_ = !quote_has_own_meaning(context.text());
      fixes_checked_ = true;
    }
    const bool typewriter = in_typewriter_text(element);
    for (std::size_t k = t.find('"'); k != std::string_view::npos; k = t.find('"', k + 1)) {
      if (is_hex_constant(t, k) || is_shorthand(token, t, k)) continue;
      // The character before the quote, decoded whole: a quote after "é" closes, one after a
      // no-break space opens.
      bool opening = true;
      if (k > 0) {
        opening = opens_after(last_char(t.substr(0, k)));
      } else if (const std::optional<SyntaxToken> before = token.prev_token()) {
        if (!before->text().empty()) opening = opens_after(last_char(before->text()));
      }
      const std::size_t q = s + k;
      const bool fixable = fixes_allowed_ && !typewriter;
      if (!opening) {
        if (pending_) {
          Finding finding =
              make_finding(rule_, pending_offset_, q + 1,
                           "straight double quotes; use `` `` `` (opening) and `''` (closing)");
          if (fixable && pending_fixable_) {
            finding.fix =
                Fix::unsafe_({FixEdit{"``", std::nullopt, pending_offset_, pending_offset_ + 1},
                              FixEdit{"''", std::nullopt, q, q + 1}},
                             "Replace the straight quotes with `` `` `` and `''`");
          }
          out.push_back(std::move(finding));
        } else {
          out.push_back(single(q, false, fixable));
        }
        pending_ = false;
      } else {
        if (pending_) out.push_back(single(pending_offset_, true, pending_fixable_));
        pending_ = true;
        pending_offset_ = q;
        pending_fixable_ = fixable;
      }
    }
  }

  // A line break matters only while a quote waits for its partner.
  bool wants_element(const tree::GreenElement& element) const override {
    if (!element.is_token()) return false;
    if (syntax::from_raw(element.kind()) == SyntaxKind::NEWLINE) return pending_;
    return element.as_token()->text().find('"') != std::string_view::npos;
  }

  bool wants(SyntaxKind kind) const override {
    return kind == SyntaxKind::WORD || kind == SyntaxKind::NEWLINE;
  }

  void finish(const LintContext&, std::vector<Finding>& out) override {
    if (pending_) out.push_back(single(pending_offset_, true, pending_fixable_));
    pending_ = false;
  }

private:
  Finding single(std::size_t offset, bool opening, bool fixable) const {
    const std::string_view direction = opening ? "opening" : "closing";
    const std::string_view replacement = opening ? "``" : "''";
    Finding finding = make_finding(rule_, offset, offset + 1,
                                   "straight double quote; use `` `` `` (opening) or `''` "
                                   "(closing) -- inferred " +
                                       std::string(direction) + " here");
    if (fixable) {
      finding.fix = Fix::replace_unsafe(offset, offset + 1, replacement,
                                        "Replace `\"` with `" + std::string(replacement) + "` (" +
                                            std::string(direction) + " quote)");
    }
    return finding;
  }

  const LintRule& rule_;
  // Whether the file leaves `"` its plain meaning, looked up at its first candidate quote.
  bool fixes_checked_ = false;
  bool fixes_allowed_ = true;
  bool pending_ = false;
  bool pending_fixable_ = true;
  std::size_t pending_offset_ = 0;
};

class StraightQuotes final : public LintRule {
public:
  std::string_view id() const override { return "straight-quotes"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kStraightQuotesDescription; }
  std::span<const RuleExample> examples() const override { return kStraightQuotesExamples; }
  std::unique_ptr<LintVisitor> visitor() const override { return std::make_unique<Visitor>(*this); }
  bool fixable() const override { return true; }
};

} // namespace

std::unique_ptr<LintRule> make_straight_quotes() {
  return std::make_unique<StraightQuotes>();
}

} // namespace quorvel::linter::rules
