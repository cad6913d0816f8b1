#include "latex/argument_lists.hpp"

#include "latex/dispatch.hpp"
#include "latex/edge_trim.hpp"
#include "latex/math_tokens.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"
#include "latex/trivia_run.hpp"

#include <string_view>

namespace quorvel::formatter::core {

namespace {

bool is_break_opportunity(const Ir& ir) {
  return ir.tag() == Ir::Line || ir.tag() == Ir::SoftLine || ir.tag() == Ir::ZeroWidthLine;
}

// Appends the parts of a word of a declared list, split after each comma, with a soft line
// between consecutive parts. A part that is a comma alone with no text right before it (at the
// start of the list, after a separator or after a comma) stays with the part after it.
void push_split_word(std::string_view text, ListParts& parts, bool text_before) {
  std::size_t begin = 0;
  bool first = true;
  while (begin < text.size()) {
    std::size_t end = text.find(',', begin);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const bool lone_comma = end - begin == 1 && text[begin] == ',';
    if (lone_comma && !text_before && end < text.size()) {
      std::size_t next = text.find(',', end);
      end = next == std::string_view::npos ? text.size() : next + 1;
    }
    if (!first) {
      parts.pieces.push_back(Ir::soft_line());
      ++parts.breaks;
    }
    parts.pieces.push_back(Ir::verbatim_borrowed(text.substr(begin, end - begin)));
    text_before = text[end - 1] != ',';
    first = false;
    begin = end;
  }
}

// A blank printed as it is but measured as nothing.
Ir without_width(Ir blank) {
  return blank.tag() == Ir::Verbatim ? Ir::zero_width_verbatim(std::string(blank.str())) : blank;
}

} // namespace

std::vector<SyntaxElement> children_without_delimiters(const SyntaxNode& node, SyntaxKind open,
                                                       SyntaxKind close) {
  std::vector<SyntaxElement> out;
  for (const SyntaxElement& child : node_children(node)) {
    if (child.is_token() && (kind_of(child) == open || kind_of(child) == close)) continue;
    out.push_back(child);
  }
  return out;
}

std::optional<ListParts> split_list_argument(const SyntaxNode& node, SyntaxKind open,
                                             SyntaxKind close, const FormatContext& context,
                                             bool declared) {
  const std::vector<SyntaxElement> children = collect_children(node, context.margins_absorbed);
  return split_list_elements(children, open, close, context, declared);
}

std::optional<ListParts> split_list_elements(std::span<const SyntaxElement> children,
                                             SyntaxKind open, SyntaxKind close,
                                             const FormatContext& context, bool declared) {
  ListParts parts;
  std::size_t first = 0;
  std::size_t last = children.size();
  // Only the group's own delimiters are taken as such: a bracket inside the list stays text.
  if (first < last && is_token_of(children[first], open)) {
    parts.open = token_ir(children[first].token(), context);
    ++first;
  }
  if (last > first && is_token_of(children[last - 1], close)) {
    parts.close = token_ir(children[last - 1].token(), context);
    --last;
  }
  bool after_comma = false;
  bool nested = false;
  std::size_t i = first;
  while (i < last) {
    const SyntaxElement& element = children[i];
    if (element.is_node()) {
      Ir layout = format_node(element.node(), context);
      if (layout.will_break()) return std::nullopt;
      parts.pieces.push_back(std::move(layout));
      after_comma = false;
      ++i;
      continue;
    }
    const SyntaxToken& token = element.token();
    const SyntaxKind kind = kind_of(token);
    if (is_trivia_run_kind(kind)) {
      std::size_t next = i + 1;
      const TriviaRun run = take_trivia_run(token, SpanSource(children.first(last)), next);
      if (run.newlines >= 2) return std::nullopt;
      if (after_comma && !nested) {
        parts.pieces.push_back(declared ? Ir::soft_line() : Ir::line());
        ++parts.breaks;
      } else {
        parts.pieces.push_back(Ir::verbatim(run.spacing.text()));
      }
      after_comma = false;
      i = next;
      continue;
    }
    if (kind == SyntaxKind::COMMENT) return std::nullopt;
    const std::string_view text = token.text();
    if (kind == SyntaxKind::WORD && !nested) {
      const bool text_before = !parts.pieces.empty() && !is_break_opportunity(parts.pieces.back());
      if (declared && text.find(',') != std::string_view::npos) {
        push_split_word(text, parts, text_before);
      } else {
        parts.pieces.push_back(Ir::verbatim_borrowed(text));
      }
      after_comma = !text.empty() && text.back() == ',';
      // In a key-value list a comma directly followed by a construct (`a,\b`) or another token
      // (`a,&c`) may break too: the list prints no space at a break it does not take, and the
      // next run must find the same break after the comma where white space was taken out.
      if (declared && after_comma && i + 1 < last &&
          (children[i + 1].is_node() || !is_trivia_run_kind(kind_of(children[i + 1])))) {
        parts.pieces.push_back(Ir::soft_line());
        ++parts.breaks;
      }
      ++i;
      continue;
    }
    if (kind == SyntaxKind::L_BRACKET) nested = true;
    parts.pieces.push_back(token_ir(token, context));
    after_comma = false;
    ++i;
  }
  bool removed_line = false;
  while (!parts.pieces.empty() && is_break_opportunity(parts.pieces.back())) {
    removed_line = removed_line || parts.pieces.back().tag() == Ir::Line;
    parts.pieces.pop_back();
    if (parts.breaks > 0) --parts.breaks;
  }
  if (removed_line) parts.pieces.push_back(Ir::verbatim(" "));
  return parts;
}

Ir list_layout(ListParts parts, bool break_after_open, bool break_before_close, bool declared) {
  Ir lead = trim_blank_edge(parts.pieces, false);
  Ir trail = trim_blank_edge(parts.pieces, true);
  // A line break at an edge was a break of the list's own layout, not a space the author wants
  // kept inside the delimiters: the list would not come back when laid out narrower and back.
  if (break_after_open) lead = Ir::empty();
  if (break_before_close) trail = Ir::empty();
  // A key-value list that may break drops the blanks at its edges, which its processor trims:
  // a space kept there on one line would be a line break, and then nothing, once the list
  // was broken at a narrower width.
  if (declared && parts.breaks > 0) {
    lead = Ir::empty();
    trail = Ir::empty();
  }
  Ir inner = Ir::concat(std::move(parts.pieces));
  if (parts.breaks > 0) {
    // The blanks at the edges print only on one line, and the broken list drops them: they must
    // not decide whether the list fits, or the list broken for their sake would fit on the next
    // run, which found them gone.
    lead = without_width(std::move(lead));
    trail = without_width(std::move(trail));
  }
  if (parts.breaks == 0) {
    return Ir::concat(std::move(parts.open), std::move(lead), std::move(inner), std::move(trail),
                      std::move(parts.close));
  }
  return Ir::group(Ir::concat(
      std::move(parts.open),
      Ir::indent(Ir::concat(Ir::zero_width_line(), Ir::if_break(std::move(lead), Ir::empty()),
                            std::move(inner))),
      Ir::if_break(std::move(trail), Ir::empty()), Ir::zero_width_line(), std::move(parts.close)));
}

} // namespace quorvel::formatter::core
