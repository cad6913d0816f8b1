/*
 * Carries a parse's error list over to the edited text without parsing it all again. Each old
 * error is placed before, across or after the replaced range: those before are copied, those after
 * are moved by the edit's length change, and one across it gives the whole attempt up. The last
 * two functions test whether the order of a merged list can be relied on, which offsets alone do
 * not show.
 */
#include "parser/reparse/errors.hpp"

#include "syntax/latex/kind.hpp"
#include "syntax/latex/nodes.hpp"

#include <cstdint>
#include <limits>

namespace quorvel::parser::reparse {
namespace {

enum class Place : std::uint8_t { Before, Overlaps, After };

Place place_of(const ParseError& e, std::size_t start, std::size_t end) {
  // An empty error at either end of the replaced range may move in a full parse.
  if (e.start == e.end && (e.start == start || e.start == end)) return Place::Overlaps;
  // Ranges are half-open, so a non-empty error that only touches the range does not overlap it:
  // for [10, 20), an error over [5, 10) is Before and one over [20, 22) is After.
  if (e.end <= start) return Place::Before;
  if (e.start >= end) return Place::After;
  return Place::Overlaps;
}

std::optional<std::uint32_t> moved(std::uint32_t offset, std::ptrdiff_t delta) {
  // The sum is made in 64 bits so that a negative result shows instead of wrapping: offset 3 with
  // delta -5 gives -2 and is refused.
  const auto value = static_cast<std::int64_t>(offset) + delta;
  if (value < 0 || value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

bool push_moved(std::vector<ParseError>& out, const ParseError& e, std::ptrdiff_t delta) {
  const std::optional<std::uint32_t> s = moved(e.start, delta);
  const std::optional<std::uint32_t> t = moved(e.end, delta);
  // Both ends are checked before the push, so a failure adds nothing to `out`.
  if (!s || !t) return false;
  out.push_back(ParseError{e.message, *s, *t});
  return true;
}

} // namespace

std::optional<std::vector<ParseError>> shift_errors(std::span<const ParseError> errors,
                                                    std::size_t start, std::size_t end,
                                                    const Edit& edit) {
  std::vector<ParseError> out;
  out.reserve(errors.size());
  for (const ParseError& e : errors) {
    switch (place_of(e, start, end)) {
    case Place::Before:
      out.push_back(e);
      break;
    case Place::Overlaps:
      // One overlap drops the whole list, even the errors already copied, because a partial list
      // would not match the tree.
      return std::nullopt;
    case Place::After:
      if (!push_moved(out, e, edit.delta())) return std::nullopt;
      break;
    }
  }
  return out;
}

std::optional<std::vector<ParseError>> merge_errors(std::span<const ParseError> errors,
                                                    std::size_t start, std::size_t end,
                                                    std::span<const ParseError> fragment_errors,
                                                    const Edit& edit) {
  std::vector<ParseError> out;
  out.reserve(errors.size() + fragment_errors.size());
  std::size_t i = 0;
  for (; i < errors.size(); ++i) {
    const Place p = place_of(errors[i], start, end);
    if (p == Place::Overlaps) return std::nullopt;
    // `i` stays on this first After error; the last loop takes up from here once the fragment's
    // errors are in.
    if (p == Place::After) break;
    out.push_back(errors[i]);
  }
  for (const ParseError& e : fragment_errors) {
    if (!push_moved(out, e, static_cast<std::ptrdiff_t>(start))) return std::nullopt;
  }
  for (; i < errors.size(); ++i) {
    // An error from before the range that is listed this late shows that the list is not in offset
    // order, so the place for the fragment's errors is unknown.
    if (place_of(errors[i], start, end) != Place::After) return std::nullopt;
    if (!push_moved(out, errors[i], edit.delta())) return std::nullopt;
  }
  return out;
}

bool inside_unfinished(const tree::SyntaxNode& node) {
  using syntax::SyntaxKind;
  for (const tree::SyntaxNode& a : node.ancestors()) {
    const tree::GreenNode& g = a.green();
    // A node without children has no closing token; ERROR stands in for it and makes the brace,
    // bracket and environment cases count as unfinished.
    const SyntaxKind last = g.child_count() == 0
                                ? SyntaxKind::ERROR
                                : syntax::from_raw(g.child(g.child_count() - 1)->kind());
    switch (syntax::from_raw(a.raw_kind())) {
    case SyntaxKind::ENVIRONMENT:
      if (last != SyntaxKind::END) return true;
      break;
    case SyntaxKind::GROUP:
    case SyntaxKind::NAME_GROUP:
      if (last != SyntaxKind::R_BRACE) return true;
      break;
    case SyntaxKind::OPTIONAL:
      if (last != SyntaxKind::R_BRACKET) return true;
      break;
    case SyntaxKind::LEFT_RIGHT:
      // A finished LEFT_RIGHT has a MATH child with something after it; no MATH, or MATH as the
      // last child, means that the closing part is absent.
      if (!syntax::first_child_of_kind(a, SyntaxKind::MATH) || last == SyntaxKind::MATH)
        return true;
      break;
    default:
      break;
    }
  }
  return false;
}

bool strictly_ordered(std::span<const ParseError> errors) {
  for (std::size_t k = 1; k < errors.size(); ++k) {
    // Equal starts fail as well, since their order cannot be told from the offsets. Lists of no or
    // one error pass.
    if (errors[k].start <= errors[k - 1].start) return false;
  }
  return true;
}

} // namespace quorvel::parser::reparse
