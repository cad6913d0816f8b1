// hard-coded-reference: a literal cross-reference such as `Figure 3` in prose.
#include "linter/rules/context_tests.hpp"
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <algorithm>
#include <array>

namespace quorvel::linter::rules {

namespace {

// Flags a reference word such as `Figure` when the next word in prose starts with an arabic
// number. The cheap test in `may_report` looks only at the token text; `check_node` repeats it and
// then needs the surrounding tree. There, words in key arguments, titles and item labels are
// dropped first, then the following tokens are walked to reach the number, and the longer backward
// scan for a bracketed title comes last. A finding runs from the start of the word to the end of
// the number and carries no fix.
constexpr std::string_view kHardCodedReferenceDescription = R"(
Writing the number of a figure, table, section or theorem by hand defeats automatic numbering
and drops the hyperlink: use `\ref` (or `\cref`) to a `\label`. The rule fires only for a
capitalised reference word matched as a whole word and followed, across one space, a line break
or a tie, by an arabic number. Plurals, lowercase words, `Figure~\ref{x}` and `Figure three` are
left alone, and so are citation locators (`\cite[Section~8.1]{...}`), environment titles
(`\begin{thm}[Conway's Theorem 0]`), `\item[...]` labels, math, comments and verbatim. It only
reports: the right label is not in the text.
)";

constexpr std::array kHardCodedReferenceExamples{
    RuleExample{"A hard-coded figure number instead of a cross-reference:",
                "See Figure 3 for the results.\n"},
    RuleExample{"Even tied with `~`, the number is still hard-coded:",
                "Table~1 lists the parameters.\n"},
};

// Entries are compared with the whole token text, so the abbreviations carry their period: `Fig.`
// matches and `Fig` does not. The length limits in `may_report` come from the shortest entry,
// `Eq.` with 3 bytes, and the longest, `Proposition` with 11. A new entry outside that range, or
// without a leading capital, would be turned away there unless the limits change too.
constexpr std::array<std::string_view, 19> kReferenceWords = {
    "Eq.",      "Fig.",      "Tab.",      "Sec.",       "Alg.",       "Table",   "Chap.",
    "Lemma",    "Figure",    "Section",   "Chapter",    "Listing",    "Theorem", "Equation",
    "Appendix", "Algorithm", "Corollary", "Definition", "Proposition"};

// The byte length of the arabic number starting the text, without trailing periods.
std::optional<std::size_t> leading_number(std::string_view text) {
  if (text.empty() || !is_ascii_digit(static_cast<unsigned char>(text[0]))) return std::nullopt;
  // One ASCII letter anywhere rejects the word, so `3a` and `2nd` do not count as numbers.
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return is_ascii_letter(static_cast<unsigned char>(c)); })) {
    return std::nullopt;
  }
  // Takes digits and periods, then gives back the periods at the end: `3.2.` is read as 4 bytes
  // and returned as 3, while `3-5` yields 1. The first byte is known to be a digit, so the result
  // is at least 1.
  std::size_t n = 0;
  while (n < text.size() &&
         (is_ascii_digit(static_cast<unsigned char>(text[n])) || text[n] == '.')) {
    ++n;
  }
  while (n > 0 && text[n - 1] == '.')
    --n;
  return n;
}

// An environment title or a custom item label.
bool in_title_or_item_label(const SyntaxElement& element) {
  // The walk goes through all ancestors, because the word may be nested deeper inside the
  // brackets. An OPTIONAL that belongs to some other command does not end the search; an outer one
  // may still be a title or an item label.
  for (std::optional<SyntaxNode> up = element.parent(); up; up = up->parent()) {
    if (kind_of(*up) != SyntaxKind::OPTIONAL) continue;
    const std::optional<SyntaxNode> parent = up->parent();
    if (!parent) continue;
    const SyntaxKind kind = kind_of(*parent);
    if (kind == SyntaxKind::BEGIN) return true;
    if (kind == SyntaxKind::COMMAND && command_name(*parent) == "item") return true;
  }
  return false;
}

