#pragma once

#include "semantic/define/source_index.hpp"
#include "semantic/define/text_facts.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::semantic::define {

// The document text as the definition scan reads it. Most questions about a body are answered
// by searching the body itself; but bodies of nested definitions contain each other, so once
// those searches have read about twice the document, the text index (one pass over the whole
// text) answers instead and the work stays linear. A document in which no text could change
// category codes (most of them) is never indexed for that question.
class DocumentText {
public:
  // `text`: the tree's text when the caller has it; otherwise it is built from the tree.
  DocumentText(const tree::SyntaxNode& root, std::optional<std::string_view> text);
  // The text and index of facts that describe the tree, shared with other scans of it.
  DocumentText(const tree::SyntaxNode& root, TextFacts& facts);

  // The whole text.
  std::string_view text();
  // The text of a range given in tree offsets.
  std::string_view slice(Span span);
  // Whether any range of the document might change category codes (text_may_change_catcodes
  // of the whole text, unless a caller that read the text already has told).
  bool may_change_catcodes();
  void set_may_change_catcodes(bool may) { may_change_ = may; }
  bool changes_catcodes(Span body);
  bool references_sectioning_helper(Span body);
  // The arguments that the xparse argument spec in the range declares (and, when asked, how
  // many come before its verbatim argument).
  std::vector<ArgSpec> xparse_args(Span spec, std::optional<std::size_t>* verbatim_at = nullptr);
  // The index, built on first use.
  const SourceIndex& index();

private:
  // Whether a direct search of `bytes` more is still within the budget.
  bool charge(std::size_t bytes);
  bool has_index() const { return facts_ != nullptr ? facts_->has_index() : index_.has_value(); }

  const tree::SyntaxNode& root_;
  std::optional<std::string_view> text_;
  std::string built_;
  std::optional<bool> may_change_;
  std::optional<std::size_t> budget_;
  std::optional<SourceIndex> index_;
  TextFacts* facts_ = nullptr; // the shared index, when given
};

} // namespace quorvel::semantic::define
