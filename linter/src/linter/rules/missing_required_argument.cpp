// missing-required-argument: a command with fewer brace groups than its signature requires,
// where nothing can supply the argument.
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"
#include "semantic/define/definition_kind.hpp"
#include "semantic/signature.hpp"

#include <algorithm>
#include <array>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kMissingRequiredArgumentDescription = R"(
Reports a command written with fewer `{...}` groups than the required arguments of its built-in
signature. TeX accepts an unbraced single token as an argument (`\frac12`), so the rule fires
only at a hard boundary, where nothing can follow that would supply the argument: the end of the
enclosing group, of the math or of the environment, `&`, `\\`, a blank line or the end of the
file. Macro definition bodies, arguments of commands without a built-in signature, standalone
`{...}` groups, a command named alone as an argument that is neither text nor math
(`\DescribeMacro{\cite}`), `\let`-style aliases, starred forms (whose arguments differ) and names the file defines itself
are skipped. The rule
only reports.
)";

constexpr std::array kMissingRequiredArgumentExamples{
    RuleExample{"A fraction missing its denominator:", "$\\frac{1}$\n"},
    RuleExample{"A command left bare at the end of a group, with nothing to take:",
                "\\emph{see \\textbf}\n"},
};

// Tokens that neither supply an argument nor end the search for one. NEWLINE is left out on
// purpose: callers count it themselves, because a second one makes a blank line.
bool is_passable_token(SyntaxKind kind) {
  return kind == SyntaxKind::COMMENT || kind == SyntaxKind::WHITESPACE ||
         kind == SyntaxKind::DOC_MARGIN || kind == SyntaxKind::GUARD;
}

// A command right after a definition command is the name being defined (`\newcommand\Cref{...}`).
bool is_defined_name(const SyntaxNode& command) {
  // Trivia is skipped first, so a space or comment between the definition command and the name
  // does not hide the link.
  std::optional<SyntaxElement> before = command.prev_sibling_or_token();
  while (before && before->is_token() && is_trivia_kind(kind_of(before->token()))) {
    before = before->prev_sibling_or_token();
  }
  return before && is_node_of(*before, SyntaxKind::COMMAND) &&
         semantic::define::is_definition_command(command_name(before->node()));
}

// `\DeclareOption*{...}`: the starred form has arguments of its own.
bool is_starred(const SyntaxNode& command) {
  // Nothing before the control word counts. After it, the first child that is not trivia settles
  // the answer, so a star further along, behind a group for instance, is not taken for a starred
  // form.
  bool after_word = false;
  for (const SyntaxElement& child : command.children_with_tokens()) {
    if (is_token_of(child, SyntaxKind::CONTROL_WORD)) {
      after_word = true;
      continue;
    }
    if (!after_word) continue;
    if (child.is_token() && is_trivia_kind(kind_of(child.token()))) continue;
    return is_token_of(child, SyntaxKind::WORD) && child.token().text().starts_with("*");
  }
  return false;
}

// The group holds the command and nothing else but trivia and its braces.
bool alone_in_group(const SyntaxNode& command, const SyntaxNode& group) {
  for (const SyntaxElement& child : group.children_with_tokens()) {
    if (child.is_token()) {
      const SyntaxKind kind = kind_of(child.token());
      if (kind == SyntaxKind::L_BRACE || kind == SyntaxKind::R_BRACE || is_trivia_kind(kind)) {
        continue;
      }
      return false;
    }
    // A second command in the group makes this fail, as does a plain word through the token branch
    // above, so `{see \textbf}` is not a lone name.
    if (child.node() != command) return false;
  }
  return true;
}

// A command named alone in an argument that is neither text nor math is a name the command
// around it reads, not a use: `\DescribeMacro{\cite}` documents `\cite` (while `\emph{\textbf}`
// typesets its argument and is reported).
bool names_the_command(const SyntaxNode& command, const SyntaxNode& group,
                       const SyntaxNode& parent) {
  if (!alone_in_group(command, group)) return false;
  // The enclosing command's signature tells what its argument holds; without one nothing can be
  // concluded here, and `in_exempt_context` has its own test for that case.
  const semantic::CommandSignature* signature =
      semantic::SignatureDb::builtin().command(command_name(parent));
  if (!signature) return false;
  std::size_t index = 0; // the group's place among the parent's groups
  for (const SyntaxElement& child : parent.children_with_tokens()) {
    if (!is_node_of(child, SyntaxKind::GROUP)) continue;
    if (child.node() == group) break;
    ++index;
  }
  // Matches the group to a required argument by position, passing over optional ones. For the
  // second group `index` is 1: the first required argument lowers it to 0 and is skipped, and the
  // second is judged. The unsigned counter may wrap on that last step, but the function returns at
  // once. A group beyond the required arguments gives false.
  for (const semantic::ArgSpec& arg : signature->args) {
    if (!arg.required) continue;
    if (index-- > 0) continue;
    return arg.content != semantic::ContentKind::Prose &&
           arg.domain == semantic::ArgDomain::Unknown;
  }
  return false;
}

