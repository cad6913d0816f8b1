#include "latex/block_flow.hpp"

#include "latex/dispatch.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/document_flow.hpp"
#include "latex/edge_trim.hpp"
#include "latex/element_source.hpp"
#include "latex/green_walk.hpp"
#include "latex/layout_services.hpp"
#include "latex/regions.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"
#include "latex/trivia_run.hpp"

#include <string>
#include <vector>

namespace quorvel::formatter::core {

namespace {

// Skips the WHITESPACE tokens from `next` on.
template <class Source>
void skip_whitespace(const Source& source, std::size_t& next) {
  while (next < source.size() && is_token_of(source.at(next), SyntaxKind::WHITESPACE))
    ++next;
}

// In a documented source, a line whose first non-blank character is `%` (a comment, a guard)
// keeps its leading white space as written, and a `%` in column 0 stays there: docstrip gives
// such a line its meaning (a `%` in column 0 of a code line drops the line from the generated
// file, `%<...>` is a guard, an indented `%` line is code that is copied), whatever indentation
// the enclosing layout would give it. So the line break and the spaces are copied as written.
bool pins_its_line(SyntaxKind next, const FormatContext& context) {
  return context.dtx && !context.margins_absorbed &&
         (next == SyntaxKind::COMMENT || next == SyntaxKind::GUARD);
}

// The same for the element that follows the white space: a comment or guard token, or a node
// whose first token is one (an environment whose first line is a guard or an indented comment).
bool pins_its_line(const SyntaxElement& next, const FormatContext& context) {
  if (!context.dtx || context.margins_absorbed) return false;
  if (next.is_token()) return pins_its_line(kind_of(next.token()), context);
  const tree::GreenToken* first = first_green_token(next.node().green());
  return first && pins_its_line(green_kind(*first), context);
}

Ir pinned_line_break(std::size_t newlines, std::string spaces) {
  std::string text(newlines == 1 ? "\n" : "\n\n");
  text += spaces;
  return Ir::verbatim_owned(std::move(text));
}

// The WHITESPACE tokens between the last NEWLINE before `next` and `next`, as text.
template <class Source>
std::string spaces_before(const Source& source, std::size_t next) {
  std::size_t first = next;
  while (first > 0 && is_token_of(source.at(first - 1), SyntaxKind::WHITESPACE))
    --first;
  std::string out;
  for (std::size_t i = first; i < next; ++i)
    out += source.at(i).token().text();
  return out;
}

// Whether the node ends with a backslash that holds its line break while its layout ends
// without one: the flow of its text leaves that break to the element after it (see
// `inline_flow`), which here follows the node with no white space between. Unwritten, the
// backslash would escape that element (`\` before `\end` reads as `\\end`). An enclosing layout
// that writes the break itself says so (`absorbed_break`). Out of line: rarely true.
[[gnu::noinline]] bool owes_held_line_break(const SyntaxNode& node, const Ir& layout,
                                            const FormatContext& context) {
  const tree::GreenToken* last = last_green_token(&node.green());
  if (!last || green_kind(*last) != SyntaxKind::CONTROL_SYMBOL || !holds_line_break(last->text()))
    return false;
  const tree::TextSize end = node_range(node).end();
  if (context.absorbed_break && *context.absorbed_break == TextRange(end - last->text_len(), end)) {
    return false;
  }
  return !may_end_with_line_break(layout);
}

// Appends the node's layout, then the line break it owes to the element that follows it in the
// flow (`followed`).
template <class Out>
void push_node_layout(Out& out, const SyntaxNode& node, bool followed,
                      const FormatContext& context) {
  Ir layout = format_node(node, context);
  const bool owed = followed && owes_held_line_break(node, layout, context);
  out.push_back(std::move(layout));
  if (owed) out.push_back(Ir::hard_line());
}

Ir run_layout(const TriviaRun& run) {
  if (run.newlines == 0) return Ir::verbatim(run.spacing.text());
  if (run.newlines == 1) return Ir::hard_line();
  return Ir::blank_line();
}

template <class Source>
std::vector<Ir> block_flow(const Source& source, std::size_t next, const FormatContext& context);

// The guard and the elements [next, end) as written.
template <class Source, class Out>
bool keep_guarded_line(const Source& source, std::size_t& next, std::size_t end,
                       const SyntaxToken& guard, const FormatContext& context, Out& out) {
  std::string text;
  for (std::size_t i = next; i < end; ++i) {
    const SyntaxElement element = source.at(i);
    if (element.is_node()) {
      text += node_text(element.node());
    } else {
      text += element.token().text();
    }
  }
  out.push_back(token_ir(guard, context));
  out.push_back(Ir::verbatim_owned(std::move(text)));
  next = end;
  return true;
}

// A docstrip guard with the rest of its line: docstrip copies the guarded line alone into the
// files its guard names, so the line's layout may not break where it is too long. The elements
// after the guard up to the line break are laid out as anywhere else and written as they print
// when they fit. Whether the line was placed (`next` is then left on the white space that ends
// it). Where an element of the line holds a line break of its own (a group that goes on to the
// next lines), the line up to the end of that element is kept as written: laid out, the element
// could move text of the guarded line onto the unguarded lines after it. With `only_kept`, only
// such a line is placed. Out of line: guarded lines are rare.
template <class Source, class Out>
[[gnu::noinline]] bool flow_guarded_line(const Source& source, std::size_t& next,
                                         const SyntaxToken& guard, const FormatContext& context,
                                         Out& out, bool only_kept = false) {
  std::size_t end = next;
  while (end < source.size()) {
    const SyntaxElement element = source.at(end);
    if (element.is_node()) {
      if (holds_line_break(element.node().text()))
        return keep_guarded_line(source, next, end + 1, guard, context, out);
      ++end;
      continue;
    }
    const SyntaxKind kind = kind_of(element.token());
    if (!is_trivia_run_kind(kind)) {
      if (holds_line_break(element.token().text()))
        return keep_guarded_line(source, next, end + 1, guard, context, out);
      ++end;
      continue;
    }
    // A run of white space: the line ends at one that holds a line break.
    std::size_t run_end = end;
    bool newline = false;
    while (run_end < source.size() && source.at(run_end).is_token() &&
           is_trivia_run_kind(kind_of(source.at(run_end).token()))) {
      newline = newline || kind_of(source.at(run_end).token()) == SyntaxKind::NEWLINE;
      ++run_end;
    }
    if (newline) break;
    end = run_end;
  }
  if (end == next || only_kept) return false;
  std::vector<SyntaxElement> line;
  line.reserve(end - next);
  for (std::size_t i = next; i < end; ++i)
    line.push_back(source.at(i));
  out.push_back(token_ir(guard, context));
  out.push_back(unbroken_line(Ir::concat(block_flow(SpanSource(line), 0, context))));
  next = end;
  return true;
}

// One token of the flow (and the trivia run it starts), appended to `out`. Kept out of the
// loop's frame, which is on the stack once per level of a deep tree.
template <class Source, class Out>
[[gnu::noinline]] void flow_token(const Source& source, std::size_t& next, const SyntaxToken& token,
                                  const FormatContext& context, Out& out) {
  const SyntaxKind kind = kind_of(token);
  if (kind == SyntaxKind::GUARD && context.dtx &&
      flow_guarded_line(source, next, token, context, out)) {
    return;
  }
  if (kind == SyntaxKind::DOC_MARGIN &&
      (context.margins_absorbed || margin_dropped_for_block(token, context))) {
    skip_whitespace(source, next);
    return;
  }
  if (is_trivia_run_kind(kind)) {
    if (within_region(context.off_regions, token.text_range())) {
      out.push_back(Ir::verbatim_borrowed(token.text()));
      return;
    }
    const bool document_start = token.offset() == 0;
    const TriviaRun run = take_trivia_run(token, source, next);
    if (run.newlines > 0 && next < source.size() && pins_its_line(source.at(next), context)) {
      out.push_back(pinned_line_break(run.newlines, spaces_before(source, next)));
      return;
    }
    // The spaces that start the document are dropped (a line break there stays), unless they
    // indent a pinned first line.
    const bool pinned_start = document_start && run.newlines == 0 && next < source.size() &&
                              pins_its_line(source.at(next), context);
    if (!(document_start && run.newlines == 0) || pinned_start) out.push_back(run_layout(run));
    return;
  }
  if (context.wrap != WrapMode::Preserve && kind == SyntaxKind::DOC_MARGIN &&
      margin_before_reflowed_paragraph(token, context)) {
    skip_whitespace(source, next);
    return;
  }
  out.push_back(token_ir(token, context));
}

template <class Source>
std::vector<Ir> block_flow(const Source& source, std::size_t next, const FormatContext& context) {
  std::vector<Ir> out;
  out.reserve(source.size() - std::min(next, source.size()));
  while (next < source.size()) {
    const SyntaxElement element = source.at(next++);
    if (element.is_node()) {
      push_node_layout(out, element.node(), next < source.size(), context);
    } else {
      flow_token(source, next, element.token(), context, out);
    }
  }
  return out;
}

// A trivia run read from the green children of one node: `take_trivia_run` without a cursor
// per token. `next` is the index after the run's first token (a WHITESPACE or NEWLINE token)
// and is left on the first child of another kind.
struct GreenRun {
  std::size_t newlines = 0;
  // The WHITESPACE tokens after the last line break (all of them when there is none).
  std::size_t spaces_from = 0;
  std::size_t spaces = 0;
  // One of them holds line breaks it does not stand for (`\url`'s gap, see `held_line_breaks`):
  // the run is one space.
  bool joined = false;
};

// Adds the child at `index` (a NEWLINE or WHITESPACE token) to the run.
void add_green_trivia(const tree::GreenNode& green, std::size_t index, GreenRun& run) {
  const tree::GreenElement* element = green.child(static_cast<std::uint32_t>(index));
  if (green_kind(*element) == SyntaxKind::WHITESPACE) {
    const tree::GreenToken& blank = *element->as_token();
    if (!holds_line_break(blank.text())) {
      ++run.spaces;
      return;
    }
    const tree::GreenElement* before =
        index > 0 ? green.child(static_cast<std::uint32_t>(index - 1)) : nullptr;
    const std::size_t held = held_line_breaks(blank, before);
    if (held == 0) {
      run.joined = true;
      ++run.spaces;
      return;
    }
    // The blanks after the token's last line break are indentation, which is never copied.
    run.newlines += held;
  } else {
    ++run.newlines;
  }
  run.spaces = 0;
  run.spaces_from = index + 1;
}

GreenRun take_green_run(const tree::GreenNode& green, std::size_t& next) {
  const std::size_t count = green.child_count();
  GreenRun run;
  run.spaces_from = next - 1;
  add_green_trivia(green, next - 1, run);
  while (next < count) {
    const tree::GreenElement* element = green.child(static_cast<std::uint32_t>(next));
    if (!element->is_token() || !is_trivia_run_kind(green_kind(*element))) break;
    add_green_trivia(green, next, run);
    ++next;
  }
  return run;
}

// `run_layout` of a run with line breaks.
Ir break_layout(const GreenRun& run) {
  return run.newlines == 1 ? Ir::hard_line() : Ir::blank_line();
}

// The spaces of a run without line breaks, as written. One token (the common case) keeps
// referring to its text in the tree.
Ir spaces_layout(const tree::GreenNode& green, const GreenRun& run) {
  if (run.joined) return Ir::verbatim_borrowed(" ");
  if (run.spaces == 1) {
    return Ir::verbatim_borrowed(
        green.child(static_cast<std::uint32_t>(run.spaces_from))->as_token()->text());
  }
  std::string text;
  for (std::size_t i = run.spaces_from; i < run.spaces_from + run.spaces; ++i)
    text.append(green.child(static_cast<std::uint32_t>(i))->as_token()->text());
  return Ir::verbatim_owned(std::move(text));
}

// Something other than white space stands before the child at `index` on its line.
bool follows_on_its_line(const tree::GreenNode& green, std::uint32_t index) {
  while (index > 0) {
    const tree::GreenElement* before = green.child(--index);
    if (!before->is_token()) return true;
    const SyntaxKind kind = green_kind(*before);
    if (kind == SyntaxKind::NEWLINE) return false;
    if (kind != SyntaxKind::WHITESPACE) return true;
  }
  return false;
}

// A comment after expl3 code on its line, where the parser put it after the node that holds
// that code (a paragraph that ends with the line, before an empty line): it takes no width, as
// a comment after code inside the node does (see `expl3_block`). Measured, it would break open
// a group on its line that the layout of the node, which cannot see it, keeps whole, so the
// next formatting, where the group starts a line of its own, would break it.
Ir trailing_expl3_comment(std::string_view text, TextRange range, const FormatContext& context) {
  const Ir written = token_ir(SyntaxKind::COMMENT, text, range, context);
  return Ir::text_owned(std::string(written.str()));
}

// A flow over the children of one node. Tokens are read from the green tree, so that the
// common ones (words, symbols, spaces and line breaks) need no cursor; a node, and in the block
// flow a documentation margin, whose tests look at its neighbours, take the general road.
// `Preserve` selects the preserved paragraph's handling of trivia and margins. Every layout
// goes to `out.push_back` as it is made.
template <bool Preserve, class Out>
void green_flow(const SyntaxNode& parent, std::size_t next, const FormatContext& context,
                Out& out) {
  const tree::GreenNode& green = parent.green();
  const std::size_t count = green.child_count();
  const tree::TextSize base = parent.offset();
  while (next < count) {
    const auto index = static_cast<std::uint32_t>(next++);
    const tree::GreenElement* child = green.child(index);
    if (child->is_node()) {
      const SyntaxElement element = parent.child_at(index);
      push_node_layout(out, element.node(), next < count, context);
      continue;
    }
    const SyntaxKind kind = green_kind(*child);
    if (!Preserve && kind == SyntaxKind::DOC_MARGIN) {
      const SyntaxElement element = parent.child_at(index);
      flow_token(ChildSource(parent), next, element.token(), context, out);
      continue;
    }
    if (Preserve && kind == SyntaxKind::DOC_MARGIN && context.margins_absorbed) {
      // The enclosing comment block writes the margin; the spaces after it were the margin's.
      while (next < count &&
             green_kind(*green.child(static_cast<std::uint32_t>(next))) == SyntaxKind::WHITESPACE) {
        ++next;
      }
      continue;
    }
    // Preserve keeps a guarded line's lines, but a group that goes on to the next lines is
    // still kept as written.
    if (kind == SyntaxKind::GUARD && context.dtx) {
      const SyntaxElement element = parent.child_at(index);
      if (flow_guarded_line(ChildSource(parent), next, element.token(), context, out, Preserve))
        continue;
    }
    const tree::GreenToken& token = *child->as_token();
    const TextRange range = TextRange::at(base + green.child_offset(index), token.text_len());
    if (!is_trivia_run_kind(kind)) {
      if (!Preserve && kind == SyntaxKind::COMMENT && follows_on_its_line(green, index) &&
          starts_in_region(context.expl3_regions, range.start())) {
        out.push_back(trailing_expl3_comment(token.text(), range, context));
        continue;
      }
      out.push_back(token_ir(kind, token.text(), range, context));
      continue;
    }
    // Copied text stays as written: white space of a format-off region is not collapsed.
    if (within_region(context.off_regions, range)) {
      out.push_back(Ir::verbatim_borrowed(token.text()));
      continue;
    }
    const bool document_start = range.start() == 0;
    const GreenRun run = take_green_run(green, next);
    const bool pinned = context.dtx && next < count &&
                        pins_its_line(parent.child_at(static_cast<std::uint32_t>(next)), context);
    if (run.newlines > 0 && pinned) {
      std::string spaces;
      for (std::size_t i = run.spaces_from; i < run.spaces_from + run.spaces; ++i)
        spaces.append(green.child(static_cast<std::uint32_t>(i))->as_token()->text());
      out.push_back(pinned_line_break(run.newlines, std::move(spaces)));
    } else if (run.newlines > 0) {
      out.push_back(break_layout(run));
    } else if (document_start && pinned) {
      // The first line of a documented source is pinned as the others are.
      out.push_back(spaces_layout(green, run));
    } else if (!document_start) {
      // The spaces that start the document are dropped (a line break there stays). Within a
      // preserved paragraph, spaces become one space.
      out.push_back(Preserve ? Ir::verbatim_borrowed(" ") : spaces_layout(green, run));
    }
  }
}

template <bool Preserve>
std::vector<Ir> green_flow_list(const SyntaxNode& parent, std::size_t next,
                                const FormatContext& context) {
  const std::size_t count = parent.green().child_count();
  std::vector<Ir> out;
  out.reserve(count - std::min(next, count));
  green_flow<Preserve>(parent, next, context, out);
  return out;
}

} // namespace

std::vector<Ir> block_elements(const SyntaxNode& parent, const FormatContext& context) {
  return green_flow_list<false>(parent, 0, context);
}

void append_block_elements(const SyntaxNode& parent, const FormatContext& context,
                           std::vector<Ir>& out) {
  green_flow<false>(parent, 0, context, out);
}

std::vector<Ir> block_elements(const SyntaxNode& parent, std::size_t first,
                               const FormatContext& context) {
  return green_flow_list<false>(parent, first, context);
}

void block_elements(const SyntaxNode& parent, std::size_t first, const FormatContext& context,
                    LayoutSink& sink) {
  green_flow<false>(parent, first, context, sink);
}

std::vector<Ir> paragraph_preserve(const SyntaxNode& paragraph, const FormatContext& context) {
  return green_flow_list<true>(paragraph, 0, context);
}

std::vector<Ir> block_elements(std::span<const SyntaxElement> elements,
                               const FormatContext& context) {
  return block_flow(SpanSource(elements), 0, context);
}

std::vector<Ir> paragraph_preserve(std::vector<SyntaxElement> elements,
                                   const FormatContext& context) {
  const SpanSource source(elements);
  std::vector<Ir> out;
  std::size_t next = 0;
  while (next < source.size()) {
    const SyntaxElement& element = source.at(next++);
    if (element.is_node()) {
      push_node_layout(out, element.node(), next < source.size(), context);
      continue;
    }
    const SyntaxToken& token = element.token();
    // A margin that the enclosing comment block writes goes with the spaces after it, as in
    // the block flow: they were the margin's, not the text's.
    if (kind_of(token) == SyntaxKind::DOC_MARGIN && context.margins_absorbed) {
      skip_whitespace(source, next);
      continue;
    }
    if (!is_trivia_run_kind(kind_of(token))) {
      out.push_back(token_ir(token, context));
      continue;
    }
    // Copied text stays as written: white space of a format-off region is not collapsed.
    if (within_region(context.off_regions, token.text_range())) {
      out.push_back(Ir::verbatim_borrowed(token.text()));
      continue;
    }
    const bool document_start = token.offset() == 0;
    const TriviaRun run = take_trivia_run(token, source, next);
    if (run.newlines > 0 && next < source.size() && pins_its_line(source.at(next), context)) {
      out.push_back(pinned_line_break(run.newlines, spaces_before(source, next)));
    } else if (run.newlines == 0) {
      if (!document_start) out.push_back(Ir::verbatim_borrowed(" "));
    } else {
      out.push_back(run_layout(run));
    }
  }
  return out;
}

} // namespace quorvel::formatter::core
