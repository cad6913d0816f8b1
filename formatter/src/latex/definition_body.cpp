#include "latex/definition_body.hpp"

#include "latex/tree_access.hpp"
#include "semantic/define/definition_kind.hpp"
#include "syntax/latex/nodes.hpp"

#include <cstddef>
#include <optional>

namespace quorvel::formatter::core {

namespace {

using semantic::define::DefinitionKind;

// How far up from a node the search for the body it lies in goes: code nests a few groups and
// conditionals deep, and a deeper node is laid out as before.
constexpr int kMaxBodyDepth = 32;
// How many elements the parameter text of `\def` and the argument count and default of an
// unbraced `\newcommand` may hold between the defined name and the body.
constexpr int kMaxParameterText = 64;

// White space and comments between the parts of a definition.
bool is_definition_spacing(const SyntaxElement& element) {
  if (!element.is_token()) return false;
  const SyntaxKind kind = kind_of(element);
  return is_trivia_run_kind(kind) || kind == SyntaxKind::COMMENT;
}

bool has_group_child(const SyntaxNode& node) {
  for (const SyntaxNode& child : node.children()) {
    if (kind_of(child) == SyntaxKind::GROUP) return true;
  }
  return false;
}

std::optional<DefinitionKind> definition_kind_of(const SyntaxNode& command) {
  if (kind_of(command) != SyntaxKind::COMMAND) return std::nullopt;
  const std::optional<tree::CompactString> name = syntax::Command::name(command);
  if (!name) return std::nullopt;
  return semantic::define::definition_kind(name->view());
}

// The index of the first group that holds code among the groups of the node that holds a
// definition's parts: past the defined name (when it is braced) and the argument spec
// of a document command. Nothing for the definitions whose groups are no code (a verbatim
// environment's options).
std::optional<std::size_t> first_code_group(DefinitionKind kind, bool braced) {
  const std::size_t name = braced ? 1 : 0;
  switch (kind) {
  case DefinitionKind::LatexCommand:
  case DefinitionKind::LatexEnvironment:
    return name;
  case DefinitionKind::TexMacro:
    if (braced) return std::nullopt;
    return 0;
  case DefinitionKind::DocumentCommand:
  case DefinitionKind::DocumentEnvironment:
    return name + 1;
  case DefinitionKind::VerbatimEnvironment:
    return std::nullopt;
  }
  return std::nullopt;
}

// The definition that `name` is the unbraced defined name of (`\newcommand*\name`, `\def\name`):
// the command before it, passing over white space, comments and a star, is a definition command
// that holds no group of its own (one that does has its name and body already).
std::optional<DefinitionKind> defining_kind(const SyntaxNode& name) {
  std::optional<SyntaxElement> before = name.prev_sibling_or_token();
  while (before && (is_definition_spacing(*before) ||
                    (is_token_of(*before, SyntaxKind::WORD) && before->token().text() == "*"))) {
    before = before->prev_sibling_or_token();
  }
  if (!before || !before->is_node()) return std::nullopt;
  const SyntaxNode definition = before->node();
  if (has_group_child(definition)) return std::nullopt;
  return definition_kind_of(definition);
}

// The group's index among the groups of its parent.
std::size_t group_index(const SyntaxNode& group) {
  std::size_t index = 0;
  for (std::optional<SyntaxNode> before = group.prev_sibling(); before;
       before = before->prev_sibling()) {
    if (kind_of(*before) == SyntaxKind::GROUP) ++index;
  }
  return index;
}

bool is_code_group(DefinitionKind kind, bool braced, std::size_t index) {
  const std::optional<std::size_t> first = first_code_group(kind, braced);
  return first && index >= *first;
}

// The group follows the defined name as its sibling, after a parameter text or the number of
// arguments and a default (`\def\a#1.#2{...}`, `\renewcommand*\a[2][x]{...}`).
bool is_sibling_body(const SyntaxNode& group) {
  std::optional<SyntaxElement> before = group.prev_sibling_or_token();
  // A parameter text is short: the walk back through a paragraph of words stops early.
  for (int passed = 0; before; ++passed) {
    if (passed == kMaxParameterText) return false;
    if (before->is_token()) {
      const SyntaxKind kind = kind_of(*before);
      if (!is_definition_spacing(*before) && kind != SyntaxKind::WORD && kind != SyntaxKind::HASH &&
          kind != SyntaxKind::L_BRACKET && kind != SyntaxKind::R_BRACKET) {
        return false;
      }
    } else if (kind_of(before->node()) != SyntaxKind::OPTIONAL) {
      break;
    }
    before = before->prev_sibling_or_token();
  }
  if (!before || kind_of(before->node()) != SyntaxKind::COMMAND) return false;
  const SyntaxNode name = before->node();
  // A name that holds a group has its body there: this group is something else.
  if (has_group_child(name)) return false;
  const std::optional<DefinitionKind> kind = defining_kind(name);
  return kind && is_code_group(*kind, false, 0);
}

} // namespace

bool is_definition_body(const SyntaxNode& group) {
  if (kind_of(group) != SyntaxKind::GROUP) return false;
  const std::optional<SyntaxNode> parent = group.parent();
  if (!parent) return false;
  if (kind_of(*parent) != SyntaxKind::COMMAND) return is_sibling_body(group);
  // The braced form: the definition command holds its name and code.
  if (const std::optional<DefinitionKind> kind = definition_kind_of(*parent)) {
    return is_code_group(*kind, true, group_index(group));
  }
  // The unbraced form: the defined name holds the code.
  const std::optional<DefinitionKind> kind = defining_kind(*parent);
  return kind && is_code_group(*kind, false, group_index(group));
}

bool in_definition_code(const SyntaxNode& node) {
  std::optional<SyntaxNode> up = node;
  for (int depth = 0; up && depth < kMaxBodyDepth; ++depth, up = up->parent()) {
    switch (kind_of(*up)) {
    case SyntaxKind::GROUP:
      if (is_definition_body(*up)) return true;
      break;
    case SyntaxKind::CONDITIONAL:
    case SyntaxKind::CONDITIONAL_BRANCH:
    case SyntaxKind::COMMAND:
    case SyntaxKind::OPTIONAL:
      break;
    default:
      return false;
    }
  }
  return false;
}

} // namespace quorvel::formatter::core
