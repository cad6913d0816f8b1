// space-before-command: a space before `\footnote`, `\footnotemark`, `\index` or `\label`.
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

// Looks back from a command to the two tokens before it and reports white space that follows a
// word. check_node filters by name and by text mode, then steps back from the control word;
// `\index` and `\label` must also pass trailed_by_break, which looks at what follows the command.
// A match gives one finding on the white space, with an unsafe fix that deletes that same range.
// No state is kept between commands.
constexpr std::string_view kSpaceBeforeCommandDescription = R"(
A space before `\footnote` or `\footnotemark` puts a gap before the mark, and a space before the
zero-width `\index` or `\label` leaves a stray gap in the line. Only the same-line shape word,
space, command is reported, and math is skipped. For `\index` and `\label` nothing is reported
unless the command is followed by white space, a line break or the end of the text (otherwise the
space is the only one between two words). The deletion is unsafe.
)";

constexpr std::array kSpaceBeforeCommandExamples{
    RuleExample{"A space before a footnote sets a spurious space before the mark:",
                "This is important \\footnote{See the appendix.}\n"},
};

// Whether nothing, or white space, follows the command.
bool trailed_by_break(const SyntaxNode& command) {
  // Starts from the last token of the whole command, so for `\label{a} next` it is the token after
  // the closing brace that is tested.
  const std::optional<SyntaxToken> last = command.last_token();
  if (!last) return true;
  const std::optional<SyntaxToken> next = last->next_token();
  if (!next) return true;
  const SyntaxKind kind = kind_of(*next);
  // Other followers, such as a closing brace or a full stop, are no break, and the space before
  // the command is then kept.
  return kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE;
}

class SpaceBeforeCommand final : public LintRule {
public:
  std::string_view id() const override { return "space-before-command"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kSpaceBeforeCommandDescription; }
  std::span<const RuleExample> examples() const override { return kSpaceBeforeCommandExamples; }
  std::span<const SyntaxKind> kinds() const override { return kSpaceBeforeCommandKinds; }
  bool fixable() const override { return true; }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& command = element.node();
    const std::string_view name = command_name(command);
    // Selects the commands that need the extra test on what follows; the footnote commands skip
    // it.
    const bool zero_width = name == "index" || name == "label";
    if (!zero_width && name != "footnote" && name != "footnotemark") return;
    if (!in_text(context, command.offset())) return;
    const std::optional<SyntaxToken> word = first_control_word(command);
    if (!word) return;
    // A line break is a token of another kind, so a command at the start of a line, indented or
    // not, is not reported.
    const std::optional<SyntaxToken> space = word->prev_token();
    if (!space || kind_of(*space) != SyntaxKind::WHITESPACE) return;
    const std::optional<SyntaxToken> before = space->prev_token();
    // Only a plain word counts. In `\emph{x} \footnote{y}` the token before the space is a brace,
    // so nothing is reported.
    if (!before || kind_of(*before) != SyntaxKind::WORD) return;
    // In `word \label{a} next` the space after the label remains once the first is deleted. In
    // `word \label{a}next` the deletion would join the two words, so the check ends here.
    if (zero_width && !trailed_by_break(command)) return;
    const std::string n(name);
    Finding finding = make_finding(*this, space->offset(), space->text_range().end(),
                                   "spurious space before `\\" + n +
                                       "`; delete it so no stray space is typeset before the "
                                       "command");
    // The range is the whole white-space token, so a run of several spaces held in it goes at
    // once.
    finding.fix = Fix::replace_unsafe(space->offset(), space->text_range().end(), "",
                                      "Delete the space before `\\" + n + "`");
    out.push_back(std::move(finding));
  }

private:
  static constexpr std::array kSpaceBeforeCommandKinds{SyntaxKind::COMMAND};
};

} // namespace

// The class is local to this source file, so other code can create the rule only through this
// function.
std::unique_ptr<LintRule> make_space_before_command() {
  return std::make_unique<SpaceBeforeCommand>();
}

} // namespace quorvel::linter::rules