// `\begin{thm}[Conway's Theorem 0]` where the parser keeps the title as bracketed text of the
// body: the word sits in a bracket run that opens right after the `\begin{...}`.
bool in_bracketed_title(const SyntaxToken& word) {
  // Searches backwards for the nearest bracket. A closing one means the word stands outside that
  // bracket run. The budget of 256 tokens bounds the cost for a word in a long text without
  // brackets; when it runs out, the word counts as not being in a title.
  std::optional<SyntaxToken> before = word.prev_token();
  for (int budget = 256; before && budget > 0; --budget, before = before->prev_token()) {
    const SyntaxKind kind = kind_of(*before);
    if (kind == SyntaxKind::R_BRACKET) return false;
    if (kind == SyntaxKind::L_BRACKET) break;
  }
  if (!before || kind_of(*before) != SyntaxKind::L_BRACKET) return false;
  std::optional<SyntaxToken> opener = before->prev_token();
  while (opener &&
         (kind_of(*opener) == SyntaxKind::WHITESPACE || kind_of(*opener) == SyntaxKind::NEWLINE)) {
    opener = opener->prev_token();
  }
  if (!opener) return false;
  // The token before the bracket must be the last one of its BEGIN node, which is what the equal
  // end offsets show. In `\begin{thm}[Conway's Theorem 0]` that token is the `}`. A bracket later
  // in the body has some other token before it and fails here.
  for (std::optional<SyntaxNode> up = opener->parent(); up; up = up->parent()) {
    if (kind_of(*up) == SyntaxKind::BEGIN)
      return up->text_range().end() == opener->text_range().end();
  }
  return false;
}

class HardCodedReference final : public LintRule {
public:
  std::string_view id() const override { return "hard-coded-reference"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kHardCodedReferenceDescription; }
  std::span<const RuleExample> examples() const override { return kHardCodedReferenceExamples; }
  std::span<const SyntaxKind> kinds() const override { return kHardCodedReferenceKinds; }

  bool may_report(const tree::GreenElement& element, const tree::GreenNode&) const override {
    if (!element.is_token()) return false;
    const std::string_view t = element.as_token()->text();
    // Every reference word starts with a capital and has 3 to 11 bytes: most words are turned
    // away before the list is searched.
    if (t.size() < 3 || t.size() > 11 || !is_ascii_upper(static_cast<unsigned char>(t[0]))) {
      return false;
    }
    return std::find(kReferenceWords.begin(), kReferenceWords.end(), t) != kReferenceWords.end();
  }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_token()) return;
    const SyntaxToken& word = element.token();
    const std::string_view t = word.text();
    if (std::find(kReferenceWords.begin(), kReferenceWords.end(), t) == kReferenceWords.end()) {
      return;
    }
    if (in_key_argument(element, context) || in_title_or_item_label(element)) return;
    const std::size_t s = word.offset();
    if (!in_text(context, s)) return;
    std::optional<SyntaxToken> x = word.next_token();
    if (!x) return;
    // Used only in the message. A run of spaces or a line break is shown there as one space.
    std::string_view separator = " ";
    std::optional<SyntaxToken> candidate;
    // After a tie the number must be the very next token; unlike in the other branch, nothing is
    // skipped.
    if (kind_of(*x) == SyntaxKind::TILDE) {
      separator = "~";
      candidate = x->next_token();
    } else {
      std::size_t newlines = 0;
      for (candidate = x; candidate; candidate = candidate->next_token()) {
        const SyntaxKind kind = kind_of(*candidate);
        if (kind == SyntaxKind::WHITESPACE) continue;
        // A second newline means a blank line, so a number in the next paragraph is not joined to
        // this word.
        if (kind == SyntaxKind::NEWLINE) {
          if (++newlines > 1) return;
          continue;
        }
        break;
      }
      // The word and the number must be apart: `Figure3` is one word anyway.
      if (candidate == x) return;
    }
    // This leaves `Figure~\ref{x}` alone, since a command does not start with a WORD token.
    if (!candidate || kind_of(*candidate) != SyntaxKind::WORD) return;
    const std::optional<std::size_t> k = leading_number(candidate->text());
    if (!k || in_bracketed_title(word)) return;
    // In `See Figure 3 for` the word starts at 4 and the number at 11 with `*k` equal to 1, so the
    // finding covers 4 to 12 and quotes `Figure 3`.
    out.push_back(make_finding(*this, s, candidate->offset() + *k,
                               "hard-coded reference `" + std::string(t) + std::string(separator) +
                                   std::string(candidate->text().substr(0, *k)) +
                                   "`; use `\\ref`/`\\cref` to a `\\label` so the number stays in "
                                   "sync"));
  }

private:
  static constexpr std::array kHardCodedReferenceKinds{SyntaxKind::WORD};
};

} // namespace

std::unique_ptr<LintRule> make_hard_coded_reference() {
  return std::make_unique<HardCodedReference>();
}

} // namespace quorvel::linter::rules