// Climbs through all enclosing groups, not just the innermost, since an outer definition body or
// unknown macro exempts everything inside it. One exempting level is enough; false means that each
// level was examined and passed.
bool in_exempt_context(const SyntaxNode& command) {
  for (std::optional<SyntaxNode> up = command.parent(); up; up = up->parent()) {
    const SyntaxKind kind = kind_of(*up);
    if (kind != SyntaxKind::GROUP && kind != SyntaxKind::OPTIONAL) continue;
    const std::optional<SyntaxNode> parent = up->parent();
    if (!parent) return true;
    const SyntaxKind parent_kind = kind_of(*parent);
    // A braced script is ordinary math, so it exempts nothing by itself and the climb goes on to
    // what encloses it.
    if (parent_kind == SyntaxKind::SUBSCRIPT || parent_kind == SyntaxKind::SUPERSCRIPT) continue;
    // A group that is no command's argument stands alone, and the command in it is left
    // unreported.
    if (parent_kind != SyntaxKind::COMMAND) return true;
    // The lone-name test applies only to the group directly around the command; further out, the
    // group holds more than the bare name.
    if (kind == SyntaxKind::GROUP && *up == *command.parent() &&
        names_the_command(command, *up, *parent)) {
      return true;
    }
    // Three kinds of enclosing command exempt the content: one that defines something, one whose
    // signature is unknown, and one that is itself the name being defined, whose group is then the
    // definition's body.
    const std::string_view name = command_name(*parent);
    if (semantic::define::is_definition_command(name)) return true;
    if (!semantic::SignatureDb::builtin().command(name)) return true;
    if (is_defined_name(*parent)) return true;
  }
  return false;
}

// `\let\bold\textbf`: the command follows another that takes no argument of its own.
bool follows_bare_command(const SyntaxNode& command) {
  // One line break may separate the two commands; a blank line breaks the link and gives false.
  bool newline_seen = false;
  for (std::optional<SyntaxElement> before = command.prev_sibling_or_token(); before;
       before = before->prev_sibling_or_token()) {
    if (before->is_token()) {
      const SyntaxKind kind = kind_of(before->token());
      if (is_passable_token(kind)) continue;
      if (kind == SyntaxKind::NEWLINE && !newline_seen) {
        newline_seen = true;
        continue;
      }
      return false;
    }
    const SyntaxNode& node = before->node();
    if (kind_of(node) != SyntaxKind::COMMAND) return false;
    // A group, optional argument or verbatim token shows that the earlier command already has its
    // argument, so the pair is not an alias. In `\let\bold\textbf`, `\bold` has none of these, and
    // the check of `\textbf` stops with true.
    for (const SyntaxElement& child : node.children_with_tokens()) {
      if (is_token_of(child, SyntaxKind::VERB) || is_node_of(child, SyntaxKind::GROUP) ||
          is_node_of(child, SyntaxKind::OPTIONAL)) {
        return false;
      }
    }
    return true;
  }
  return false;
}

// Looks forward for the first thing that could matter after the command. True means nothing can
// supply the argument. In `$\frac{1}$` the closing dollar gives true, while in `\frac 12` the word
// gives false, because TeX would take its characters as arguments.
bool at_hard_boundary(const SyntaxNode& command) {
  bool newline_seen = false;
  // When the siblings run out, the search continues after the parent. `newline_seen` is kept
  // across levels, so a blank line is still recognised if its two newlines lie in different nodes.
  SyntaxNode level = command;
  while (true) {
    for (std::optional<SyntaxElement> next = level.next_sibling_or_token(); next;
         next = next->next_sibling_or_token()) {
      if (next->is_token()) {
        const SyntaxToken& token = next->token();
        const SyntaxKind kind = kind_of(token);
        if (is_passable_token(kind)) continue;
        if (kind == SyntaxKind::NEWLINE) {
          if (newline_seen) return true;
          newline_seen = true;
          continue;
        }
        // Other tokens, including control symbols apart from `\]`, might serve as an unbraced
        // argument, so they give false.
        return kind == SyntaxKind::R_BRACE || kind == SyntaxKind::DOLLAR ||
               kind == SyntaxKind::AMPERSAND ||
               (kind == SyntaxKind::CONTROL_SYMBOL && token.text() == "\\]");
      }
      // Of the nodes, only an environment's end and a line break stop the search with true; a
      // following command or group could be taken as the argument.
      const SyntaxKind kind = kind_of(next->node());
      return kind == SyntaxKind::END || kind == SyntaxKind::LINE_BREAK;
    }
    const std::optional<SyntaxNode> parent = level.parent();
    // The root has no more siblings, so the end of the file has been reached.
    if (!parent) return true;
    level = *parent;
  }
}

