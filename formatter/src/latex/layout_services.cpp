/*
 * Turns stretches of a syntax tree into layouts, or answers questions about them, for the list,
 * math and other node layouts. No state is kept between calls: functions that walk a list take an
 * index, and some move it forward so that the caller's next call resumes there. The math steps are
 * layered, the script version walking a script's children with the plain one, and both hand other
 * elements to the math-body layout. The row builder measures each head by printing it flat, then
 * hangs the items after it by that width. A scan that finds nothing usable reports it by an empty
 * optional, false or an unchanged copy.
 */
#include "latex/layout_services.hpp"

#include "latex/control_space.hpp"
#include "latex/dispatch.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/handlers.hpp"
#include "latex/math_tokens.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"
#include "layout/printer.hpp"
#include "layout/width.hpp"
#include "unicode/properties.hpp"

namespace quorvel::formatter::core {

namespace {

bool is_blank(const SyntaxElement& element) {
  return element.is_token() && is_trivia_run_kind(kind_of(element));
}

std::string element_text(const SyntaxElement& element) {
  return element.is_token() ? std::string(element.token().text()) : element.node().text();
}

// The gap between two neighbouring items of a row.
Ir gap(const RowItem& a, const RowItem& b) {
  // A verbatim gap on either side wins over the gap kinds, so it gives a space even where one of
  // them is 3.
  if (a.verbatim_gap || b.verbatim_gap) return Ir::verbatim_borrowed(" ");
  // Kind 3 on either side closes the gap. Between two items of kind 0 only the right one's
  // `spaced` counts, so the left one's flag has no effect here.
  if (a.gap_kind == 3 || b.gap_kind == 3 || (a.gap_kind == 0 && b.gap_kind == 0 && !b.spaced)) {
    return Ir::empty();
  }
  return Ir::text(" ");
}

} // namespace

std::vector<SyntaxElement> clone_elements(std::span<const SyntaxElement> elements) {
  return std::vector<SyntaxElement>(elements.begin(), elements.end());
}

// An empty list passes. The only node accepted is a line break; a comment or a control word fails
// the test.
bool only_words_and_breaks(std::span<const SyntaxElement> elements) {
  for (const SyntaxElement& element : elements) {
    if (element.is_node()) {
      if (kind_of(element) != SyntaxKind::LINE_BREAK) return false;
      continue;
    }
    switch (kind_of(element)) {
    case SyntaxKind::L_BRACE:
    case SyntaxKind::R_BRACE:
    case SyntaxKind::WHITESPACE:
    case SyntaxKind::NEWLINE:
    case SyntaxKind::WORD:
      break;
    default:
      return false;
    }
  }
  return true;
}

bool next_unmargined_break(std::span<const SyntaxElement> elements, std::size_t& position) {
  while (position < elements.size()) {
    const std::size_t at = position++;
    // For NEWLINE, DOC_MARGIN, NEWLINE, WORD from 0, the first break is skipped and the call
    // returns true with `position` at 3, ready for the next search.
    if (!is_token_of(elements[at], SyntaxKind::NEWLINE)) continue;
    if (at + 1 < elements.size() && is_token_of(elements[at + 1], SyntaxKind::DOC_MARGIN)) continue;
    return true;
  }
  return false;
}

std::optional<SyntaxToken> next_token_of(const SyntaxElement& element) {
  if (element.is_token()) return element.token().next_token();
  // A node without tokens has no last token to step from, so the answer is empty.
  const std::optional<SyntaxToken> last = element.node().last_token();
  return last ? last->next_token() : std::nullopt;
}

std::size_t flat_width(const Ir& layout) {
  const std::string text = printer::print(printer::PrintOptions{printer::kUnlimitedWidth, 2},
                                          layout, 0, 0, PrintMode::Flat);
  return text_width(text);
}

Ir unbroken_line(Ir layout) {
  if (layout.will_break()) return layout;
  std::string flat = printer::print(printer::PrintOptions{printer::kUnlimitedWidth, 2, kTexEscape},
                                    layout, 0, 0, PrintMode::Flat);
  // The printed text is tested as well as the layout: if it is empty or holds a line break, the
  // layout is returned unchanged rather than frozen into one text.
  if (flat.empty() || flat.find_first_of("\r\n") != std::string::npos) return layout;
  return Ir::verbatim_owned(std::move(flat));
}

Ir hanging_row(const HangingRow& row, std::size_t budget, bool force_break) {
  std::vector<Ir> out = row.leading;
  const std::span<const RowItem> items = row.items;
  // An item beyond the end of `anchors` counts as anchor 0, so a short or empty span is accepted.
  const auto anchor = [&row](std::size_t k) {
    return k < row.anchors.size() ? row.anchors[k] : std::uint32_t{0};
  };
  std::size_t i = row.start;
  bool first = true;
  while (i < items.size()) {
    if (first) {
      if (row.break_first) {
        out.push_back(Ir::hard_line());
      } else if (force_break) {
        out.push_back(Ir::line());
      } else if (i > 0) {
        out.push_back(gap(items[i - 1], items[i]));
      }
    } else {
      out.push_back(Ir::line());
    }
    out.push_back(items[i].layout);
    const std::size_t width = flat_width(items[i].layout);
    std::size_t end = i + 1;
    // An attached item of gap kind 2 with anchor 0 starts the next head; a non-zero anchor keeps
    // it in the current run. With four items of which only item 2 qualifies, the rows are 0-1 and
    // 2-3.
    while (end < items.size() &&
           !(items[end].attached && items[end].gap_kind == 2 && anchor(end) == 0)) {
      ++end;
    }
    std::vector<Ir> run;
    for (std::size_t m = i + 1; m < end; ++m) {
      // A break is offered only before an attached item of kind 1 that follows one of kind 0 and
      // has no anchor; elsewhere the ordinary gap is used, which cannot break.
      const bool line = items[m].attached && items[m].gap_kind == 1 && items[m - 1].gap_kind == 0 &&
                        anchor(m) == 0;
      run.push_back(line ? Ir::line() : gap(items[m - 1], items[m]));
      run.push_back(items[m].layout);
    }
    Ir hanging = Ir::concat(std::move(run));
    // The extra column is for the space after the head: a head 5 wide hangs its run at 6. The
    // bound keeps the sum from passing `kWidthMax`.
    if (width < kWidthMax && !hanging.is_empty()) {
      hanging = Ir::indent_by(width + 1, std::move(hanging));
    }
    // The run has a group of its own, without the head, so it can stay flat even where the breaks
    // between heads are taken.
    out.push_back(Ir::group(std::move(hanging)));
    i = end;
    first = false;
  }
  Ir result = Ir::concat(std::move(out));
  if (budget == 0 || result.is_empty()) return result;
  return Ir::indent_by(budget, std::move(result));
}

std::string group_text(const SyntaxNode& node) {
  std::string text = node.text();
  // Each brace is tested by itself, so `{a` gives `a`, `{{a}}` gives `{a}`, and a lone `{` gives
  // an empty text.
  if (!text.empty() && text.front() == '{') text.erase(0, 1);
  if (!text.empty() && text.back() == '}') text.pop_back();
  return text;
}

std::optional<std::size_t> parse_span_count(std::string_view text) {
  text = unicode::trim_white_space(text);
  // Trimming comes before the sign is removed, so `+3` gives 3 but `+ 3` fails at the space, and
  // `+` alone has no digits left.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::size_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::size_t>(c - '0');
    // Tested before multiplying, so the result never exceeds `kWidthMax`. If the limit were 100,
    // 10 followed by 0 would pass (10 is not above 100 / 10), while 10 followed by 1 would fail
    // (10 is above 99 / 10).
    if (value > (kWidthMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

FormatContext line_before(const FormatContext& context, std::span<const SyntaxElement> elements,
                          std::size_t index) {
  FormatContext copy = context;
  // An index equal to the size is allowed and asks about the end of the list. This test also
  // rejects every empty list, which `elements.front()` below relies on.
  if (index == 0 || index > elements.size()) return copy;
  const SyntaxElement& before = elements[index - 1];
  std::optional<SyntaxToken> token =
      before.is_token() ? std::optional(before.token()) : before.node().last_token();
  const tree::TextSize floor = elements.front().text_range().start();
  // Only WHITESPACE is stepped over. A NEWLINE token stops the walk and is no control symbol, so
  // it leaves the copy as it is. Stepping back can leave the list, hence the comparison with
  // `floor`.
  while (token && kind_of(*token) == SyntaxKind::WHITESPACE) {
    token = token->prev_token();
    if (token && token->offset() < floor) return copy;
  }
  if (!token || token->offset() < floor) return copy;
  const std::string_view text = token->text();
  // A lone carriage return is a line break too.
  if (kind_of(*token) == SyntaxKind::CONTROL_SYMBOL && !text.empty() &&
      (text.back() == '\n' || text.back() == '\r')) {
    // The range covers the whole control symbol, backslash included, not just its line break.
    copy.absorbed_break = token->text_range();
  }
  return copy;
}

std::optional<std::pair<std::string, std::size_t>>
item_overlay(std::span<const SyntaxElement> elements, std::size_t index) {
  while (index < elements.size() && is_blank(elements[index]))
    ++index;
  if (index >= elements.size()) return std::nullopt;
  if (!element_text(elements[index]).starts_with('<')) return std::nullopt;
  std::string overlay;
  for (; index < elements.size(); ++index) {
    const SyntaxElement& element = elements[index];
    if (is_token_of(element, SyntaxKind::COMMENT)) return std::nullopt;
    if (is_blank(element)) {
      // Several blank tokens in a row, such as a newline and the indentation after it, add one
      // space. Two newlines are no barrier here, so a caller that must stop at a blank line has to
      // end the list there.
      if (!overlay.empty() && overlay.back() != ' ') overlay += ' ';
      continue;
    }
    const std::string text = element_text(element);
    if (text.empty()) continue;
    overlay += text;
    // The closing test looks at the end of the text gathered so far, so `<2->` may be one element
    // or several. With a space at 0 and `<2->` at 1, the index returned is 2.
    if (overlay.ends_with('>')) return std::pair{std::move(overlay), index + 1};
  }
  return std::nullopt;
}

std::optional<SyntaxNode> find_doc_paragraph(const SyntaxNode& start) {
  for (const SyntaxNode& node : start.descendants()) {
    if (node == start) continue;
    if (kind_of(node) == SyntaxKind::PARAGRAPH && is_doc_paragraph(node)) return node;
  }
  return std::nullopt;
}

std::optional<Ir> math_element_ir(std::span<const SyntaxElement> elements, std::size_t& index,
                                  const FormatContext& context) {
  while (index < elements.size()) {
    // The index moves before the element is judged, so skipped and empty elements are used up too
    // and a loop over this call ends.
    const SyntaxElement& element = elements[index++];
    if (is_blank(element)) continue;
    const SyntaxKind kind = kind_of(element);
    if (element.is_token() && (kind == SyntaxKind::CARET || kind == SyntaxKind::UNDERSCORE)) {
      return Ir::verbatim_borrowed(element.token().text());
    }
    Ir layout = math_element_layout(element, context, true);
    if (layout.is_empty()) continue;
    return layout;
  }
  return std::nullopt;
}

std::optional<Ir> math_script_element_ir(std::span<const SyntaxElement> elements,
                                         std::size_t& index, const FormatContext& context,
                                         bool compact) {
  while (index < elements.size()) {
    const SyntaxElement& element = elements[index++];
    if (is_blank(element)) continue;
    const SyntaxKind kind = kind_of(element);
    std::optional<Ir> layout;
    if (element.is_node() && (kind == SyntaxKind::SUBSCRIPT || kind == SyntaxKind::SUPERSCRIPT)) {
      // The script's marker and its argument are concatenated without their white space, so `_
      // {i}` becomes `_{i}`. These children are laid out compact whatever `compact` says; the flag
      // affects only the other elements, such as the base.
      const std::vector<SyntaxElement> children =
          collect_children(element.node(), context.margins_absorbed);
      std::vector<Ir> parts;
      std::size_t at = 0;
      while (std::optional<Ir> part = math_element_ir(children, at, context))
        parts.push_back(std::move(*part));
      layout = Ir::concat(std::move(parts));
    } else {
      layout = math_element_layout(element, context, compact);
    }
    if (layout->is_empty()) continue;
    return layout;
  }
  return std::nullopt;
}

} // namespace quorvel::formatter::core
