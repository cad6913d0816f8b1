// title-capitalization: capitals in title-like fields that a title-lowercasing style would
// lower-case because no braces protect them.
#include "bib/linter/rules/rule_factories.hpp"
#include "bib/linter/rules/support.hpp"
#include "unicode/lowercase.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <array>
#include <fmt/format.h>
#include <optional>

namespace quorvel::bib::linter::rules {

namespace {

constexpr std::string_view kTitleCapitalizationDescription =
    "Flag an unprotected acronym or mid-word capital in a title-like field (`title`, "
    "`booktitle`, `journaltitle`, ...). Many bibliography styles lowercase unprotected title "
    "text, so `DNA` renders as `dna` unless written `{DNA}`. Flagged are runs of two or more "
    "capitals and the camelCase brand pattern (a first capital mid-way through a "
    "lowercase-initial word, like `iPhone`); ordinary Title Case, name particles (`McTavrin`), "
    "and mixed-case tokens (`LaTeX`) stay quiet, as does anything already inside a `{...}` "
    "group. Report-only -- choosing what to protect is the author's call.";

constexpr std::array kTitleCapitalizationExamples{
    RuleExample{"An unprotected acronym a title-lowercasing style would render as `dna`:",
                "@article{key, title = {Molecular structure of DNA}}\n"},
};

constexpr std::array kTitleCapitalizationKinds{SyntaxKind::FIELD};

// The names are in lower case because the field's name is lower-cased before the search. Aliases
// are not resolved, so a field written `journal` is not checked.
constexpr std::array<std::string_view, 11> kTitleFields{
    "title",      "subtitle",     "booktitle",    "maintitle",    "issuetitle",    "eventtitle",
    "shorttitle", "booksubtitle", "mainsubtitle", "journaltitle", "issuesubtitle",
};

// Covers ASCII only: a capital such as `É` starts no run, though it counts as a letter of its
// word.
bool is_capital(char c) {
  return c >= 'A' && c <= 'Z';
}

bool is_ascii_letter(char c) {
  return is_capital(c) || (c >= 'a' && c <= 'z');
}

// The control word around a capital run at [start, end) of `inner`, when the run is part of one
// (`\KOMAScript`): the braces go around the whole command, not around letters of its name.
std::optional<std::pair<std::size_t, std::size_t>>
control_word_around(std::string_view inner, std::size_t start, std::size_t end) {
  // In `\KOMAScript` the capital run `KOMAS` is [1, 6). The start stays at 1, where the backslash
  // precedes it, the end moves on to 11, and the result [0, 11) takes in the backslash.
  while (start > 0 && is_ascii_letter(inner[start - 1]))
    --start;
  if (start == 0 || inner[start - 1] != '\\') return std::nullopt;
  while (end < inner.size() && is_ascii_letter(inner[end]))
    ++end;
  return std::pair{start - 1, end};
}

// The unprotected capital runs of one part's inner text, as offsets into it.
std::vector<std::pair<std::size_t, std::size_t>> capital_runs(std::string_view inner) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  // Text counts as unprotected at depth 0 only. The type is signed because an unmatched `}` takes
  // the depth to -1; text is then skipped until a `{` brings it back to 0.
  long depth = 0;
  bool letter_before = false;
  // Whether the current word has had a capital; a later single capital in it is then left alone.
  bool capital_in_word = false;
  std::size_t pos = 0;
  while (pos < inner.size()) {
    const char c = inner[pos];
    if (depth != 0) {
      if (c == '{' || c == '}') {
        depth += c == '{' ? 1 : -1;
        capital_in_word = false;
        // A closed group cuts the word: the `P` in `{i}Phone` is not mid-word.
        if (depth == 0) letter_before = false;
      }
      ++pos;
      continue;
    }
    if (c == '{' || c == '}') {
      depth = c == '{' ? 1 : -1;
      capital_in_word = false;
      ++pos;
      continue;
    }
    if (is_capital(c)) {
      std::size_t end = pos + 1;
      while (end < inner.size() && is_capital(inner[end]))
        ++end;
      // Two or more capitals always count; a single one counts only after a letter in a word with
      // no capital yet. `DNA` gives a run and `iPhone` gives [1, 2) for its `P`, but in `McTavrin`
      // the `T` comes after the capital `M` and stays quiet.
      if (end - pos >= 2 || (letter_before && !capital_in_word)) {
        if (const auto command = control_word_around(inner, pos, end)) {
          runs.push_back(*command);
          // Jumps past the whole command, so that the rest of its name gives no second run.
          end = command->second;
        } else {
          runs.emplace_back(pos, end);
        }
      }
      letter_before = true;
      capital_in_word = true;
      pos = end;
      continue;
    }
    const unicode::Decoded decoded = unicode::decode_at(inner, pos);
    const char32_t code_point = decoded.code_point;
    if ((code_point >= 'a' && code_point <= 'z') ||
        (code_point >= 0xAA && unicode::is_alphabetic(code_point))) {
      letter_before = true;
    } else {
      // A blank, digit or punctuation mark ends the word and resets both flags.
      letter_before = false;
      capital_in_word = false;
    }
    pos += decoded.length;
  }
  return runs;
}

class TitleCapitalization final : public BibLintRule {
public:
  std::string_view id() const override { return "title-capitalization"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kTitleCapitalizationDescription; }
  std::span<const RuleExample> examples() const override { return kTitleCapitalizationExamples; }
  std::span<const SyntaxKind> kinds() const override { return kTitleCapitalizationKinds; }

  void check_node(const SyntaxElement& element, const BibLintContext& /*context*/,
                  std::vector<Finding>& out) const override {
    const std::optional<NamedField> field = named_field(element);
    if (!field || !field->value) return;
    const std::string lower = unicode::lowercase_full(field->name);
    if (std::find(kTitleFields.begin(), kTitleFields.end(), lower) == kTitleFields.end()) return;

    for (const SyntaxNode& part : field->value->children()) {
      const SyntaxKind kind = kind_of(part);
      char open = 0;
      char close = 0;
      if (kind == SyntaxKind::BRACE_GROUP) {
        open = '{';
        close = '}';
      } else if (kind == SyntaxKind::QUOTED) {
        open = close = '"';
      } else {
        continue;
      }
      const std::string text = part.text();
      // Skips a part without both delimiters. The size test matters for a lone `"`, which is its
      // own first and last character: `text.size() - 2` would wrap round.
      if (text.size() < 2 || text.front() != open || text.back() != close) continue;
      const std::string_view inner = std::string_view(text).substr(1, text.size() - 2);
      // The extra 1 is the opening delimiter. In `{Molecular structure of DNA}` the run is [23,
      // 26) of the inner text, so it lies at 24 to 27 from the start of the part.
      const std::size_t base = part.text_range().start() + 1;
      for (const auto& [start, end] : capital_runs(inner)) {
        const std::string_view run = inner.substr(start, end - start);
        // Doubled braces in a format string print as single ones, so `{{{}}}` becomes `{DNA}`.
        out.push_back(make_finding(
            *this, base + start, base + end,
            fmt::format("unprotected capitals `{}` in `{}`; wrap in braces (`{{{}}}`) to keep "
                        "case under title-lowercasing styles",
                        run, lower, run)));
      }
    }
  }
};

} // namespace

std::unique_ptr<BibLintRule> make_title_capitalization() {
  return std::make_unique<TitleCapitalization>();
}

} // namespace quorvel::bib::linter::rules
