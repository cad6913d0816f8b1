// blank-line-in-keyval: a blank line at the top level of a key-value argument.
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"
#include "semantic/signature.hpp"

#include <algorithm>
#include <array>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kBlankLineInKeyvalDescription = R"(
A blank line at the top level of a key-value argument (`\hypersetup`, `\tikzset`, `\sisetup`,
`\geometry`, ...) is a `\par`. The key-value processor's macros are not long, so the call aborts
with an error that names the processor instead of the author's command (for `\hypersetup`:
"Paragraph ended before `\kv@processor@default` was complete"). A blank line nested inside a
value's braces compiles and is not reported, an unclosed argument is left to its parse error, and
only the built-in signatures are consulted. The safe fix drops the blank line and keeps the
indentation of the next line: it edits only white space that the processor strips.
)";

constexpr std::array kBlankLineInKeyvalExamples{
    RuleExample{"A blank line separating two keys, which aborts the call:",
                "\\hypersetup{colorlinks=true,\n\nlinkcolor=blue}\n"},
};

// Both the specification's kind and its content must match, so an optional argument holding
// key-value content does not qualify.
bool is_keyval(const semantic::ArgSpec& arg) {
  return arg.required && arg.kind == semantic::ArgKind::Req &&
         arg.content == semantic::ContentKind::Keyval;
}

// Looks up each command in the built-in signatures, pairs its arguments with the signature's
// slots, and scans the top level of each mandatory key-value argument for runs of white space that
// contain a blank line.
class BlankLineInKeyval final : public LintRule {
public:
  std::string_view id() const override { return "blank-line-in-keyval"; }
  Severity severity() const override { return Severity::Error; }
  std::string_view description() const override { return kBlankLineInKeyvalDescription; }
  std::span<const RuleExample> examples() const override { return kBlankLineInKeyvalExamples; }
  std::span<const SyntaxKind> kinds() const override { return kBlankLineInKeyvalKinds; }
  bool fixable() const override { return true; }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& command = element.node();
    const std::string_view name = command_name(command);
    if (name.empty()) return;
    const semantic::CommandSignature* signature = semantic::SignatureDb::builtin().command(name);
    if (!signature) return;
    const auto args = signature->args.items();
    // Ends the work early for commands with no key-value argument, before the document's own
    // definitions are consulted.
    if (std::none_of(args.begin(), args.end(), is_keyval)) return;
    // A document that defines a command of this name may give it different arguments, so the
    // built-in signature no longer tells which one is key-value.
    if (document_defines_command(context, name)) return;
    // Declared outside the loop so that one position in the signature serves all the children.
    std::size_t cursor = 0;
    for (const SyntaxNode& child : command.children()) {
      const SyntaxKind kind = kind_of(child);
      if (kind != SyntaxKind::GROUP && kind != SyntaxKind::OPTIONAL) continue;
      // OPTIONAL children are matched too, although they are never checked, so that they are
      // paired with their own slots before a later group is considered.
      const semantic::ArgSpec* arg = semantic::match_next_arg(
          args, cursor,
          kind == SyntaxKind::GROUP ? semantic::ArgKind::Req : semantic::ArgKind::Opt);
      if (!arg || !is_keyval(*arg) || kind != SyntaxKind::GROUP) continue;
      check_group(child, name, out);
    }
  }

private:
  void check_group(const SyntaxNode& group, std::string_view name,
                   std::vector<Finding>& out) const {
    // The closing delimiter is looked for in a separate pass, before any finding is made, because
    // in an unclosed group the text up to the end may not belong to the argument.
    bool closed = false;
    for (const SyntaxElement& child : group.children_with_tokens()) {
      if (is_token_of(child, SyntaxKind::R_BRACE) || is_token_of(child, SyntaxKind::R_BRACKET)) {
        closed = true;
      }
    }
    if (!closed) return;
    // Collects adjacent WHITESPACE and NEWLINE tokens that are direct children of the group. A
    // nested brace group is a single child node, so blank lines inside it never enter a run.
    std::vector<SyntaxToken> run;
    const auto close_run = [&] {
      std::size_t newlines = 0;
      for (const SyntaxToken& token : run) {
        if (kind_of(token) == SyntaxKind::NEWLINE) ++newlines;
      }
      // One NEWLINE merely ends a line; a second one in the same run, with at most white space
      // between them, makes a blank line. An empty run counts 0, so calling this between two
      // adjacent non-blank elements does nothing.
      if (newlines >= 2) {
        // Keep one line break and the indentation of the next line.
        std::string text;
        for (const SyntaxToken& token : run)
          text += token.text();
        const std::size_t start = run.front().offset();
        const std::size_t end = run.back().text_range().end();
        std::size_t last_break = text.find_last_of('\n');
        // Keeps a CRLF pair whole. For `\r\n\r\n` the last `\n` is at index 3 and the step back to
        // 2 leaves `\r\n` as the replacement.
        if (last_break > 0 && text[last_break - 1] == '\r') --last_break;
        Finding finding = make_finding(*this, start, end,
                                       "blank line in `\\" + std::string(name) +
                                           "`'s key-value argument; the `\\par` aborts the call");
        // The whole run is replaced by its own tail from the last line break on. A run of two line
        // breaks and two spaces becomes one line break and two spaces, which keeps the next key's
        // indentation.
        finding.fix = Fix::replace(start, end, text.substr(last_break), "Remove the blank line");
        out.push_back(std::move(finding));
      }
      run.clear();
    };
    for (const SyntaxElement& child : group.children_with_tokens()) {
      if (child.is_token()) {
        const SyntaxKind kind = kind_of(child.token());
        if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) {
          run.push_back(child.token());
          continue;
        }
      }
      // Any other element, including a comma, a word, a nested group or the closing brace, ends
      // the run.
      close_run();
    }
    // Handles a run that reaches the last child with nothing after it to end it.
    close_run();
  }

  // Static storage is needed because `kinds` returns a span over this array.
  static constexpr std::array kBlankLineInKeyvalKinds{SyntaxKind::COMMAND};
};

} // namespace

std::unique_ptr<LintRule> make_blank_line_in_keyval() {
  return std::make_unique<BlankLineInKeyval>();
}

} // namespace quorvel::linter::rules
