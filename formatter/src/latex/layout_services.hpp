#pragma once

// Small services that the node handlers share: copying element lists, tests on a node's
// tokens and surroundings, measuring a layout by printing it, the texts of `\multicolumn`, an
// overlay specification after `\item`, a row whose continuation items hang after its first
// item, and the element steps of math bodies.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::formatter::core {

// A shared copy of each element, in order.
std::vector<tree::SyntaxElement> clone_elements(std::span<const tree::SyntaxElement> elements);

// Every element is a brace, white space, a line break, a word or a `\\` line break.
bool only_words_and_breaks(std::span<const tree::SyntaxElement> elements);

// From `position`, finds a NEWLINE that is not directly followed by a margin (or ends the
// list); `position` moves past it. False when every line break is followed by a margin.
bool next_unmargined_break(std::span<const tree::SyntaxElement> elements, std::size_t& position);

// The next token in the tree after the element.
std::optional<tree::SyntaxToken> next_token_of(const tree::SyntaxElement& element);

// The number of characters of the layout printed flat with no width limit.
std::size_t flat_width(const Ir& layout);

// A layout that must stay on one line however long it is (the code on a line that starts with a
// docstrip guard, which docstrip copies alone): when it never has to break, its text as it prints
// flat, as one text; otherwise the layout itself.
Ir unbroken_line(Ir layout);

// One item of a row of math material, as the math row layout builds it.
struct RowItem {
  Ir layout;
  std::uint8_t gap_kind = 0;
  bool attached = false;
  bool verbatim_gap = false;
  bool spaced = false;
};

struct HangingRow {
  std::vector<Ir> leading;
  std::size_t start = 0;
  std::span<const RowItem> items;
  bool break_first = false;
  std::span<const std::uint32_t> anchors; // one per item
};

// The row's items from its start: each head item followed by the items attached to it,
// hanging at the column after the head; the whole indented by `budget` when it is not 0.
Ir hanging_row(const HangingRow& row, std::size_t budget, bool force_break);

// The text of a group without one leading "{" and one trailing "}".
std::string group_text(const tree::SyntaxNode& node);

// The column count of `\multicolumn`: white space trimmed, an optional "+", decimal digits.
std::optional<std::size_t> parse_span_count(std::string_view text);

// A copy of the context; when the element before `index` (past white space, not before the
// list) is a control symbol ending in a line break, the element at `index` supplies that break
// (`absorbed_break`).
FormatContext line_before(const FormatContext& context,
                          std::span<const tree::SyntaxElement> elements, std::size_t index);

// An overlay specification (`<1->`) from `index` on: its text, with one space for each run of
// white space inside, and the index after it; none when the next element does not start with
// "<", a comment comes first, or no ">" closes it.
std::optional<std::pair<std::string, std::size_t>>
item_overlay(std::span<const tree::SyntaxElement> elements, std::size_t index);

// The first PARAGRAPH below `start` (not `start` itself), in preorder, that is a documentation
// paragraph.
std::optional<tree::SyntaxNode> find_doc_paragraph(const tree::SyntaxNode& start);

// The next non-empty layout of a math body from `index` on (white space skipped; `^` and `_`
// as written; other elements by the math-body layout, compact); `index` moves past it.
std::optional<Ir> math_element_ir(std::span<const tree::SyntaxElement> elements, std::size_t& index,
                                  const FormatContext& context);
// The same for script material: subscripts and superscripts are laid out from their children.
std::optional<Ir> math_script_element_ir(std::span<const tree::SyntaxElement> elements,
                                         std::size_t& index, const FormatContext& context,
                                         bool compact);

} // namespace quorvel::formatter::core
