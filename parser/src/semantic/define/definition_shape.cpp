/*
 * Reads a definition's name, parameter count, body or delimiter environment from the nodes around
 * its definition command, expanding nothing. The two name readers share next_command_sibling, so
 * both pass over the same spacing before an unbraced name. A name that can't be read gives
 * nothing, while a macro whose body group isn't found is still returned, with an empty body.
 */
#include "semantic/define/definition_shape.hpp"

#include "syntax/latex/kind.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"

namespace quorvel::semantic::define {

namespace {

using syntax::SyntaxKind;

constexpr std::uint8_t kMaxParameters = 9;

bool is_kind(const tree::SyntaxElement& e, SyntaxKind kind) {
  return e.raw_kind() == static_cast<tree::RawKind>(kind);
}

bool is_spacing(const tree::SyntaxElement& e) {
  return is_kind(e, SyntaxKind::COMMENT) || is_kind(e, SyntaxKind::WHITESPACE) ||
         is_kind(e, SyntaxKind::NEWLINE);
}

// Looks at direct children only, so a group nested deeper does not count.
bool has_group_child(const tree::SyntaxNode& node) {
  for (const tree::GreenElement* child : node.green().children()) {
    if (child->is_node() && child->kind() == static_cast<tree::RawKind>(SyntaxKind::GROUP)) {
      return true;
    }
  }
  return false;
}

} // namespace

std::optional<tree::SyntaxNode> next_command_sibling(const tree::SyntaxNode& node) {
  for (auto e = node.next_sibling_or_token(); e; e = e->next_sibling_or_token()) {
    if (is_spacing(*e)) continue;
    if (e->is_node() && is_kind(*e, SyntaxKind::COMMAND)) return e->node();
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<DefinedName> defined_name(const tree::SyntaxNode& definition) {
  // A first group settles the form: when it holds no readable name, the result is nothing and the
  // siblings are not tried.
  if (auto group = syntax::Command::group(definition, 0)) {
    auto name = syntax::first_command_or_verb_name(*group);
    if (!name) return std::nullopt;
    return DefinedName{tree::CompactString(*name), definition, true};
  }
  auto sibling = next_command_sibling(definition);
  if (!sibling) return std::nullopt;
  auto name = syntax::Command::name(*sibling);
  if (!name) return std::nullopt;
  return DefinedName{std::move(*name), std::move(*sibling), false};
}

std::optional<TexMacro> tex_macro(const tree::SyntaxNode& definition) {
  auto defined = next_command_sibling(definition);
  if (!defined) return std::nullopt;
  auto name = syntax::Command::name(*defined);
  if (!name) return std::nullopt;
  TexMacro macro{std::move(*name), *defined, 0, std::nullopt};
  // In \def\foo{x} the body may already be a child of \foo. It is then taken from there, and the
  // parameter count stays 0.
  if (has_group_child(*defined)) {
    macro.body = syntax::Command::group(*defined, 0);
    return macro;
  }
  // The parameter text: #1#2 (digits are WORD tokens) up to the body group.
  for (auto e = defined->next_sibling_or_token(); e; e = e->next_sibling_or_token()) {
    if (is_spacing(*e) || is_kind(*e, SyntaxKind::WORD)) continue;
    if (is_kind(*e, SyntaxKind::HASH)) {
      // Counts HASH tokens and does not read the digits, so #1#2 gives 2. The count stops at nine.
      if (macro.parameters < kMaxParameters) ++macro.parameters;
      continue;
    }
    // Any element other than spacing, a word or a hash ends the parameter text. Unless it is a
    // group, the body stays empty and the count so far is kept.
    if (e->is_node() && is_kind(*e, SyntaxKind::GROUP)) macro.body = e->node();
    break;
  }
  return macro;
}

std::optional<DelimiterBody> delimiter_body(const tree::SyntaxNode& body) {
  std::optional<tree::SyntaxNode> only;
  for (tree::SyntaxElement e : body.children_with_tokens()) {
    if (is_spacing(e) || is_kind(e, SyntaxKind::L_BRACE) || is_kind(e, SyntaxKind::R_BRACE)) {
      continue;
    }
    // A second item, or one that is not a command, means that the body does more than open or
    // close an environment.
    if (only || !e.is_node() || !is_kind(e, SyntaxKind::COMMAND)) return std::nullopt;
    only = e.node();
  }
  if (!only) return std::nullopt;
  std::size_t child_nodes = 0;
  for (const tree::GreenElement* child : only->green().children()) {
    if (child->is_node()) ++child_nodes;
  }
  // The name group must be the only child node: \begin{foo}{x} has two, and its further argument
  // would be lost in the result.
  if (child_nodes != 1) return std::nullopt;
  auto name = syntax::Command::name(*only);
  if (!name || (*name != "begin" && *name != "end")) return std::nullopt;
  auto environment = syntax::Command::group_text(*only, 0);
  if (!environment) return std::nullopt;
  const std::string_view trimmed = unicode::trim_white_space(*environment);
  if (trimmed.empty()) return std::nullopt;
  return DelimiterBody{std::string(trimmed), *name == "end"};
}

} // namespace quorvel::semantic::define
