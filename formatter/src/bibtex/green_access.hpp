#pragma once

#include "syntax/bibtex/kind.hpp"
#include "tree/cursor.hpp"
#include "tree/green.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the BibTeX formatter reads of an entry, straight from the green tree: no cursor is made
// per child, which matters at ten thousand entries a file.
namespace quorvel::bib::formatter {

inline SyntaxKind green_kind(const tree::GreenElement& element) {
  return from_raw(element.kind());
}

// The first child node of the kind; null when there is none.
const tree::GreenNode* green_child(const tree::GreenNode& node, SyntaxKind kind);

// The texts of the node's direct WORD and NUMBER tokens, concatenated.
std::string green_word_text(const tree::GreenNode& node);

// A FIELD child of an entry: its green node, its absolute offset and its index among the
// entry's children.
struct FieldRef {
  const tree::GreenNode* node;
  tree::TextSize offset;
  std::uint32_t index;

  tree::TextSize end() const { return offset + node->text_len(); }
  // The field's name as written (empty when it has none).
  std::string name() const;
  // Its VALUE node; null when it has none.
  const tree::GreenNode* value() const { return green_child(*node, SyntaxKind::VALUE); }
};

// The FIELD children of an entry in source order.
std::vector<FieldRef> fields_of(const tree::SyntaxNode& entry);

// Texts made during one format call that the layout document refers to without copying them
// (so it must not outlive the arena). Blocks are never moved, so every text keeps its place.
class TextArena {
public:
  // A copy of the node's text (its tokens concatenated).
  std::string_view store_text(const tree::GreenNode& node);
  std::string_view store(std::string_view text);
  // The texts joined by `separator`, then `end`.
  std::string_view store_joined(std::span<const std::string_view> texts, std::string_view separator,
                                std::string_view end);

private:
  char* allocate(std::size_t size);
  std::vector<std::unique_ptr<char[]>> blocks_; // filled one after the other
  std::vector<std::unique_ptr<char[]>> large_;  // a text of its own each
  std::size_t used_ = 0;                        // of the last block
};

} // namespace quorvel::bib::formatter
