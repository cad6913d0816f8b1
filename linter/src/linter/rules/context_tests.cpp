/*
 * Answers yes-or-no questions about where an element stands, by climbing from its parent towards
 * the root and reading command or environment names on the way. Most tests accept a match at any
 * level through `in_argument_of`. Tests for commands whose argument may be separated from them use
 * `nearest_argument_of`, which looks at one group only and then walks back over its siblings.
 * Nothing is cached or changed, so the tests can be called in any order.
 */
#include "linter/rules/context_tests.hpp"

#include "linter/rules/support.hpp"
#include "semantic/signature.hpp"

#include <algorithm>
#include <array>

namespace quorvel::linter::rules {

namespace {

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

constexpr std::array<std::string_view, 5> kPgfmathCommands = {
    "addplot", "pgfmathparse", "pgfmathsetmacro", "pgfmathtruncatemacro", "pgfmathsetlengthmacro"};

constexpr std::array<std::string_view, 9> kPictureEnvironments = {
    "axis",        "groupplot",   "polaraxis",    "pgfpicture",  "loglogaxis",
    "tikzpicture", "ternaryaxis", "semilogxaxis", "semilogyaxis"};

constexpr std::array<std::string_view, 11> kMathFontCommands = {
    "mathrm",  "mathsf",  "mathbf",   "mathit",     "mathtt",      "mathbb",
    "mathcal", "mathscr", "mathfrak", "mathnormal", "operatorname"};

bool is_argument_kind(SyntaxKind kind) {
  return kind == SyntaxKind::GROUP || kind == SyntaxKind::OPTIONAL;
}

// The command whose argument the node is, or nothing.
std::optional<SyntaxNode> argument_owner(const SyntaxNode& node) {
  // A bare group such as `{\tt x}` has no owner, and neither does a group that the tree places
  // beside a command instead of inside it.
  if (!is_argument_kind(kind_of(node))) return std::nullopt;
  std::optional<SyntaxNode> parent = node.parent();
  if (!parent || kind_of(*parent) != SyntaxKind::COMMAND) return std::nullopt;
  return parent;
}

// A command unknown to the built-in signatures is not a rule command.
bool is_rule_command(std::string_view name) {
  const semantic::CommandSignature* signature = semantic::SignatureDb::builtin().command(name);
  return signature && signature->rule;
}

// The word test for callers that put no condition on the word between command and group.
bool accept_any_word(std::string_view) {
  return true;
}

} // namespace

// An argument whose command is refused does not end the climb: in `\texttt{\emph{a-b}}` the text
// is first found under `emph`, then under `texttt`. The element itself is not tested, only its
// ancestors.
bool in_argument_of(const SyntaxElement& element, NameTest accept) {
  for (std::optional<SyntaxNode> up = element.parent(); up; up = up->parent()) {
    if (const std::optional<SyntaxNode> owner = argument_owner(*up)) {
      const std::string_view name = command_name(*owner);
      if (!name.empty() && accept(name)) return true;
    }
  }
  return false;
}

// Same climb as above. The predicate is a plain function pointer and cannot capture, so the
// context is passed through to it.
bool in_argument_of(const SyntaxElement& element, const LintContext& context,
                    bool (*accept)(const LintContext&, std::string_view name)) {
  for (std::optional<SyntaxNode> up = element.parent(); up; up = up->parent()) {
    if (const std::optional<SyntaxNode> owner = argument_owner(*up)) {
      const std::string_view name = command_name(*owner);
      if (!name.empty() && accept(context, name)) return true;
    }
  }
  return false;
}

bool nearest_argument_of(const SyntaxElement& element, NameTest accept, WordTest word_test,
                         bool pass_newlines) {
  std::optional<SyntaxNode> group = element.parent();
  // Elements between the start and its argument, such as an environment, are climbed over; the
  // first GROUP or OPTIONAL decides and outer ones are not tried.
  while (group && !is_argument_kind(kind_of(*group)))
    group = group->parent();
  if (!group) return false;
  if (const std::optional<SyntaxNode> owner = argument_owner(*group)) {
    const std::string_view name = command_name(*owner);
    // A refused owner is not final: the siblings before the group are still examined.
    if (!name.empty() && accept(name)) return true;
  }
  bool word_passed = false;
  // Walks back from the group to the command it follows. For `\cmidrule(lr){2-3}` the group is
  // preceded by the word `(lr)`, which passes the word test, and then by the command, whose name
  // decides.
  for (std::optional<SyntaxElement> before = group->prev_sibling_or_token(); before;
       before = before->prev_sibling_or_token()) {
    if (before->is_node()) {
      // The first node met settles the answer, so another group between the command and this one
      // gives false.
      if (kind_of(before->node()) != SyntaxKind::COMMAND) return false;
      const std::string_view name = command_name(before->node());
      return !name.empty() && accept(name);
    }
    const SyntaxKind kind = kind_of(before->token());
    if (kind == SyntaxKind::WHITESPACE) continue;
    if (kind == SyntaxKind::NEWLINE && pass_newlines) continue;
    // Only one word may stand between them; a second one means that the group belongs to running
    // text.
    if (kind == SyntaxKind::WORD && !word_passed && word_test(before->token().text())) {
      word_passed = true;
      continue;
    }
    return false;
  }
  return false;
}

bool in_key_argument(const SyntaxElement& element, const LintContext& context) {
  return in_argument_of(element, context, [](const LintContext& c, std::string_view name) {
    // The semantic model decides, not a fixed list, which is why this test needs the context.
    return c.semantic().is_semantic_command(name);
  });
}

bool in_texttt_argument(const SyntaxElement& element) {
  return in_argument_of(element, [](std::string_view name) { return name == "texttt"; });
}

bool in_typewriter_text(const SyntaxElement& element) {
  if (in_texttt_argument(element)) return true;
  for (std::optional<SyntaxNode> up = element.parent(); up; up = up->parent()) {
    // Groups that are a command's argument are passed over here; only free-standing groups are
    // checked for an opening font switch.
    if (kind_of(*up) != SyntaxKind::GROUP || argument_owner(*up)) continue;
    // The group's first element after its brace and white space decides.
    for (const SyntaxElement& child : up->children_with_tokens()) {
      const SyntaxKind kind = kind_of(child);
      if (kind == SyntaxKind::L_BRACE || is_trivia_kind(kind)) continue;
      if (kind == SyntaxKind::COMMAND) {
        const std::string_view name = command_name(child.node());
        if (name == "tt" || name == "ttfamily") return true;
      }
      // Leaves only the inner loop: a group that opens with something else does not rule out an
      // outer group that opens with `\ttfamily`.
      break;
    }
  }
  return false;
}

bool in_describe_argument(const SyntaxElement& element) {
  return in_argument_of(element, [](std::string_view name) {
    return name == "DescribeMacro" || name == "DescribeEnv";
  });
}

bool is_cmidrule_trim(std::string_view text) {
  // The minimum length of 3 refuses `()` and also keeps the range below, which drops both
  // parentheses, well formed.
  if (text.size() < 3 || text.front() != '(' || text.back() != ')') return false;
  return std::all_of(text.begin() + 1, text.end() - 1, [](char c) { return c == 'l' || c == 'r'; });
}

bool in_rule_command_argument(const SyntaxElement& element) {
  // Line breaks are not passed, so the span must follow the command on the same line.
  return nearest_argument_of(element, &is_rule_command, &is_cmidrule_trim, false);
}

bool in_pgfmath_argument(const SyntaxElement& element) {
  // Any single word and line breaks may come between, as in `\addplot expression {x-1}`.
  return nearest_argument_of(
      element, [](std::string_view name) { return one_of(kPgfmathCommands, name); },
      &accept_any_word, true);
}

bool in_foreach_list(const SyntaxElement& element) {
  std::optional<SyntaxNode> group = element.parent();
  // Only GROUP counts here, so an OPTIONAL on the way up is climbed over.
  while (group && kind_of(*group) != SyntaxKind::GROUP)
    group = group->parent();
  if (!group) return false;
  std::optional<SyntaxElement> before = group->prev_sibling_or_token();
  while (before && before->is_token() && is_trivia_kind(kind_of(before->token()))) {
    before = before->prev_sibling_or_token();
  }
  // The word `in` directly before the group, white space aside, is what marks a list; it is
  // required before the longer search for `foreach` starts.
  if (!before || !is_token_of(*before, SyntaxKind::WORD) || before->token().text() != "in") {
    return false;
  }
  // Searches back past the loop variables. In `\foreach \x in {1,...,4}` the command `\x` is
  // stepped over and `\foreach` gives the answer.
  for (before = before->prev_sibling_or_token(); before; before = before->prev_sibling_or_token()) {
    if (before->is_node()) {
      if (kind_of(before->node()) == SyntaxKind::COMMAND &&
          command_name(before->node()) == "foreach") {
        return true;
      }
      continue;
    }
    const SyntaxKind kind = kind_of(before->token());
    // TikZ's `foreach` path operation: `\draw (0,0) foreach \x in {1,...,4} {...};`.
    if (kind == SyntaxKind::WORD && before->token().text() == "foreach") return true;
    // Words and trivia may stand between; any other token ends the search, which keeps an
    // unrelated earlier `foreach` from matching.
    if (kind != SyntaxKind::WORD && !is_trivia_kind(kind)) return false;
  }
  return false;
}

bool in_picture_environment(const SyntaxElement& element) {
  for (std::optional<SyntaxNode> up = element.parent(); up; up = up->parent()) {
    if (kind_of(*up) != SyntaxKind::ENVIRONMENT) continue;
    const std::optional<std::string> name = syntax::Environment::name(*up);
    // Names are compared exactly, so starred or custom environments do not match. The climb goes
    // on after a miss, since a picture may enclose other environments.
    if (name && one_of(kPictureEnvironments, *name)) return true;
  }
  return false;
}

bool in_lua_argument(const SyntaxElement& element) {
  return in_argument_of(element, [](std::string_view name) {
    return name == "directlua" || name == "luadirect" || name == "latelua" || name == "luaexec";
  });
}

bool in_pdfmap_argument(const SyntaxElement& element) {
  return in_argument_of(
      element, [](std::string_view name) { return name == "pdfmapline" || name == "pdfmapfile"; });
}

bool in_math_font_argument(const SyntaxElement& element) {
  return in_argument_of(element,
                        [](std::string_view name) { return one_of(kMathFontCommands, name); });
}

} // namespace quorvel::linter::rules
