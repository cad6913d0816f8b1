/*
 * Lays out the `\begin` side of an environment and sorts its other children into parts for the
 * caller. `format_arguments` splits the children around the BEGIN node, and `begin_line` matches
 * the arguments against the environment's signature to decide what stays on the line; the elements
 * it gives back go to the front of the body. A `\begin` with both a comment and declared arguments
 * is handled by `commented_begin`. A comment or picture coordinates found right after the `\begin`
 * are then added to its line, although their tokens stay in the body.
 */
#include "latex/environment_arguments.hpp"

#include "latex/block_flow.hpp"
#include "latex/dispatch.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/green_walk.hpp"
#include "latex/handlers.hpp"
#include "latex/layout_services.hpp"
#include "latex/math_tokens.hpp"
#include "latex/node_predicates.hpp"
#include "latex/regions.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"
#include "latex/trivia_run.hpp"

#include <memory>
#include <string>

namespace quorvel::formatter::core {

namespace {

using semantic::ArgKind;
using semantic::ArgSpec;

bool is_argument_node(const SyntaxElement& element) {
  return element.is_node() &&
         (kind_of(element) == SyntaxKind::GROUP || kind_of(element) == SyntaxKind::OPTIONAL);
}

// Whatever is not OPTIONAL counts as a required argument, so callers test `is_argument_node`
// first.
ArgKind wanted_of(const SyntaxElement& element) {
  return kind_of(element) == SyntaxKind::OPTIONAL ? ArgKind::Opt : ArgKind::Req;
}

bool is_trivia_token(const SyntaxElement& element) {
  return element.is_token() && is_trivia_run_kind(kind_of(element));
}

// The index of the first element from `i` on that is not trivia. It equals `elements.size()` when
// the run reaches the end, so compare it before using it as an index.
std::size_t run_end(std::span<const SyntaxElement> elements, std::size_t i) {
  while (i < elements.size() && is_trivia_token(elements[i]))
    ++i;
  return i;
}

bool run_has_newline(std::span<const SyntaxElement> elements, std::size_t i, std::size_t j) {
  for (; i < j; ++i) {
    if (kind_of(elements[i]) == SyntaxKind::NEWLINE) return true;
  }
  return false;
}

std::string run_text(std::span<const SyntaxElement> elements, std::size_t i, std::size_t j) {
  std::string text;
  for (; i < j; ++i)
    text += elements[i].token().text();
  return text;
}

// The column specification of an alignment environment as segments separated by lines: on one
// line when it fits, else one segment a line between braces that stay at the line ends. None
// when it holds a comment or a part that must break, or has a single segment.
std::optional<Ir> column_spec_layout(const SyntaxNode& group, const FormatContext& context) {
  const std::vector<SyntaxElement> children = collect_children(group, context.margins_absorbed);
  const std::span<const SyntaxElement> elements(children);
  Ir open;
  Ir close;
  std::size_t first = 0;
  std::size_t last = elements.size();
  if (first < last && is_token_of(elements[first], SyntaxKind::L_BRACE)) {
    open = token_ir(elements[first].token(), context);
    ++first;
  }
  if (last > first && is_token_of(elements[last - 1], SyntaxKind::R_BRACE)) {
    close = token_ir(elements[last - 1].token(), context);
    --last;
  }
  std::vector<Ir> segments;
  std::vector<Ir> current;
  // White space met outside brackets and not placed yet: the next element decides whether it stays
  // as written or becomes a line between two segments.
  std::optional<std::string> pending;
  std::size_t depth = 0;
  bool separated = false;
  const auto flush_space = [&] {
    if (pending) current.push_back(Ir::verbatim(*pending));
    pending.reset();
  };
  std::size_t i = first;
  while (i < last) {
    const SyntaxElement& element = elements[i];
    if (element.is_node()) {
      Ir layout = format_node(element.node(), context);
      if (layout.will_break()) return std::nullopt;
      flush_space();
      current.push_back(std::move(layout));
      ++i;
      continue;
    }
    const SyntaxToken& token = element.token();
    const SyntaxKind kind = kind_of(token);
    if (is_trivia_run_kind(kind)) {
      std::size_t next = i + 1;
      // The source starts at index 0 and ends before the closing brace, so `next` counts in the
      // same indexes as `i` and the run cannot take the brace.
      const TriviaRun run = take_trivia_run(token, SpanSource(elements.first(last)), next);
      // A blank line inside the braces would be lost: the column preamble keeps its layout.
      if (run.newlines >= 2) return std::nullopt;
      // Inside brackets white space is part of the option's text and stays where it is; a line is
      // only ever made from white space at depth 0.
      if (depth == 0) {
        pending = std::string(run.spacing.text());
      } else {
        current.push_back(Ir::verbatim(run.spacing.text()));
      }
      i = next;
      continue;
    }
    // A comment, or a backslash that ends a line (written with its line break, a separator after
    // it would add an empty line): the column preamble keeps its layout.
    if (kind == SyntaxKind::COMMENT || ends_with_escaped_line_break(element) ||
        is_lone_backslash(token)) {
      return std::nullopt;
    }
    // White space before `[` is written out instead of becoming a line, so the bracket stays in
    // the segment of what precedes it.
    if (kind == SyntaxKind::L_BRACKET) {
      flush_space();
      current.push_back(token_ir(token, context));
      ++depth;
    } else if (kind == SyntaxKind::R_BRACKET) {
      current.push_back(token_ir(token, context));
      // An unpaired `]` leaves the depth at 0; the counter is unsigned and would wrap around.
      if (depth > 0) --depth;
    } else {
      // A token after white space opens a new segment. For the tokens `l`, a space and `c`, `l` is
      // closed as a segment, a line follows it and `c` starts the next one. White space right
      // after the opening brace finds `current` empty and is dropped.
      if (pending) {
        if (!current.empty()) {
          segments.push_back(Ir::concat(std::move(current)));
          segments.push_back(Ir::line());
          separated = true;
          current.clear();
        }
        pending.reset();
      }
      current.push_back(token_ir(token, context));
    }
    ++i;
  }
  // White space still pending here stood before the closing brace and is left out.
  segments.push_back(Ir::concat(std::move(current)));
  while (!segments.empty() && (segments.back().tag() == Ir::Line || segments.back().is_empty())) {
    segments.pop_back();
  }
  bool any_separator = false;
  for (const Ir& s : segments)
    any_separator = any_separator || s.tag() == Ir::Line;
  if (!separated || !any_separator) return std::nullopt;
  return Ir::group(
      Ir::concat(std::move(open),
                 Ir::indent(Ir::concat(Ir::zero_width_line(), Ir::concat(std::move(segments)))),
                 Ir::zero_width_line(), std::move(close)));
}

// `\begin` elements whose arguments are known to match: the white space before a matched
// argument is dropped (unless it follows a comment or lies in a format-off region), and each
// matched argument is indented.
Ir declared_env_args(std::span<const SyntaxElement> elements, std::span<const bool> matched,
                     bool after_comment, const FormatContext& context) {
  // With the margins absorbed the elements are laid out as ordinary blocks, and the `matched`
  // flags have no effect.
  if (context.margins_absorbed) return Ir::concat(block_elements(elements, context));
  std::vector<std::pair<SyntaxElement, bool>> kept;
  std::size_t i = 0;
  while (i < elements.size()) {
    const SyntaxElement& element = elements[i];
    if (is_trivia_token(element)) {
      const std::size_t j = run_end(elements, i);
      bool in_off = false;
      for (std::size_t k = i; k < j; ++k) {
        in_off = in_off || within_region(context.off_regions, elements[k].token().text_range());
      }
      // After a comment the run holds the line break that ends it; without that break the argument
      // would become part of the comment. One token in a format-off region keeps the whole run.
      const bool drop = j < elements.size() && matched[j] && !after_comment && !in_off;
      if (!drop) {
        for (std::size_t k = i; k < j; ++k)
          kept.emplace_back(elements[k], false);
      }
      i = j;
      continue;
    }
    // Trivia does not reach this line, so the flag still tells of the comment when the white space
    // behind it is looked at.
    after_comment = is_token_of(element, SyntaxKind::COMMENT);
    kept.emplace_back(element, matched[i]);
    ++i;
  }
  std::vector<Ir> out;
  std::vector<SyntaxElement> collected;
  // Neighbouring elements that are not matched arguments are gathered and laid out in one call, so
  // that `block_elements` sees them in context. They must be emitted before each matched argument
  // to keep the source order.
  const auto emit_collected = [&] {
    if (collected.empty()) return;
    out.push_back(Ir::concat(block_elements(collected, context)));
    collected.clear();
  };
  for (auto& [element, is_matched] : kept) {
    if (is_matched && element.is_node()) {
      emit_collected();
      out.push_back(Ir::indent(format_node(element.node(), context)));
    } else {
      collected.push_back(element);
    }
  }
  emit_collected();
  return Ir::concat(std::move(out));
}

// `begin` is the finished line; `moved` holds the elements of the `\begin` node left off it, in
// source order, which the caller puts before the rest of the body.
struct BeginLine {
  Ir begin;
  std::vector<SyntaxElement> moved;
};

// A `\begin` that holds a comment, with declared arguments: matched arguments stay, the comment
// keeps its line, and what follows the first unmatched element moves to the body.
BeginLine commented_begin(std::span<const SyntaxElement> e, std::span<const ArgSpec> args,
                          const FormatContext& context) {
  std::vector<char> matched_store(e.size(), 0);
  std::vector<char> required_store(e.size(), 0);
  std::size_t cursor = 0;
  bool matching = true;
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (!matching || !is_argument_node(e[i])) continue;
    const ArgSpec* arg = semantic::match_next_arg(args, cursor, wanted_of(e[i]));
    if (!arg) {
      // A failed match while declared arguments remain ends the matching: no later argument of
      // this `\begin` is tried, and all of them count as unmatched.
      matching = cursor >= args.size();
      continue;
    }
    matched_store[i] = 1;
    required_store[i] = kind_of(e[i]) == SyntaxKind::GROUP && arg->required;
  }
  // A span of `bool` needs an array of real `bool` objects, which the packed `std::vector<bool>`
  // does not provide.
  const std::unique_ptr<bool[]> matched(new bool[e.size() + 1]);
  for (std::size_t i = 0; i < e.size(); ++i)
    matched[i] = matched_store[i] != 0;
  const std::span<const bool> flags(matched.get(), e.size());

