#pragma once

#include "bib/semantic/model.hpp"
#include "lsp/completion_item.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Completion in `.bib` documents, from the open text alone: entry types after "@", field names
// inside an entry, and `@string` macros and month names in a field value.
namespace quorvel::lsp {

enum class BibContextKind : std::uint8_t { None, EntryType, FieldName, Value };

struct BibCompletionContext {
  BibContextKind kind = BibContextKind::None;
  std::string prefix;
  // FieldName: the entry's type (lower-cased; none when the entry has none) and the names of
  // its fields (lower-cased), the one being typed left out.
  std::optional<std::string> entry_type;
  std::vector<std::string> field_names;

  friend bool operator==(const BibCompletionContext&, const BibCompletionContext&) = default;
};

// Where the cursor at a byte offset of a BibTeX tree stands.
BibCompletionContext bib_completion_context(const tree::SyntaxNode& root, std::size_t offset);

// The items of a context: names that start with the lower-cased prefix, sorted by bytes, each
// once, with a label and a kind only.
std::vector<CompletionItem> bib_completion_items(const BibCompletionContext& context,
                                                 const bib::semantic::Model& model);

// The items at a byte offset of a `.bib` text: the text parsed and read on its own.
std::vector<CompletionItem> bib_completion(std::string_view text, std::size_t offset);

// The nearest entry node (`@entry`, `@string`, `@preamble` or `@comment`) above a token.
std::optional<tree::SyntaxNode> enclosing_bib_entry(const tree::SyntaxToken& token);

// The lower-cased names of an entry's fields in order, `excluded` left out.
std::vector<std::string> other_field_names(const tree::SyntaxNode& entry,
                                           const std::optional<tree::SyntaxNode>& excluded);

} // namespace quorvel::lsp
