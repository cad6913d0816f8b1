/*
 * Computes facts about a document's text on first request and caches them, and hands a kept set of
 * signatures back at most once, only for the tree it was scanned from.
 */
#include "semantic/define/text_facts.hpp"

#include <utility>

namespace quorvel::semantic::define {

const DefinitionSites& TextFacts::sites() {
  if (!sites_) sites_ = find_definition_sites(text_, base_);
  return *sites_;
}

const SourceIndex& TextFacts::index() {
  if (!index_) index_ = std::make_unique<SourceIndex>(text_, base_);
  return *index_;
}

void TextFacts::keep_signatures(const tree::SyntaxNode& root, SignatureDb signatures) {
  kept_tree_ = root.green_ref();
  kept_signatures_ = std::move(signatures);
}

std::optional<SignatureDb> TextFacts::take_signatures(const tree::SyntaxNode& root) {
  // Trees are matched by the address of their green node, not by content. Holding kept_tree_ keeps
  // that address from being reused by another tree.
  if (!kept_signatures_ || &root.green() != kept_tree_.get() || !describes(root)) {
    return std::nullopt;
  }
  std::optional<SignatureDb> taken = std::move(kept_signatures_);
  // Moving out of an optional leaves it engaged, so without this reset a second take would return
  // a moved-from value.
  drop_signatures();
  return taken;
}

void TextFacts::drop_signatures() {
  kept_signatures_.reset();
  kept_tree_ = {};
}

} // namespace quorvel::semantic::define
