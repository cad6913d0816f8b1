// abbreviation-spacing: interword space after lowercase abbreviations, intersentence space
// after capitalised acronyms ending a sentence.
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kAbbreviationSpacingDescription = R"(
Outside `\frenchspacing`, TeX widens the space after `.`, `?` and `!` unless the punctuation
follows an uppercase letter. So a lowercase abbreviation followed by a lowercase word gets a
sentence space where an interword space `\ ` belongs, and a run of two or more capitals ending a
sentence before an uppercase word gets an interword space where `\@` would restore the sentence
space.

Initials, dotted forms (`U.S.A.`) and acronyms in the middle of a sentence are left alone. Both
fixes are unsafe (they change the spacing). The rule is silent under `\frenchspacing` and never
looks at comments, verbatim or math.
)";

constexpr std::array kAbbreviationSpacingExamples{
    RuleExample{"A lowercase abbreviation followed by more text takes an interword space:",
                "We tried several methods, e.g. gradient descent.\n"},
    RuleExample{"An acronym ending a sentence takes intersentence spacing:",
                "The rover reached the USA. Then it stopped.\n"},
};

// Entries keep their final period because they are compared with a word token that still carries
// its punctuation. `et al.` is missing since it spans two tokens; `abbreviation_of` handles it.
// The size is written out, so it must change with the list: a larger size would leave empty
// entries, and an empty suffix passes the comparison in `ends_with_word`.
constexpr std::array<std::string_view, 6> kAbbreviations = {"e.g.", "i.e.", "etc.",
                                                            "cf.",  "vs.",  "viz."};

// Whether `t` ends with `suffix` standing as a word of its own (at the start of `t`, or after a
// character that is not alphanumeric).
bool ends_with_word(std::string_view t, std::string_view suffix) {
  // The length test comes first because the subtraction is unsigned and would wrap for a word
  // shorter than the suffix.
  if (t.size() < suffix.size() || t.substr(t.size() - suffix.size()) != suffix) return false;
  if (t.size() == suffix.size()) return true;
  // `(e.g.` matches `e.g.` because `(` is not alphanumeric, while `xetc.` does not match `etc.`
  // because of the `x`.
  return !is_alphanumeric(last_char(t.substr(0, t.size() - suffix.size())));
}

// Returns the abbreviation that the word ends with, without any leading punctuation, so messages
// can quote it. Every returned view points at a string literal and stays valid after the token is
// gone.
std::optional<std::string_view> abbreviation_of(const SyntaxToken& word) {
  const std::string_view t = word.text();
  for (const std::string_view abbreviation : kAbbreviations) {
    if (ends_with_word(t, abbreviation)) return abbreviation;
  }
  // `al.` counts only when the two tokens before it are white space and the exact word `et`; with
  // any other neighbour the word is treated as ordinary text.
  if (!ends_with_word(t, "al.")) return std::nullopt;
  const std::optional<SyntaxToken> space = word.prev_token();
  if (!space || kind_of(*space) != SyntaxKind::WHITESPACE) return std::nullopt;
  const std::optional<SyntaxToken> et = space->prev_token();
  if (!et || kind_of(*et) != SyntaxKind::WORD || et->text() != "et") return std::nullopt;
  return "et al.";
}

// Carries the French-spacing switch through one document's walk. This is why the rule uses a
// visitor and not `check_node`: whether a word is reported depends on the commands met before it,
// so the elements have to arrive in document order.
class Visitor final : public LintVisitor {
public:
  explicit Visitor(const LintRule& rule) : rule_(rule) {}