// Judges each command on its own and keeps no state between visits, which is why `finish` adds
// nothing. The checks in `visit` run from signature lookup and counting to walks through the tree,
// and the first one that excuses the command ends the visit.
class Visitor final : public LintVisitor {
public:
  explicit Visitor(const LintRule& rule) : rule_(rule) {}

  void visit(const SyntaxElement& element, const LintContext& context,
             std::vector<Finding>& out) override {
    if (!element.is_node() || kind_of(element.node()) != SyntaxKind::COMMAND) return;
    const SyntaxNode& command = element.node();
    const std::string_view name = command_name(command);
    if (name.empty()) return;
    const semantic::CommandSignature* signature = semantic::SignatureDb::builtin().command(name);
    if (!signature || signature->verbatim) return;
    const auto args = signature->args.items();
    // One verbatim argument is enough to skip the command, because its content need not appear as
    // a brace group and the count below would be too low.
    if (std::any_of(args.begin(), args.end(), [](const auto& arg) { return arg.verbatim; })) {
      return;
    }
    const auto required = static_cast<std::size_t>(
        std::count_if(args.begin(), args.end(), [](const auto& arg) { return arg.required; }));
    if (required == 0) return;
    // A control symbol the parser keeps inside the command is an unbraced argument: the name a
    // definition defines (`\renewcommand\"{...}`).
    std::size_t provided = 0;
    // Optional arguments are not counted, in line with `required`, which leaves them out as well.
    for (const SyntaxElement& child : command.children_with_tokens()) {
      if (is_node_of(child, SyntaxKind::GROUP) || is_token_of(child, SyntaxKind::CONTROL_SYMBOL)) {
        ++provided;
      }
    }
    if (provided >= required) return;
    if (document_defines_command(context, name)) return;
    if (is_starred(command)) return;
    // These tests come before the boundary test because a bare name in an exempt place often
    // stands right before a closing brace, which would otherwise count as a hard boundary.
    if (in_exempt_context(command) || follows_bare_command(command)) return;
    if (!at_hard_boundary(command)) return;
    const std::string n(name);
    std::string message;
    // The wording depends on how much is there: `\frac{1}` has 1 of 2 and is "missing 1 of its 2
    // required arguments", while a bare `\frac` is "missing its 2 required arguments".
    if (provided > 0) {
      message = "`\\" + n + "` is missing " + std::to_string(required - provided) + " of its " +
                std::to_string(required) + " required arguments";
    } else if (required != 1) {
      message = "`\\" + n + "` is missing its " + std::to_string(required) + " required arguments";
    } else {
      message = "`\\" + n + "` is missing its required argument";
    }
    const tree::TextRange range = control_word_or_node_range(command);
    out.push_back(make_finding(rule_, range.start(), range.end(), std::move(message)));
  }

  bool wants(SyntaxKind kind) const override { return kind == SyntaxKind::COMMAND; }

  void finish(const LintContext&, std::vector<Finding>&) override {}

private:
  // Held by reference, so the rule must outlive the visitors it creates.
  const LintRule& rule_;
};

class MissingRequiredArgument final : public LintRule {
public:
  std::string_view id() const override { return "missing-required-argument"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kMissingRequiredArgumentDescription; }
  std::span<const RuleExample> examples() const override {
    return kMissingRequiredArgumentExamples;
  }
  std::unique_ptr<LintVisitor> visitor() const override { return std::make_unique<Visitor>(*this); }
};

} // namespace

std::unique_ptr<LintRule> make_missing_required_argument() {
  return std::make_unique<MissingRequiredArgument>();
}

} // namespace quorvel::linter::rules
