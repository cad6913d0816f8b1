// deprecated-command: the obsolete two-letter font switches.
#include "linter/rules/context_tests.hpp"
#include "linter/rules/merely_referenced.hpp"
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <array>
#include <utility>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kDeprecatedCommandDescription = R"(
Reports the obsolete two-letter font switches (`\bf`, `\it`, `\rm`, `\sf`, `\tt`, `\sc`, `\sl`)
that LaTeX 2e superseded with the `\...series`, `\...shape` and `\...family` declarations; they
do not combine (`{\bf\it x}` is not bold italic). `\em` is not flagged. A name the file defines
itself is the user's macro and is not flagged anywhere, and the declaration of a switch is not a
use of it (`\font\rm=cmr10`, `\DeclareOldFontCommand{\rm}{...}{...}`). The safe fix swaps just
the control word, and is withheld where the switch is merely referenced (`\let\x\rm`,
`\ifx\rm\y`) and in math, where the old switches choose a math alphabet and the declarations are
errors (`$x^{\rm th}$`). A plain TeX or ConTeXt document (one that ends with `\bye` or opens
`\starttext`, without `\documentclass`) is not checked: the switches are that format's own, and
the LaTeX declarations do not exist there.
)";

constexpr std::array kDeprecatedCommandExamples{
    RuleExample{"An obsolete two-letter font switch:", "{\\bf important}\n"},
};

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kSwitches = {{
    {"bf", "bfseries"},
    {"it", "itshape"},
    {"rm", "rmfamily"},
    {"sf", "sffamily"},
    {"tt", "ttfamily"},
    {"sc", "scshape"},
    {"sl", "slshape"},
}};

bool is_font_declaration(std::string_view name) {
  return name == "DeclareOldFontCommand";
}

// The switch is the name a declaration gives a font or its meaning: `\font\rm=cmr10` or an
// argument of `\DeclareOldFontCommand{\rm}{\normalfont\rmfamily}{\mathrm}`.
bool is_declared_here(const SyntaxNode& command) {
  if (in_argument_of(SyntaxElement(command), &is_font_declaration)) return true;
  const std::optional<SyntaxToken> word = first_control_word(command);
  if (!word) return false;
  for (std::optional<SyntaxToken> before = word->prev_token(); before;
       before = before->prev_token()) {
    const SyntaxKind kind = kind_of(*before);
    if (is_trivia_kind(kind)) continue;
    return kind == SyntaxKind::CONTROL_WORD && before->text() == "\\font";
  }
  return false;
}

// Whether the command stands in math: the domain at the command, or where that is unspecified
// (a group after a command's arguments, `$\mbox{a} {\rm b}$`, or an argument of a command
// without a signature) the domain at the nearest enclosing node that has one.
bool in_math_around(const SyntaxNode& command, const LintContext& context) {
  for (std::optional<SyntaxNode> node = command; node; node = node->parent()) {
    const semantic::DomainCode domain = domain_at(context, node->offset());
    if (domain != semantic::DomainCode::Unspecified) return domain == semantic::DomainCode::Math;
  }
  return false;
}

class DeprecatedCommand final : public LintRule {
public:
  std::string_view id() const override { return "deprecated-command"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kDeprecatedCommandDescription; }
  std::span<const RuleExample> examples() const override { return kDeprecatedCommandExamples; }
  std::span<const SyntaxKind> kinds() const override { return kDeprecatedCommandKinds; }
  bool fixable() const override { return true; }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& command = element.node();
    const std::string_view name = command_name(command);
    if (name.size() != 2) return;
    std::string_view replacement;
    for (const auto& [from, to] : kSwitches) {
      if (from == name) replacement = to;
    }
    if (replacement.empty() || document_defines_command(context, name)) return;
    if (context.written_for_other_format() || is_declared_here(command)) return;
    const tree::TextRange range = control_word_or_node_range(command);
    const std::string n(name);
    const std::string r(replacement);
    Finding finding = make_finding(*this, range.start(), range.end(),
                                   "`\\" + n + "` is deprecated; use `\\" + r + "`");
    // In math the old switches select a math alphabet, while their replacements are text
    // declarations that LaTeX refuses there ("\rmfamily invalid in math mode").
    if (!is_merely_referenced(command) && !in_math_around(command, context)) {
      finding.fix = Fix::replace(range.start(), range.end(), "\\" + r,
                                 "Replace `\\" + n + "` with `\\" + r + "`");
    }
    out.push_back(std::move(finding));
  }

private:
  static constexpr std::array kDeprecatedCommandKinds{SyntaxKind::COMMAND};
};

} // namespace

std::unique_ptr<LintRule> make_deprecated_command() {
  return std::make_unique<DeprecatedCommand>();
}

} // namespace quorvel::linter::rules
