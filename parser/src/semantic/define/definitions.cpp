/*
 * Lists a document's definitions with the source ranges of their names and extents.
 * DefinitionFinder steps through the definition commands, and the kind of each picks one of three
 * readers. A reader gives nothing when it can't find both a name and its range, and that site is
 * then left out while the walk goes on.
 */
#include "semantic/define/definitions.hpp"

#include "semantic/define/definition_finder.hpp"
#include "semantic/define/definition_kind.hpp"
#include "semantic/define/definition_shape.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"

#include <algorithm>

namespace quorvel::semantic::define {

namespace {

using tree::TextRange;

// The defined command may be a later sibling, outside the definition's own range: a definition at
// 10..21 followed by a command ending at 30 gives 10..30. In the braced form both nodes are the
// same, and the range stays as it is.
TextRange cover_to(const tree::SyntaxNode& definition, const tree::SyntaxNode& last) {
  return TextRange(definition.text_range().start(),
                   std::max(definition.text_range().end(), last.text_range().end()));
}

std::optional<Definition> environment_definition(const tree::SyntaxNode& node) {
  auto group = syntax::Command::group_text_with_range(node, 0);
  if (!group) return std::nullopt;
  const auto& [range, text] = *group;
  const std::string_view trimmed = unicode::trim_white_space(text);
  if (trimmed.empty()) return std::nullopt;
  // The trimmed name is a view into text, so the pointer difference is the number of bytes trimmed
  // in front. For " foo " starting at 5, lead is 1 and the name's range is 6..9.
  const auto lead = static_cast<tree::TextSize>(trimmed.data() - text.data());
  const TextRange name_range =
      TextRange::at(range.start() + lead, static_cast<tree::TextSize>(trimmed.size()));
  return Definition{tree::CompactString(trimmed), name_range, node.text_range(),
                    DefinitionTarget::Environment};
}

std::optional<Definition> command_definition(const tree::SyntaxNode& node) {
  auto defined = defined_name(node);
  if (!defined) return std::nullopt;
  std::optional<TextRange> name_range;
  // DefinedName carries no range, so the braced form looks into the group again for the command.
  // If none is found there, name_range stays empty and the definition is dropped.
  if (defined->braced) {
    if (auto group = syntax::Command::group(node, 0)) {
      if (auto command = syntax::first_command(*group)) {
        name_range = syntax::control_word_range(*command);
      }
    }
  } else {
    name_range = syntax::control_word_range(defined->holder);
  }
  if (!name_range) return std::nullopt;
  return Definition{defined->name, *name_range, cover_to(node, defined->holder),
                    DefinitionTarget::Command};
}

// Needs only the name and its range, so it reads the sibling directly and leaves parameters and
// body alone.
std::optional<Definition> macro_definition(const tree::SyntaxNode& node) {
  auto defined = next_command_sibling(node);
  if (!defined) return std::nullopt;
  auto name = syntax::Command::name(*defined);
  auto name_range = syntax::control_word_range(*defined);
  if (!name || !name_range) return std::nullopt;
  return Definition{std::move(*name), *name_range, cover_to(node, *defined),
                    DefinitionTarget::Command};
}

} // namespace

std::vector<Definition> collect_definitions(const tree::SyntaxNode& root) {
  std::vector<Definition> out;
  const std::string text = root.text();
  DefinitionFinder find(root, text);
  // The first next() comes before node() and kind() are read, and both are read afresh for each
  // definition.
  while (find.next()) {
    const tree::SyntaxNode& node = find.node();
    std::optional<Definition> found;
    switch (find.kind()) {
    case DefinitionKind::LatexEnvironment:
    case DefinitionKind::DocumentEnvironment:
    case DefinitionKind::VerbatimEnvironment:
      found = environment_definition(node);
      break;
    case DefinitionKind::LatexCommand:
    case DefinitionKind::DocumentCommand:
      found = command_definition(node);
      break;
    case DefinitionKind::TexMacro:
      found = macro_definition(node);
      break;
    }
    if (found) out.push_back(std::move(*found));
  }
  return out;
}

} // namespace quorvel::semantic::define
