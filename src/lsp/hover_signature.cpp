// Hover over a command or an environment name: its signature's documentation.
#include "lsp/documentation.hpp"
#include "lsp/hover_targets.hpp"
#include "lsp/signature_lookup.hpp"
#include "syntax/latex/nodes.hpp"

namespace quorvel::lsp::hover_targets {

namespace {

// Owns its name because the text may be joined from several tokens and then exists nowhere as one
// piece.
struct EnvironmentName {
  std::string name;
  tree::TextRange range;
};

// The name written in the NAME_GROUP of a `\begin` or `\end` that holds the token: the group's
// own tokens but its braces, as written.
std::optional<EnvironmentName> environment_name_at(const tree::SyntaxToken& token) {
  // The first NAME_GROUP met decides. If it does not belong to a \begin or \end, the search stops
  // there and does not go on to an outer one.
  for (const tree::SyntaxNode& ancestor : token.ancestors()) {
    if (syntax::kind_of_node(ancestor) != syntax::SyntaxKind::NAME_GROUP) continue;
    const std::optional<tree::SyntaxNode> parent = ancestor.parent();
    if (!parent || (syntax::kind_of_node(*parent) != syntax::SyntaxKind::BEGIN &&
                    syntax::kind_of_node(*parent) != syntax::SyntaxKind::END)) {
      return std::nullopt;
    }
    EnvironmentName out;
    std::optional<tree::TextRange> range;
    for (const tree::SyntaxElement& child : ancestor.children_with_tokens()) {
      const tree::SyntaxToken* part = child.as_token();
      if (part == nullptr) continue;
      const syntax::SyntaxKind kind = syntax::kind_of_token(*part);
      if (kind == syntax::SyntaxKind::L_BRACE || kind == syntax::SyntaxKind::R_BRACE) continue;
      out.name += part->text();
      // The range grows with the name: if align* comes as the two tokens align and *, the name
      // ends as align* and the range spans both.
      range = range ? range->cover(part->text_range()) : part->text_range();
    }
    // An empty group has only its braces, so no range was ever set and there is no name to look
    // up.
    if (!range) return std::nullopt;
    out.range = *range;
    return out;
  }
  return std::nullopt;
}

} // namespace

// The first candidate that is a command or an environment name decides, even when its lookup finds
// no signature. With the cursor between \alpha and \beta, the left token comes first, so \alpha is
// shown or nothing is; \beta is not tried.
Decision command_or_environment(const Candidates& candidates,
                                const semantic::SignatureDb& signatures) {
  for (const tree::SyntaxToken& token : candidates) {
    if (syntax::kind_of_token(token) == syntax::SyntaxKind::CONTROL_WORD &&
        syntax::kind_of_node(token.parent()) == syntax::SyntaxKind::COMMAND) {
      std::string_view name = token.text();
      while (!name.empty() && name.front() == '\\')
        name.remove_prefix(1);
      const std::optional<CommandLookup> found = lookup_command(signatures, name);
      if (!found) return Decision::answer(std::nullopt);
      return Decision::answer(
          HoverText{command_markdown(name, *found->signature, found->origin), token.text_range()});
    }
    if (std::optional<EnvironmentName> environment = environment_name_at(token)) {
      const std::optional<EnvironmentLookup> found =
          lookup_environment(signatures, environment->name);
      if (!found) return Decision::answer(std::nullopt);
      return Decision::answer(
          HoverText{environment_markdown(environment->name, *found->signature, found->origin),
                    environment->range});
    }
  }
  return Decision::pass();
}

} // namespace quorvel::lsp::hover_targets
