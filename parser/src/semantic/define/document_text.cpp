/*
 * Answers questions about ranges of one document, either by reading the range itself or through
 * the index, depending on how much direct reading has been done so far. Text and index come from
 * the caller's facts where those describe the tree, and are otherwise made at first need and kept.
 */
#include "semantic/define/document_text.hpp"

#include "semantic/define/xparse_spec.hpp"

namespace quorvel::semantic::define {

namespace {

// Direct searches may read this many times the document before the index takes over.
constexpr std::size_t kDirectReadings = 2;
constexpr std::size_t kDirectSlack = 4096;

} // namespace

DocumentText::DocumentText(const tree::SyntaxNode& root, std::optional<std::string_view> text)
    : root_(root) {
  // A text of another length cannot be the tree's, so it is dropped and text() builds one instead.
  if (text && text->size() == root.text_range().len()) text_ = text;
}

DocumentText::DocumentText(const tree::SyntaxNode& root, TextFacts& facts) : root_(root) {
  if (facts.describes(root)) {
    text_ = facts.text();
    facts_ = &facts;
  }
}

std::string_view DocumentText::text() {
  if (!text_) {
    built_ = root_.text();
    text_ = built_;
  }
  return *text_;
}

std::string_view DocumentText::slice(Span span) {
  const std::uint32_t base = root_.offset();
  // Spans count in tree offsets: with the root at 100, the span 120 to 130 is ten bytes from
  // position 20.
  if (span.start < base || span.end < span.start) return {};
  return text().substr(span.start - base, span.end - span.start);
}

bool DocumentText::may_change_catcodes() {
  if (!may_change_) may_change_ = text_may_change_catcodes(text());
  return *may_change_;
}

bool DocumentText::changes_catcodes(Span body) {
  return may_change_catcodes() && index().changes_catcodes(body);
}

bool DocumentText::references_sectioning_helper(Span body) {
  if (!has_index() && charge(body.end - body.start)) {
    return text_references_sectioning_helper(slice(body));
  }
  return index().references_sectioning_helper(body);
}

std::vector<ArgSpec> DocumentText::xparse_args(Span spec, std::optional<std::size_t>* verbatim_at) {
  if (!has_index() && charge(spec.end - spec.start)) {
    return parse_xparse_spec(slice(spec), verbatim_at);
  }
  return parse_xparse_spec(slice(spec), spec.start, index(), verbatim_at);
}

const SourceIndex& DocumentText::index() {
  if (facts_ != nullptr) return facts_->index();
  if (!index_) index_.emplace(text(), root_.offset());
  return *index_;
}

bool DocumentText::charge(std::size_t bytes) {
  // Bodies and argument specs draw on one budget. A text of 10000 bytes allows 2 * 10000 + 4096 =
  // 24096 bytes; a range larger than what is left is refused and takes nothing.
  if (!budget_) budget_ = kDirectReadings * text().size() + kDirectSlack;
  if (bytes > *budget_) return false;
  *budget_ -= bytes;
  return true;
}

} // namespace quorvel::semantic::define
