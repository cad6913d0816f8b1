/*
 * Walks the elements of a path statement once, left to right, and marks those whose preceding gap
 * must not become a line break. Each element is sorted into a coarse class, by its text if it is a
 * word, and the classes on both sides of a gap then decide together with the bracket depth and the
 * last comma. In `(0,0) -- (1,1)` the gap before `--` may break, but the one after it may not.
 */
#include "semantic/tikz.hpp"

#include "syntax/latex/kind.hpp"
#include "syntax/latex/nodes.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace quorvel::semantic::tikz {
namespace {

using syntax::SyntaxKind;

enum class PathClass : std::uint8_t { Connector, At, PathKeyword, Coordinate, Comment, Other };

// The size must equal the number of words: a larger one would add empty entries that match an
// empty word.
constexpr std::array<std::string_view, 16> kPathKeywords = {
    "to",   "arc",  "sin",    "cos",     "pic",      "and",      "grid",      "plot",
    "node", "edge", "circle", "ellipse", "parabola", "controls", "rectangle", "coordinate"};

// Takes pieces of a coordinate too: `(1,` and `2)` both pass, as one parenthesis at either end is
// enough. A bare `+` or `++` leaves nothing and is rejected before front() and back() are called.
bool is_coordinate(std::string_view word) {
  if (word.starts_with("++")) {
    word.remove_prefix(2);
  } else if (word.starts_with("+")) {
    word.remove_prefix(1);
  }
  return !word.empty() && (word.front() == '(' || word.back() == ')');
}

PathClass classify_word(std::string_view word) {
  if (word == "--" || word == ".." || word == "-|" || word == "|-") return PathClass::Connector;
  if (word == "at") return PathClass::At;
  if (std::find(kPathKeywords.begin(), kPathKeywords.end(), word) != kPathKeywords.end()) {
    return PathClass::PathKeyword;
  }
  return is_coordinate(word) ? PathClass::Coordinate : PathClass::Other;
}

PathClass classify(const tree::SyntaxElement& element, SyntaxKind kind) {
  if (element.is_node()) return PathClass::Other;
  if (kind == SyntaxKind::COMMENT) return PathClass::Comment;
  if (kind == SyntaxKind::WORD) return classify_word(element.token().text());
  return PathClass::Other;
}

bool is_gap(SyntaxKind kind) {
  return kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE;
}

// Whether a gap before an element of class `current`, after one of class `previous`, must not
// break.
bool keeps_together(PathClass previous, PathClass current, std::uint32_t depth, bool after_comma) {
  // Inside an option list only a gap after a comma may break.
  if (depth > 0 && !after_comma) return true;
  // Nothing breaks right after an operator or keyword.
  if (previous == PathClass::Connector || previous == PathClass::At ||
      previous == PathClass::PathKeyword) {
    return true;
  }
  if (current == PathClass::At) return true;
  // An operation stays with the coordinate before it.
  return previous == PathClass::Coordinate && current == PathClass::PathKeyword;
}

} // namespace

std::vector<std::uint8_t> classify_path_tokens(std::span<const tree::SyntaxElement> elements) {
  std::vector<std::uint8_t> glue(elements.size(), 0);
  std::uint32_t depth = 0;
  bool after_comma = false;
  std::optional<PathClass> previous;
  std::size_t i = 0;
  while (i < elements.size()) {
    bool follows_gap = false;
    while (i < elements.size() && is_gap(syntax::kind_of(elements[i]))) {
      follows_gap = true;
      ++i;
    }
    // A trailing gap has no element after it to mark.
    if (i >= elements.size()) break;
    const tree::SyntaxElement& element = elements[i];
    const SyntaxKind kind = syntax::kind_of(element);
    const PathClass current = classify(element, kind);
    // Gaps on either side of a comment stay breakable, even inside brackets, and the first element
    // is never marked.
    if (follows_gap && previous && *previous != PathClass::Comment &&
        current != PathClass::Comment && keeps_together(*previous, current, depth, after_comma)) {
      glue[i] = 1;
    }
    previous = current;
    // Updated after the decision, so the gap before `[` is judged at the outer depth and the gap
    // before `]` still as inside. The guard on zero keeps a stray `]` from wrapping the unsigned
    // depth, which would glue nearly everything after it.
    if (element.is_token()) {
      if (kind == SyntaxKind::L_BRACKET) ++depth;
      if (kind == SyntaxKind::R_BRACKET && depth > 0) --depth;
      const std::string_view text = element.token().text();
      after_comma = !text.empty() && text.back() == ',';
    } else {
      after_comma = false;
    }
    ++i;
  }
  return glue;
}

} // namespace quorvel::semantic::tikz