  void visit(const SyntaxElement& element, const LintContext& context,
             std::vector<Finding>& out) override {
    if (!element.is_token()) return;
    const SyntaxToken& token = element.token();
    const SyntaxKind kind = kind_of(token);
    // Both switches are handled before the test of `french_spacing_` below; otherwise
    // `\nonfrenchspacing` could not turn reporting back on.
    if (kind == SyntaxKind::CONTROL_WORD) {
      if (token.text() == "\\frenchspacing") french_spacing_ = true;
      if (token.text() == "\\nonfrenchspacing") french_spacing_ = false;
      return;
    }
    if (kind != SyntaxKind::WORD || french_spacing_) return;
    const std::string_view t = token.text();
    // The null character stands in for an empty token, so `back()` is not called on an empty view
    // and the next test rejects it.
    const char last = t.empty() ? '\0' : t.back();
    if (last != '.' && last != '?' && last != '!') return;
    const std::size_t s = token.offset();
    if (!in_text(context, s)) return;
    // The gap must be a single WHITESPACE token right after the word. A word followed by a NEWLINE
    // token, a tie or a closing brace is left alone.
    const std::optional<SyntaxToken> space = token.next_token();
    if (!space || kind_of(*space) != SyntaxKind::WHITESPACE) return;
    const std::optional<SyntaxToken> next = space->next_token();
    const bool next_is_word = next && kind_of(*next) == SyntaxKind::WORD;
    if (last == '.') {
      // An abbreviation not followed by a lowercase word falls through to the capitals test. `etc.
      // Then` ends there without a finding, since the character before its period is lowercase.
      if (const std::optional<std::string_view> abbreviation = abbreviation_of(token)) {
        if (next_is_word && is_ascii_lower(first_char(next->text()))) {
          const std::string a(*abbreviation);
          Finding finding = make_finding(rule_, space->offset(), space->text_range().end(),
                                         "`" + a +
                                             "` is an abbreviation, not a sentence end; use an "
                                             "interword space `\\ ` (`" +
                                             a + "\\ `) so TeX does not widen the gap");
          finding.fix = Fix::replace_unsafe(space->offset(), space->text_range().end(), "\\ ",
                                            "Replace the space after `" + a +
                                                "` with an interword space `\\ `");
          out.push_back(std::move(finding));
          return;
        }
      }
    }
    const std::size_t n = t.size();
    // A lone punctuation mark has no character before it to examine.
    if (n < 2) return;
    std::size_t capitals = 0;
    // Counts the capitals directly before the final mark, walking backwards. `USA.` gives 3 and is
    // a candidate. `U.S.A.` gives 1 because the walk stops at the inner period, and an initial
    // such as `J.` also gives 1, so both are dropped below. Testing `k > 0` before reading `t[k -
    // 1]` keeps the index in range when the whole word is capitals.
    for (std::size_t k = n - 1; k > 0 && is_ascii_upper(static_cast<unsigned char>(t[k - 1]));
         --k) {
      ++capitals;
    }
    if (capitals < 2) return;
    // Only an uppercase next word is taken as the start of a new sentence; `USA. then` gives no
    // finding.
    if (!next_is_word || !is_ascii_upper(first_char(next->text()))) return;
    Finding finding = make_finding(rule_, s + n - 1, s + n,
                                   "capital before sentence-ending punctuation suppresses "
                                   "intersentence spacing; use `\\@` (`Word\\@.`) to restore it");
    // The finding marks the punctuation character, but the edit range is empty: start and end are
    // both the offset of that character, so `\@` is inserted and nothing is removed. `USA.`
    // becomes `USA\@.`.
    finding.fix =
        Fix::replace_unsafe(s + n - 1, s + n - 1, "\\@",
                            "Insert `\\@` before the sentence-ending punctuation so TeX widens "
                            "the gap");
    out.push_back(std::move(finding));
  }

  // Repeats the cheap tests of `visit` on the raw text, so the two must be kept in step: an
  // element refused here never reaches `visit`. The two spacing commands have to pass even while
  // `french_spacing_` is set, or the state could not change again.
  bool wants_element(const tree::GreenElement& element) const override {
    if (!element.is_token()) return false;
    const std::string_view t = element.as_token()->text();
    if (syntax::from_raw(element.kind()) == SyntaxKind::CONTROL_WORD) {
      return t == "\\frenchspacing" || t == "\\nonfrenchspacing";
    }
    if (french_spacing_ || t.empty()) return false;
    return t.back() == '.' || t.back() == '?' || t.back() == '!';
  }

  // White space is not listed although the rule reports on it, because `visit` reaches the gap and
  // the next word through the token's neighbours.
  bool wants(SyntaxKind kind) const override {
    return kind == SyntaxKind::WORD || kind == SyntaxKind::CONTROL_WORD;
  }

  void finish(const LintContext&, std::vector<Finding>&) override {}

private:
  // Held by reference, so the rule object must outlive the visitor it creates.
  const LintRule& rule_;
  bool french_spacing_ = false;
};

class AbbreviationSpacing final : public LintRule {
public:
  std::string_view id() const override { return "abbreviation-spacing"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kAbbreviationSpacingDescription; }
  std::span<const RuleExample> examples() const override { return kAbbreviationSpacingExamples; }
  std::unique_ptr<LintVisitor> visitor() const override { return std::make_unique<Visitor>(*this); }
  bool fixable() const override { return true; }
};

} // namespace

std::unique_ptr<LintRule> make_abbreviation_spacing() {
  return std::make_unique<AbbreviationSpacing>();
}

} // namespace quorvel::linter::rules
