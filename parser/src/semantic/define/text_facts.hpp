#pragma once

#include "semantic/define/definition_sites.hpp"
#include "semantic/define/source_index.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"
#include "tree/green.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace quorvel::semantic::define {

// What the definition scans learn from a document's text alone, kept for every tree parsed
// from that text: the definition sites and the source index, each found on first use. The parse
// scans its first tree for the declarations that steer a second parse, and the formatter scans
// the final tree for the document's own signatures; with one TextFacts the text is read once.
//
// It also keeps the signatures that a scan found in a tree, together with that tree, so that a
// later scan of the same tree (a text parsed only once) takes them instead of scanning again.
// The tree is held until they are taken or dropped.
//
// The text must outlive the facts.
class TextFacts {
public:
  // `base`: the tree offset of the text's first byte (the root's offset).
  TextFacts(std::string_view text, std::uint32_t base) : text_(text), base_(base) {}
  TextFacts(const TextFacts&) = delete;
  TextFacts& operator=(const TextFacts&) = delete;

  std::string_view text() const { return text_; }
  std::uint32_t base() const { return base_; }
  // Whether the facts are those of the tree's text: the same length from the same offset.
  bool describes(const tree::SyntaxNode& root) const {
    return root.offset() == base_ && root.text_range().len() == text_.size();
  }

  const DefinitionSites& sites();
  const SourceIndex& index();
  bool has_index() const { return index_ != nullptr; }

  // Keeps the signatures scanned from a tree (whose text these facts describe).
  void keep_signatures(const tree::SyntaxNode& root, SignatureDb signatures);
  // The kept signatures when they were scanned from this very tree; they are given away.
  std::optional<SignatureDb> take_signatures(const tree::SyntaxNode& root);
  // Forgets the kept signatures and lets their tree go.
  void drop_signatures();
  // Frees the index (a later use builds it again): a caller about to need much memory for a
  // while, as a second lexing does, does not hold it meanwhile.
  void release_index() { index_.reset(); }

private:
  std::string_view text_;
  std::uint32_t base_;
  std::optional<DefinitionSites> sites_;
  std::unique_ptr<SourceIndex> index_;
  tree::GreenNodeRef kept_tree_;
  std::optional<SignatureDb> kept_signatures_;
};

} // namespace quorvel::semantic::define