  std::size_t split = e.size();
  for (std::size_t k = 0; k < e.size();) {
    if (!is_trivia_token(e[k])) {
      ++k;
      continue;
    }
    const std::size_t j = run_end(e, k);
    // The line is split at a run with nothing after it, or with an unmatched element after it
    // other than a comment on the same line. A run before a matched argument never splits, even
    // with line breaks in it.
    if (j == e.size() ||
        (!flags[j] && (run_has_newline(e, k, j) || !is_token_of(e[j], SyntaxKind::COMMENT)))) {
      split = k;
      break;
    }
    k = j;
  }
  BeginLine out;
  if (split == e.size()) {
    for (std::size_t c = 0; c < e.size(); ++c) {
      if (!is_token_of(e[c], SyntaxKind::COMMENT)) continue;
      // Looks for a matched argument, a comment on its line, and a required matched group on a
      // later line, as in `{a} % note` followed by `{b}`. The first comment that fits decides the
      // layout.
      std::size_t b = c;
      while (b > 0 && is_token_of(e[b - 1], SyntaxKind::WHITESPACE))
        --b;
      if (b == 0 || !flags[b - 1]) continue;
      const std::size_t a = run_end(e, c + 1);
      if (!run_has_newline(e, c + 1, a) || a == e.size() || !required_store[a]) continue;
      // What follows the comment is indented as a continuation of the `\begin`. Passing true for
      // `after_comment` keeps the line break between the comment and the next argument.
      out.begin = Ir::concat(
          declared_env_args(e.first(c + 1), flags.first(c + 1), false, context),
          Ir::indent(declared_env_args(e.subspan(c + 1), flags.subspan(c + 1), true, context)));
      return out;
    }
  }
  out.begin = declared_env_args(e.first(split), flags.first(split), false, context);
  // The moved part starts with the trivia run at the split, so its line breaks go to the body too.
  out.moved.assign(e.begin() + static_cast<std::ptrdiff_t>(split), e.end());
  return out;
}

// Builds the line from left to right and stops at the first white space that leads neither to a
// matching argument nor to a comment on the same line; the rest is moved to the body. Without a
// signature `args` is empty, so no argument is matched.
BeginLine begin_line(const SyntaxNode& begin, const semantic::EnvironmentSignature* signature,
                     const FormatContext& context) {
  const std::vector<SyntaxElement> children = node_children(begin);
  const std::span<const SyntaxElement> e(children);
  bool comment = false;
  bool doc_trivia = false;
  GreenTokenWalk walk(begin.green(), 0);
  while (walk.next()) {
    const SyntaxKind kind = walk.kind();
    comment = comment || kind == SyntaxKind::COMMENT;
    doc_trivia = doc_trivia || kind == SyntaxKind::GUARD ||
                 (kind == SyntaxKind::DOC_MARGIN && !context.margins_absorbed);
  }
  // A guard or a margin that is not absorbed is bound to its place in the line, so nothing is
  // rearranged or moved.
  if (doc_trivia) return {default_layout(begin, context), {}};
  const std::span<const ArgSpec> args =
      signature ? signature->args.items() : std::span<const ArgSpec>();
  if (comment && !args.empty()) return commented_begin(e, args, context);

  std::vector<Ir> line;
  std::size_t cursor = 0;
  bool matching = true;
  std::size_t i = 0;
  while (i < e.size()) {
    const SyntaxElement& element = e[i];
    if (element.is_token()) {
      const SyntaxKind kind = kind_of(element);
      if (kind == SyntaxKind::DOC_MARGIN && context.margins_absorbed) {
        ++i;
        while (i < e.size() && is_token_of(e[i], SyntaxKind::WHITESPACE))
          ++i;
        continue;
      }
      if (!is_trivia_run_kind(kind)) {
        line.push_back(token_ir(element.token(), context));
        ++i;
        continue;
      }
      const std::size_t j = run_end(e, i);
      if (matching && j < e.size() && is_argument_node(e[j])) {
        // The match is tried on a copy of the cursor, because the argument is matched again when
        // the loop reaches it. Advancing `cursor` here would use up two declared arguments for
        // one. On success the white space is skipped, line breaks included.
        std::size_t trial = cursor;
        if (semantic::match_next_arg(args, trial, wanted_of(e[j]))) {
          i = j;
          continue;
        }
      }
      // The white space before a comment on the same line is kept exactly, so a comment aligned by
      // hand keeps its column distance.
      if (!run_has_newline(e, i, j) && j < e.size() && is_token_of(e[j], SyntaxKind::COMMENT)) {
        line.push_back(Ir::verbatim_owned(run_text(e, i, j)));
        i = j;
        continue;
      }
      return {Ir::concat(std::move(line)),
              std::vector<SyntaxElement>(e.begin() + static_cast<std::ptrdiff_t>(i), e.end())};
    }
    const SyntaxNode& node = element.node();
    if (!is_argument_node(element)) {
      line.push_back(format_node(node, context));
      ++i;
      continue;
    }
    const ArgSpec* arg = nullptr;
    if (matching) {
      arg = semantic::match_next_arg(args, cursor, wanted_of(element));
      if (!arg) matching = cursor >= args.size();
    }
    // The list layout is tried with the delimiters the argument really has, braces or brackets;
    // where it gives none, the plain layout of the node is used.
    if (arg && arg->content == semantic::ContentKind::Keyval) {
      const bool optional = kind_of(node) == SyntaxKind::OPTIONAL;
      const SyntaxKind open = optional ? SyntaxKind::L_BRACKET : SyntaxKind::L_BRACE;
      const SyntaxKind close = optional ? SyntaxKind::R_BRACKET : SyntaxKind::R_BRACE;
      std::optional<Ir> ir = format_optional(node, open, close, context, ListOrigin::Declared);
      line.push_back(Ir::indent(ir ? std::move(*ir) : format_node(node, context)));
      ++i;
      continue;
    }
    // Only a group that takes the last declared argument of an aligning environment is read as a
    // column specification. `arg` is set only when there is a signature, so `signature` is not
    // null here. If no segmented layout comes back, the group is laid out like other arguments
    // below.
    if (arg && kind_of(node) == SyntaxKind::GROUP && signature->align && cursor == args.size() &&
        context.wrap != WrapMode::Preserve &&
        (context.margins_absorbed || (!holds_margin_or_guard(node, false, context.dtx) &&
                                      !line_starts_with_margin(node, false, context.dtx)))) {
      if (std::optional<Ir> spec = column_spec_layout(node, context)) {
        line.push_back(Ir::indent(std::move(*spec)));
        ++i;
        continue;
      }
    }
    line.push_back(arg ? Ir::indent(format_node(node, context)) : format_node(node, context));
    ++i;
  }
  return {Ir::concat(std::move(line)), {}};
}

} // namespace

