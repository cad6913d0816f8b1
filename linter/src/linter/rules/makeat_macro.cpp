// makeat-macro: an `@` macro name used where `@` is not a letter.
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <array>
#include <string>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kMakeatMacroDescription = R"(
Reports a macro whose name contains `@` used outside a `\makeatletter` ... `\makeatother` region.
There `@` is not a letter, so `\foo@bar` reads as `\foo` followed by the text `@bar`. The rule
decides from the lexer's tokens, so package and class files, where `@` is a letter from the
start, are never concerned, nor is a file that sets the category code of `@` itself or defines
`@` names (code that a package reads with `@` as a letter). The end-of-sentence `\@` is not
flagged. It only reports: the fix
is to wrap the use in `\makeatletter` and `\makeatother`.
)";

constexpr std::array kMakeatMacroExamples{
    RuleExample{"An internal `@` macro used without `\\makeatletter`:", "\\my@command\n"},
    RuleExample{"A leading-`@` macro (a `\\@`-prefixed internal) outside a region:",
                "\\@ifstar{\\StarredForm}{\\PlainForm}\n"},
};

// The length of the leading run of ASCII letters and `@`.
std::size_t name_run(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() &&
         (is_ascii_letter(static_cast<unsigned char>(text[n])) || text[n] == '@')) {
    ++n;
  }
  return n;
}

class MakeatMacro final : public LintRule {
public:
  std::string_view id() const override { return "makeat-macro"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kMakeatMacroDescription; }
  std::span<const RuleExample> examples() const override { return kMakeatMacroExamples; }
  std::span<const SyntaxKind> kinds() const override { return kMakeatMacroKinds; }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    std::optional<SyntaxToken> control;
    if (element.is_token()) {
      if (element.token().text() != "\\@") return;
      control = element.token();
    } else {
      // Cheap test on the green node first: a split name leaves a word starting with `@` right
      // after the control word, as the next child or, when the control word ends the command,
      // as the token after the command.
      const tree::GreenNode& green = element.node().green();
      std::uint32_t i = 0;
      while (i < green.child_count() &&
             (green.child(i)->is_node() ||
              green.child(i)->kind() != syntax::to_raw(SyntaxKind::CONTROL_WORD))) {
        ++i;
      }
      if (i + 1 < green.child_count()) {
        const tree::GreenElement* next = green.child(i + 1);
        if (next->is_node() || next->kind() != syntax::to_raw(SyntaxKind::WORD) ||
            !next->as_token()->text().starts_with("@")) {
          return;
        }
      }
      control = first_control_word(element.node());
      if (!control) return;
      std::string_view name = control->text();
      while (!name.empty() && name.front() == '\\')
        name.remove_prefix(1);
      if (name == "xymatrix" || name == "ar") return;
    }
    const std::optional<SyntaxToken> next = control->next_token();
    if (!next || kind_of(*next) != SyntaxKind::WORD) return;
    const std::string_view text = next->text();
    if (element.is_node() && (text.empty() || text[0] != '@')) return;
    const std::size_t n = name_run(text);
    if (n == 0) return;
    // Package, class and documented sources are code read with `@` as a letter; a split name
    // there comes from a `\makeatother` inside a group, which the lexer does not scope. The
    // same holds for a file that sets the category code of `@` or defines `@` names itself.
    if (is_macro_code(context) || has_dtx_extension(context.path()) ||
        has_extension(context.path(), "ins")) {
      return;
    }
    const std::string head(control->text());
    const std::string tail(text.substr(0, n));
    out.push_back(make_finding(*this, control->offset(), next->offset() + n,
                               "`" + head + tail +
                                   "` uses `@` in a macro name outside a `\\makeatletter` region; "
                                   "`@` is not a letter here, so this reads as `" +
                                   head + "` followed by the text `" + tail + "`"));
  }

private:
  static constexpr std::array kMakeatMacroKinds{SyntaxKind::COMMAND, SyntaxKind::CONTROL_SYMBOL};
};

} // namespace

std::unique_ptr<LintRule> make_makeat_macro() {
  return std::make_unique<MakeatMacro>();
}

} // namespace quorvel::linter::rules
