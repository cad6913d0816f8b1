// swallowed-space: a logo control word that eats the following space.
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <algorithm>
#include <array>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kSwallowedSpaceDescription = R"(
TeX discards the spaces after a control word, so `\LaTeX is` prints "LaTeXis". Only the curated
logo commands (`\TeX`, `\LaTeX`, `\BibTeX`, `\XeLaTeX`, ...) are considered, only in text, and
only when the next word starts with a letter or a digit: a following period or other
punctuation is what the author wanted. The unsafe fix inserts `{}` after the control word.
)";

constexpr std::array kSwallowedSpaceExamples{
    RuleExample{"A logo swallows the following space, gluing it to the next word:",
                "We used \\LaTeX to typeset this.\n"},
};

// Names have no backslash, to match what `command_name` returns, and are compared
// case-sensitively. The size is written out, so it must change with the list: spare slots would be
// empty views, equal to the name of a command without a control word.
constexpr std::array<std::string_view, 19> kLogoCommands = {
    "TeX",      "AmS",      "eTeX",     "LaTeX",    "XeTeX",   "LaTeXe",  "LuaTeX",
    "pdfTeX",   "BibTeX",   "SliTeX",   "PiCTeX",   "AmSTeX",  "XeLaTeX", "ConTeXt",
    "LuaLaTeX", "pdfLaTeX", "MetaPost", "MetaFont", "plainTeX"};

// Works on the token stream around the control word, not on the command's children: the token
// before, the space after, and the word behind that space decide together.
class SwallowedSpace final : public LintRule {
public:
  std::string_view id() const override { return "swallowed-space"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kSwallowedSpaceDescription; }
  std::span<const RuleExample> examples() const override { return kSwallowedSpaceExamples; }
  std::span<const SyntaxKind> kinds() const override { return kSwallowedSpaceKinds; }
  bool fixable() const override { return true; }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& command = element.node();
    const std::string_view name = command_name(command);
    if (std::find(kLogoCommands.begin(), kLogoCommands.end(), name) == kLogoCommands.end()) return;
    // Math and offsets with no known domain both fail this test.
    if (!in_text(context, command.offset())) return;
    const std::optional<SyntaxToken> word = first_control_word(command);
    if (!word) return;
    const std::optional<SyntaxToken> before = word->prev_token();
    // A word that touches the logo on its left, as in `pdf\LaTeX is`, exempts it.
    if (before && kind_of(*before) == SyntaxKind::WORD) return;
    const std::optional<SyntaxToken> space = word->next_token();
    // `\LaTeX{} is` stops here, because a brace and not whitespace follows the control word. The
    // fix therefore produces text that the rule no longer reports.
    if (!space || kind_of(*space) != SyntaxKind::WHITESPACE) return;
    const std::optional<SyntaxToken> next = space->next_token();
    // The token right after the space must itself be a word, so a command or a `$` there ends the
    // check, as does a word starting with punctuation.
    if (!next || kind_of(*next) != SyntaxKind::WORD || !is_alphanumeric(first_char(next->text()))) {
      return;
    }
    const std::string n(name);
    // The finding covers the space, not the logo. In `\LaTeX is` at offset 0, the control word is
    // 0 to 6 and the finding is 6 to 7.
    Finding finding = make_finding(*this, space->offset(), space->text_range().end(),
                                   "`\\" + n + "` swallows the following space; add `{}` (`\\" + n +
                                       "{}`) or `\\ ` so it prints");
    // Start and end are the same offset, so nothing is removed: `{}` goes in at 6 and gives
    // `\LaTeX{} is`, with the space kept.
    finding.fix =
        Fix::replace_unsafe(space->offset(), space->offset(), "{}",
                            "Insert `{}` after `\\" + n + "` so the space is not swallowed");
    out.push_back(std::move(finding));
  }

private:
  static constexpr std::array kSwallowedSpaceKinds{SyntaxKind::COMMAND};
};

} // namespace

std::unique_ptr<LintRule> make_swallowed_space() {
  return std::make_unique<SwallowedSpace>();
}

} // namespace quorvel::linter::rules
