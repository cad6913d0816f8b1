/*
 * Runs edits through the incremental reparser and, on request, compares the result with a full
 * parse of the same text. Differential::open makes the first state, and each Differential::apply
 * starts from the state that the previous one left. Text, parse and modes in that state must
 * describe the same document, so they are replaced together, or not at all when an edit does not
 * fit.
 */
#include "differential.hpp"

#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"

#include <fmt/format.h>

namespace quorvel::reparse_check {
namespace {

using parser::reparse::ReparseStrategy;

std::string describe(const tree::SyntaxElement& e) {
  const std::string_view kind = syntax::kind_name(syntax::from_raw(e.raw_kind()));
  const tree::TextRange r = e.text_range();
  // `{:?}` quotes and escapes the token text, so line breaks and blanks show up in the message.
  if (e.is_token())
    return fmt::format("{}@{}..{} {:?}", kind, r.start(), r.end(), std::string(e.token().text()));
  return fmt::format("{}@{}..{}", kind, r.start(), r.end());
}

// The first element, in document order, where two trees differ.
std::string tree_difference(const tree::SyntaxNode& a, const tree::SyntaxNode& b) {
  auto wa = a.preorder_with_tokens();
  auto wb = b.preorder_with_tokens();
  auto ia = wa.begin();
  auto ib = wb.begin();
  // Both walks advance in step. An extra child in one tree makes one walk enter while the other
  // leaves, which the event kinds reveal; leave events are otherwise skipped, as their element was
  // compared on entry.
  for (; !(ia == std::default_sentinel) && !(ib == std::default_sentinel); ++ia, ++ib) {
    const auto& ea = *ia;
    const auto& eb = *ib;
    if (ea.kind != eb.kind) return "walks differ";
    if (!ea.is_enter()) continue;
    const tree::SyntaxElement& x = ea.item;
    const tree::SyntaxElement& y = eb.item;
    const bool same = x.raw_kind() == y.raw_kind() && x.text_range() == y.text_range() &&
                      x.is_token() == y.is_token() &&
                      (!x.is_token() || x.token().text() == y.token().text());
    if (!same) return fmt::format("full parse {} vs reparse {}", describe(x), describe(y));
  }
  return "one tree ends early";
}

} // namespace

const char* strategy_name(ReparseStrategy strategy) {
  switch (strategy) {
  case ReparseStrategy::TokenLevel:
    return "token";
  case ReparseStrategy::RelexLevel:
    return "relex";
  case ReparseStrategy::MathLevel:
    return "math";
  case ReparseStrategy::RegionLevel:
    return "region";
  }
  return "?";
}

std::optional<std::string> difference(const parser::ParseOutput& expected,
                                      const parser::ParseOutput& actual) {
  // Errors are compared only once the trees are equal, so an `errors:` result also says that the
  // trees match. Both green trees must be non-null.
  if (!tree::green_equal(*expected.green, *actual.green))
    return "tree: " + tree_difference(expected.syntax(), actual.syntax());
  if (expected.errors != actual.errors) {
    std::string out = "errors: full parse [";
    for (const parser::ParseError& e : expected.errors)
      out += fmt::format(" {}@{}..{};", e.message, e.start, e.end);
    out += " ] reparse [";
    for (const parser::ParseError& e : actual.errors)
      out += fmt::format(" {}@{}..{};", e.message, e.start, e.end);
    return out + " ]";
  }
  return std::nullopt;
}

DocumentState Differential::open(std::string text) const {
  DocumentState d;
  d.parse =
      parser::parse(text, declarations_, parser::ParseFlags{.at_letter = at_letter_, .dtx = dtx_});
  d.text = std::move(text);
  return d;
}

Step Differential::apply(DocumentState& document, std::span<const parser::Edit> edits,
                         bool verify) const {
  // Edits run in sequence on a copy, each with offsets into the text the one before it left: after
  // inserting `x` at 0 in `abc`, offset 3 is `c`. If a later edit does not fit, the document is
  // still unchanged.
  std::string text = document.text;
  for (const parser::Edit& edit : edits) {
    if (!edit.fits(text)) return Step{};
    text = edit.apply(text);
  }
  // Describes the document before the edits, while `text` is the result after them, so the
  // document may be overwritten only after apply_edits has returned.
  const parser::reparse::ReparseInput input(document.text, document.parse.errors,
                                            document.parse.green, declarations_, at_letter_, dtx_,
                                            document.modes);
  std::optional<parser::reparse::ReparseOutput> out =
      parser::reparse::apply_edits(input, edits, text);
  Step step;
  if (!out) {
    // The reparser gave no result, so a full parse takes over and the step keeps its default
    // verdict. The old modes go too, since they belong to the text before the edits.
    document.parse = parser::parse(text, declarations_,
                                   parser::ParseFlags{.at_letter = at_letter_, .dtx = dtx_});
    document.modes = nullptr;
    document.text = std::move(text);
    return step;
  }
  step.verdict = Verdict::Accepted;
  step.strategy = out->strategy;
  parser::ParseOutput reparsed{std::move(out->errors), std::move(out->green)};
  if (verify) {
    parser::ParseOutput full = parser::parse(
        text, declarations_, parser::ParseFlags{.at_letter = at_letter_, .dtx = dtx_});
    // On a mismatch the document continues from the full parse, so one wrong reparse does not
    // carry over into the comparisons of later edits.
    if (std::optional<std::string> diff = difference(full, reparsed)) {
      step.verdict = Verdict::Mismatch;
      step.detail = std::move(*diff);
      document.parse = std::move(full);
      document.modes = nullptr;
      document.text = std::move(text);
      return step;
    }
  }
  document.parse = std::move(reparsed);
  // Kept for the next call, which hands them to the reparser as part of its input.
  document.modes = std::move(out->modes);
  document.text = std::move(text);
  return step;
}

} // namespace quorvel::reparse_check