// The comment on the same line as the start of `elements`, if only white space comes before it. A
// NEWLINE token ends the search: ` % note` is found, but a comment on the next line is not.
std::optional<SyntaxToken> leading_comment(std::span<const SyntaxElement> elements) {
  for (const SyntaxElement& element : elements) {
    if (element.is_token()) {
      const SyntaxKind kind = kind_of(element);
      if (kind == SyntaxKind::WHITESPACE) continue;
      if (kind == SyntaxKind::COMMENT) return element.token();
      return std::nullopt;
    }
    // Only the first node is searched: its first token that is not white space decides, and later
    // elements are not looked at.
    for (const auto& event : node_walk(element.node())) {
      if (!event.is_enter() || !event.item.is_token()) continue;
      const SyntaxKind kind = kind_of(event.item);
      if (kind == SyntaxKind::WHITESPACE) continue;
      if (kind == SyntaxKind::COMMENT) return event.item.token();
      return std::nullopt;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// Accepts one or two groups like `(x,y)` with nothing around or between them. `(100,50)` and
// `(100,50)(-5,0)` pass; `(100)` has no comma, and an empty text, a nested parenthesis or a third
// group is refused.
bool is_picture_coordinates(std::string_view text) {
  std::size_t groups = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '(' || groups == 2) return false;
    bool separated = false;
    bool content = false;
    ++i;
    bool accepted = false;
    while (i < text.size()) {
      const char c = text[i++];
      if (c == '(') return false;
      if (c == ')') {
        accepted = separated && content;
        break;
      }
      if (c == ',') {
        // A comma separates only when something stands before it. In `(,5)` it counts as content,
        // so the group ends without a separator and fails. In `(1,)` it clears `content`, and
        // nothing follows to set it again.
        const bool value = separated || content;
        separated = value;
        content = !value;
      } else {
        content = true;
      }
    }
    if (!accepted) return false;
    ++groups;
  }
  return groups > 0;
}

// The coordinates must be a direct child of the paragraph. The first child after them that is not
// white space decides, so a comment past a line break is not returned.
std::optional<SyntaxToken> comment_after_coordinates(const SyntaxNode& paragraph,
                                                     const SyntaxToken& coordinates) {
  bool after = false;
  for (const SyntaxElement& child : node_children(paragraph)) {
    if (!after) {
      after = child.is_token() && child.token() == coordinates;
      continue;
    }
    if (is_token_of(child, SyntaxKind::WHITESPACE)) continue;
    if (is_token_of(child, SyntaxKind::COMMENT)) return child.token();
    return std::nullopt;
  }
  return std::nullopt;
}

namespace {

// The `\begin` stands on a line that starts with a docstrip guard.
bool begin_on_guarded_line(const SyntaxNode& begin, const FormatContext& context) {
  if (!context.dtx) return false;
  // Walks back token by token to the start of the line. The guard test comes before the line break
  // test, and reaching the start of the document means no guard.
  for (std::optional<SyntaxToken> token = token_before(begin); token; token = token->prev_token()) {
    if (kind_of(*token) == SyntaxKind::GUARD) return true;
    if (holds_line_break(token->text())) return false;
  }
  return false;
}

} // namespace

EnvironmentParts format_arguments(const SyntaxNode& environment, const FormatContext& context) {
  // The layouts tried here may lay the same subtrees out twice (a layout and its fallback):
  // each subtree is laid out once, however deeply such constructs nest.
  FormatContext shared = context;
  // Set on a copy, so the caller's context keeps its own setting.
  shared.memo_layouts = true;
  EnvironmentParts parts;
  const std::vector<SyntaxElement> children = node_children(environment);
  std::size_t b = 0;
  while (b < children.size() && !is_node_of(children[b], SyntaxKind::BEGIN))
    ++b;
  parts.prefix =
      Ir::concat(block_elements(std::span<const SyntaxElement>(children).first(b), shared));
  // Without a BEGIN node all children are already in the prefix, and the other parts stay as they
  // were created.
  if (b == children.size()) return parts;
  const SyntaxNode& begin = children[b].node();
  BeginLine line = begin_line(begin, environment_signature(environment, shared), shared);
  parts.begin = std::move(line.begin);
  // Counted before the list is moved away: the first `moved_count` elements of the body come from
  // inside the `\begin` node.
  parts.moved_count = line.moved.size();
  parts.body = std::move(line.moved);
  for (std::size_t i = b + 1; i < children.size(); ++i) {
    // An END met once `parts.end` has a layout goes to the body like any other child, so its text
    // is not lost.
    if (is_node_of(children[i], SyntaxKind::END) && parts.end.is_empty()) {
      parts.end = format_node(children[i].node(), shared);
    } else {
      parts.body.push_back(children[i]);
    }
  }
  // The comment is printed with the `\begin` but its token is still in the body. `begin_comment`
  // names it, and a layout of the body has to leave that token out or it appears twice.
  if (std::optional<SyntaxToken> comment = leading_comment(parts.body)) {
    parts.begin = Ir::concat(std::move(parts.begin), token_ir(*comment, shared));
    parts.begin_comment = std::move(comment);
  }
  // The coordinates must touch the end of the `\begin`, with no white space between. A paragraph
  // that opens with this word has no leading comment, so this case and the one above exclude each
  // other.
  if (!parts.body.empty() && is_node_of(parts.body.front(), SyntaxKind::PARAGRAPH) &&
      environment_name(environment) == std::optional<std::string>("picture")) {
    const SyntaxNode& paragraph = parts.body.front().node();
    if (paragraph.child_count() > 0) {
      const SyntaxElement first = paragraph.child_at(0);
      if (is_token_of(first, SyntaxKind::WORD) &&
          first.token().offset() == node_range(begin).end() &&
          is_picture_coordinates(first.token().text())) {
        parts.begin = Ir::concat(std::move(parts.begin), token_ir(first.token(), shared));
        parts.picture_coordinates = first.token();
        if (std::optional<SyntaxToken> comment =
                comment_after_coordinates(paragraph, first.token())) {
          // Any gap before the comment is reduced to one space, and no gap adds none. This comment
          // is not recorded in `parts`; `comment_after_coordinates` finds it again from the
          // paragraph and the coordinates.
          const bool spaced = comment->offset() != first.token().text_range().end();
          parts.begin =
              Ir::concat(std::move(parts.begin), spaced ? Ir::verbatim_borrowed(" ") : Ir::empty(),
                         token_ir(*comment, shared));
        }
      }
    }
  }
  // Docstrip copies a guarded line alone into the files its guard names: a `\begin` line there
  // stays whole however long it is.
  if (begin_on_guarded_line(begin, shared)) parts.begin = unbroken_line(std::move(parts.begin));
  return parts;
}

} // namespace quorvel::formatter::core
