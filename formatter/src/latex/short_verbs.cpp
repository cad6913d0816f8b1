#include "latex/short_verbs.hpp"

#include "latex/green_walk.hpp"
#include "parser/lexer_steps.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace quorvel::formatter::core {

namespace {

// Whether the word is a short verbatim character alone at `at`, or holds a character made
// active to read verbatim text there.
bool is_lone_short_verb(std::string_view text, tree::TextSize at,
                        std::span<const ShortVerbChange> changes) {
  if (text.empty()) return false;
  const unicode::Decoded d = unicode::decode_at(text, 0);
  const bool alone = d.length == text.size();
  bool active = false;
  bool holds_active = false;
  for (std::size_t i = 0; i < changes.size() && changes[i].start <= at; ++i) {
    const ShortVerbChange& change = changes[i];
    if (change.c == d.code_point && !change.in_words) active = change.added;
    if (!change.in_words || text.find(static_cast<char>(change.c)) == std::string_view::npos) {
      continue;
    }
    // The last change of that character up to here decides.
    bool on = change.added;
    for (std::size_t k = i + 1; k < changes.size() && changes[k].start <= at; ++k) {
      if (changes[k].c == change.c && changes[k].in_words) on = changes[k].added;
    }
    holds_active = holds_active || on;
  }
  return (alone && active) || holds_active;
}

// The character that `\catcode` makes active (`\catcode`\|=\active`, `\catcode`|=13`), with
// the end of the definition that follows within a few lines and reads verbatim text (`\def|{...
// \dospecials ...}`, `\gdef|{\verb|}`), counted from the start of `after`, the text after
// `\catcode`. Only ASCII punctuation counts; nothing for any other change.
struct ActiveVerbatim {
  char c;
  std::size_t end;
};

// How much text after a control word the arguments and definitions looked for may take.
constexpr std::size_t kLookAhead = 4096;

std::optional<ActiveVerbatim> active_verbatim_char(std::string_view after) {
  constexpr std::size_t kWindow = 1024;
  std::size_t i = 0;
  const auto blanks = [&] {
    while (i < after.size() && (after[i] == ' ' || after[i] == '\t'))
      ++i;
  };
  blanks();
  if (i >= after.size() || after[i] != '`') return std::nullopt;
  ++i;
  if (i < after.size() && after[i] == '\\') ++i;
  if (i >= after.size()) return std::nullopt;
  const char c = after[i++];
  if (static_cast<unsigned char>(c) >= 0x80 || !std::ispunct(static_cast<unsigned char>(c)) ||
      c == '\\' || c == '{' || c == '}' || c == '%' || c == '#') {
    return std::nullopt;
  }
  blanks();
  if (i < after.size() && after[i] == '=') ++i;
  blanks();
  const std::string_view value = after.substr(i);
  if (value.starts_with("\\active") &&
      (value.size() == 7 || !std::isalpha(static_cast<unsigned char>(value[7])))) {
    i += 7;
  } else if (value.starts_with("13") &&
             (value.size() == 2 || !std::isdigit(static_cast<unsigned char>(value[2])))) {
    i += 2;
  } else {
    return std::nullopt;
  }
  const std::string_view window = after.substr(i, kWindow);
  for (const std::string_view def : {"def", "gdef"}) {
    for (std::size_t at = window.find(def); at != std::string_view::npos;
         at = window.find(def, at + 1)) {
      if (at == 0 || window[at - 1] != '\\') continue;
      std::size_t k = at + def.size();
      while (k < window.size() && (window[k] == ' ' || window[k] == '\t'))
        ++k;
      if (k >= window.size() || window[k] != c) continue;
      const std::size_t open = window.find('{', k + 1);
      if (open == std::string_view::npos) continue;
      int depth = 0;
      for (std::size_t j = open; j < window.size(); ++j) {
        if (window[j] == '\\') {
          ++j;
        } else if (window[j] == '{') {
          ++depth;
        } else if (window[j] == '}' && --depth == 0) {
          const std::string_view body = window.substr(open, j - open);
          for (const std::string_view marker :
               {"\\dospecials", "\\@makeother", "\\@sanitize", "\\verb", "\\Verb", "\\ttverbatim",
                "\\catcode", "\\lstinline"}) {
            if (body.find(marker) != std::string_view::npos) {
              return ActiveVerbatim{c, i + j + 1};
            }
          }
          break;
        }
      }
    }
  }
  return std::nullopt;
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
  for (const tree::TextSize site : sites) {
    // The control word that ends at the site, and the text after it, as far as the arguments
    // and definitions looked for can reach.
    const tree::SyntaxNode::TokenAtOffset around = root.token_at_offset(site);
    if (around.is_none() || around.left().text_range().end() != site) continue;
    const std::string_view name = around.left().text();
    std::string following;
    if (around.kind() == tree::SyntaxNode::TokenAtOffset::Kind::Between) {
      for (std::optional<tree::SyntaxToken> token = around.right();
           token && following.size() < kLookAhead; token = token->next_token()) {
        following.append(token->text());
      }
    }
    const std::string_view after(following);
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
    } else if (name.ends_with("\\catcode")) {
      if (const auto active = active_verbatim_char(after)) {
        changes.push_back(ShortVerbChange{site + static_cast<tree::TextSize>(active->end),
                                          static_cast<char32_t>(active->c), true, true});
      }
    } else if (const auto named = parser::lexer::class_argument(after);
               named && parser::lexer::is_documentation_class(*named)) {
      changes.push_back(ShortVerbChange{site, U'|', true});
    }
  }
  // A character made active counts from the end of its definition, which may lie past later
  // sites.
  std::stable_sort(
      changes.begin(), changes.end(),
      [](const ShortVerbChange& a, const ShortVerbChange& b) { return a.start < b.start; });
  return changes;
}

bool holds_lone_short_verb(const tree::SyntaxNode& node, const FormatContext& context) {
  if (context.short_verb_changes.empty()) return false;
  return lone_below(node.green(), node.offset(), context.short_verb_changes);
}

} // namespace quorvel::formatter::core
