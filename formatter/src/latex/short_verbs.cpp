#include "latex/short_verbs.hpp"

#include "latex/green_walk.hpp"
#include "parser/lexer_steps.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <string>

namespace quorvel::formatter::core {

namespace {

// Whether the word is the character `c` alone and `c` is short verbatim at `at`.
bool is_lone_short_verb(std::string_view text, tree::TextSize at,
                        std::span<const ShortVerbChange> changes) {
  if (text.empty()) return false;
  const unicode::Decoded d = unicode::decode_at(text, 0);
  if (d.length != text.size()) return false;
  bool active = false;
  for (const ShortVerbChange& change : changes) {
    if (change.start > at) break;
    if (change.c == d.code_point) active = change.added;
  }
  return active;
}

// Recursive: the tree's nesting is bounded by the parser.
bool lone_below(const tree::GreenNode& node, tree::TextSize offset,
                std::span<const ShortVerbChange> changes) {
  const std::span<const tree::GreenElement* const> children = node.children();
  const std::span<const tree::TextSize> offsets = node.offsets();
  for (std::size_t i = 0; i < children.size(); ++i) {
    const tree::GreenElement* child = children[i];
    const tree::TextSize at = offset + offsets[i];
    if (child->is_token()) {
      if (green_kind(*child) == syntax::SyntaxKind::WORD &&
          is_lone_short_verb(child->as_token()->text(), at, changes)) {
        return true;
      }
      continue;
    }
    const tree::GreenNode& inner = *child->as_node();
    if (green_kind(inner) == syntax::SyntaxKind::ENVIRONMENT) continue;
    if (lone_below(inner, at, changes)) return true;
  }
  return false;
}

} // namespace

std::vector<ShortVerbChange> short_verb_changes(const tree::SyntaxNode& root,
                                                bool documented_source,
                                                std::span<const tree::TextSize> sites) {
  std::vector<ShortVerbChange> changes;
  if (documented_source) changes.push_back(ShortVerbChange{0, U'|', true});
  if (sites.empty()) return changes;
  const std::string text = root.text();
  const std::string_view all(text);
  for (const tree::TextSize site : sites) {
    const std::size_t end = site - root.offset();
    const std::string_view name = all.substr(0, end);
    const std::string_view after = all.substr(end);
    const bool adds = name.ends_with("\\MakeShortVerb") || name.ends_with("\\DefineShortVerb") ||
                      name.ends_with("\\lstMakeShortInline");
    const bool deletes = name.ends_with("\\DeleteShortVerb") ||
                         name.ends_with("\\UndefineShortVerb") ||
                         name.ends_with("\\lstDeleteShortInline");
    if (adds || deletes) {
      // listings names the character itself (`\lstMakeShortInline|`), and that one is no short
      // verbatim text: the character becomes one after it, and stops being one before it.
      if (const auto arg = parser::lexer::short_verb_argument_length(after)) {
        const auto skip = static_cast<tree::TextSize>(adds ? arg->second : 0);
        changes.push_back(ShortVerbChange{site + skip, arg->first, adds});
      }
    } else if (const auto named = parser::lexer::class_argument(after);
               named && parser::lexer::is_documentation_class(*named)) {
      changes.push_back(ShortVerbChange{site, U'|', true});
    }
  }
  return changes;
}

bool holds_lone_short_verb(const tree::SyntaxNode& node, const FormatContext& context) {
  if (context.short_verb_changes.empty()) return false;
  return lone_below(node.green(), node.offset(), context.short_verb_changes);
}

} // namespace quorvel::formatter::core
