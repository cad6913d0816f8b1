// ellipsis: three or more literal periods.
#include "linter/expl3_regions.hpp"
#include "linter/rules/context_tests.hpp"
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"
#include "semantic/math_class.hpp"
#include "unicode/utf8.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

// Scans WORD tokens for runs of three or more periods and offers a command in place of each run.
// may_report filters tokens by their text, and check_node then drops the contexts where the
// periods are meant literally and asks for the domain at the word. Text gets `\dots`, while math
// goes through math_dots_for, which judges the run by what stands on either side. That neighbour
// is a character of the same token or, when the run touches the token's edge, the nearest token
// that is not trivia.
constexpr std::string_view kEllipsisDescription = R"(
A literal run of three or more periods sets tight full stops instead of an ellipsis. In text the
safe fix writes `\dots` (with a space before a following letter); in math the unsafe fix picks
`\cdots` next to a binary operator or relation and `\ldots` otherwise. Comments and verbatim are
never touched, nor are `\DescribeMacro` arguments, the lists of `\foreach` and of TikZ's
`foreach` path operation, and the expl3 code of packages and classes, where `...` is part of a
name or key.
)";

constexpr std::array kEllipsisExamples{
    RuleExample{"Literal dots in text:", "See Chapter 2, 3, ... for details.\n"},
    RuleExample{"Literal dots in a math sum (an operator neighbor picks `\\cdots`):",
                "$a_1 + ... + a_n$\n"},
};

// An empty optional equals neither value, so an unknown or absent neighbour counts as not an
// operator.
bool is_operator_or_relation(std::optional<semantic::MathClass> c) {
  return c == semantic::MathClass::Binary || c == semantic::MathClass::Relation;
}

std::optional<semantic::MathClass> class_of_char(char32_t c) {
  const auto pair = semantic::math::char_class(c);
  if (!pair) return std::nullopt;
  return pair->math_class;
}

// The class of the first (or last) atom of the nearest non-trivia token on one side.
std::optional<semantic::MathClass> neighbour_class(const SyntaxToken& token, bool before) {
  std::optional<SyntaxToken> next = before ? token.prev_token() : token.next_token();
  while (next && is_trivia_kind(kind_of(*next)))
    next = before ? next->prev_token() : next->next_token();
  if (!next) return std::nullopt;
  semantic::MathAtoms atoms = semantic::math::atoms(SyntaxElement(*next));
  std::optional<semantic::MathAtom> chosen;
  // The atom next to the dots is the last one of a preceding token but the first one of a
  // following token. Looking back therefore runs through all the atoms, and looking forward stops
  // after one.
  while (const std::optional<semantic::MathAtom> atom = atoms.next()) {
    chosen = atom;
    if (!before) break;
  }
  if (!chosen) return std::nullopt;
  return chosen->math_class;
}

} // namespace

namespace ellipsis {

// run_start and run_end are byte offsets into text, not into the document. In `$a_1 + ... + a_n$`
// the run fills its word, so both sides come from neighbour_class, which skips the spaces, finds
// `+` and yields `\cdots`. For a word `a,...,b` the run is 2 to 5, both neighbours are commas
// inside the word, and the result is `\ldots`.
std::string_view math_dots_for(const SyntaxToken& token, std::string_view text,
                               std::size_t run_start, std::size_t run_end) {
  std::optional<semantic::MathClass> left;
  if (run_start > 0) {
    left = class_of_char(last_char(text.substr(0, run_start)));
  } else {
    left = neighbour_class(token, true);
  }
  std::optional<semantic::MathClass> right;
  if (run_end < text.size()) {
    right = class_of_char(first_char(text.substr(run_end)));
  } else {
    right = neighbour_class(token, false);
  }
  // An operator on one side is enough.
  return is_operator_or_relation(left) || is_operator_or_relation(right) ? "\\cdots" : "\\ldots";
}

} // namespace ellipsis

namespace {

class Ellipsis final : public LintRule {
public:
  std::string_view id() const override { return "ellipsis"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kEllipsisDescription; }
  std::span<const RuleExample> examples() const override { return kEllipsisExamples; }
  std::span<const SyntaxKind> kinds() const override { return kEllipsisKinds; }
  bool fixable() const override { return true; }

  // Must let through whatever check_node could report. It does, because a run of three or more
  // periods always contains `...`.
  bool may_report(const tree::GreenElement& element, const tree::GreenNode&) const override {
    return element.is_token() && element.as_token()->text().find("...") != std::string_view::npos;
  }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_token()) return;
    const SyntaxToken& word = element.token();
    const std::string_view t = word.text();
    if (t.find("...") == std::string_view::npos) return;
    if (in_describe_argument(element) || in_foreach_list(element)) return;
    const std::size_t s = word.offset();
    // Both conditions are needed: an expl3 region counts only in a file that is macro code, and
    // macro code outside such a region is still checked.
    if (is_macro_code(context) &&
        in_regions(context.expl3_regions(), static_cast<std::uint32_t>(s))) {
      return;
    }
    const semantic::DomainCode domain = domain_at(context, s);
    // Without a known domain there is no way to choose between the text and the math command, so
    // the word is left alone.
    if (domain == semantic::DomainCode::Unspecified) return;
    const bool math = domain == semantic::DomainCode::Math;
    for (std::size_t i = 0; i < t.size();) {
      if (t[i] != '.') {
        ++i;
        continue;
      }
      std::size_t j = i;
      // Takes the run at its full length, so four periods become one command instead of a command
      // and a stray period.
      while (j < t.size() && t[j] == '.')
        ++j;
      if (j - i >= 3) {
        const std::string_view command =
            math ? ellipsis::math_dots_for(word, t, i, j) : std::string_view("\\dots");
        std::string replacement(command);
        // The space ends the control word. `a...b` becomes `a\dots b`; without it TeX would read
        // `\dotsb`, a different command.
        if (j < t.size() && is_ascii_letter(static_cast<unsigned char>(t[j]))) replacement += ' ';
        const std::string message =
            math ? "literal `...` ellipsis; use `" + std::string(command) +
                       "` in math (`\\ldots` for lists, `\\cdots` for operator chains)"
                 : std::string("literal `...` ellipsis; use `\\dots`");
        const std::string description = "Replace `...` with `" + std::string(command) + "`";
        // i and j index the token's text, and adding s turns them into document offsets: in a word
        // at offset 100, a run from 1 to 4 is reported at 101 to 104.
        Finding finding = make_finding(*this, s + i, s + j, message);
        finding.fix = math ? Fix::replace_unsafe(s + i, s + j, replacement, description)
                           : Fix::replace(s + i, s + j, replacement, description);
        out.push_back(std::move(finding));
      }
      // Continues behind the whole run, including runs of one or two periods, so no period is
      // examined as the start of a second run.
      i = j;
    }
  }

private:
  static constexpr std::array kEllipsisKinds{SyntaxKind::WORD};
};

} // namespace

std::unique_ptr<LintRule> make_ellipsis() {
  return std::make_unique<Ellipsis>();
}

} // namespace quorvel::linter::rules
