// primitive-command: plain-TeX primitives that have a LaTeX form.
#include "linter/rules/merely_referenced.hpp"
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

// Flags commands whose name stands in a table of plain-TeX primitives and builds the message from
// the matching row. check_node looks the name up first, then drops commands that the file defines
// itself, documents written for another format, and the two brace aliases in macro code. A command
// that passes gives one finding; a fix is added only if its row has a replacement and the command
// is really used. No state is kept between calls.
constexpr std::string_view kPrimitiveCommandDescription = R"(
Reports raw plain-TeX primitives that are discouraged in LaTeX source and names the construct
that supersedes each (`\over` becomes `\frac`, `\centerline` the `center` environment, ...). Most
are report-only, because their LaTeX form restructures the arguments (`a \over b` becomes
`\frac{a}{b}`); `\sb` and `\sp` carry a safe one-for-one swap to `_` and `^`, withheld where the
name is merely referenced (`\let\x\sb`). Names the file defines itself are not flagged, nor are
`\bgroup` and `\egroup` in macro code (package and class files), where they are the idiom. A plain
TeX or ConTeXt document (one that ends with `\bye` or opens `\starttext`, without
`\documentclass`) is not checked: these are that format's own commands. A sibling of
`deprecated-command`.
)";

constexpr std::array kPrimitiveCommandExamples{
    RuleExample{
        "A plain-TeX fraction primitive (report-only; the LaTeX form restructures its operands):",
        "$a \\over b$\n"},
    RuleExample{"The plain-TeX subscript alias, carrying a safe swap to `_`:", "$x\\sb2$\n"},
};

// One table row. The name has no backslash, because it is compared with the result of
// command_name; the hint brings its own backticks, because it is pasted into the message as it
// stands.
struct Primitive {
  std::string_view name;
  std::string_view hint;
  std::string_view replacement; // empty: no fix
};

// The size must follow the number of rows. A size that is too large would add rows with an empty
// name, and those would match a command whose name is empty.
constexpr std::array<Primitive, 11> kPrimitives = {{
    {"over", "`\\frac{...}{...}`", ""},
    {"atop", "`\\genfrac` or `\\substack`", ""},
    {"choose", "`\\binom{...}{...}`", ""},
    {"above", "`\\genfrac`", ""},
    {"centerline", "`\\centering` or the `center` environment", ""},
    {"eqno", "`amsmath` equation numbering", ""},
    {"leqno", "`amsmath`'s `leqno` option or `\\tag`", ""},
    {"bgroup", "`{`", ""},
    {"egroup", "`}`", ""},
    {"sb", "`_`", "_"},
    {"sp", "`^`", "^"},
}};

class PrimitiveCommand final : public LintRule {
public:
  std::string_view id() const override { return "primitive-command"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kPrimitiveCommandDescription; }
  std::span<const RuleExample> examples() const override { return kPrimitiveCommandExamples; }
  std::span<const SyntaxKind> kinds() const override { return kPrimitiveCommandKinds; }
  bool fixable() const override { return true; }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& command = element.node();
    const std::string_view name = command_name(command);
    // Points into the constant table, so it stays valid after the loop. The loop does not stop at
    // a match, which is harmless while names are unique; with a duplicate the later row would win.
    const Primitive* primitive = nullptr;
    for (const Primitive& p : kPrimitives) {
      if (p.name == name) primitive = &p;
    }
    // The lookup comes before the questions about the document, so those are asked only for names
    // in the table.
    if (!primitive || document_defines_command(context, name)) return;
    if (context.written_for_other_format()) return;
    // `\bgroup` and `\egroup` are the idiom of macro code, where an explicit brace cannot stand.
    if ((name == "bgroup" || name == "egroup") && is_macro_code(context)) return;
    // The finding and the swap share this range: in `$x\sb2$` the fix puts `_` in place of `\sb`,
    // which gives `$x_2$`.
    const tree::TextRange range = control_word_or_node_range(command);
    const std::string n(name);
    Finding finding =
        make_finding(*this, range.start(), range.end(),
                     "`\\" + n + "` is a raw TeX primitive; use " + std::string(primitive->hint));
    // In `\let\x\sb` the command is only named, and a swap would turn the assignment into
    // `\let\x_`. The finding is still reported there, without a fix.
    if (!primitive->replacement.empty() && !is_merely_referenced(command)) {
      finding.fix =
          Fix::replace(range.start(), range.end(), primitive->replacement,
                       "Replace `\\" + n + "` with `" + std::string(primitive->replacement) + "`");
    }
    out.push_back(std::move(finding));
  }

private:
  // Only command nodes are asked for, which is why check_node can take the name without testing
  // the kind.
  static constexpr std::array kPrimitiveCommandKinds{SyntaxKind::COMMAND};
};

} // namespace

std::unique_ptr<LintRule> make_primitive_command() {
  return std::make_unique<PrimitiveCommand>();
}

} // namespace quorvel::linter::rules
