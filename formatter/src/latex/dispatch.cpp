#include "latex/dispatch.hpp"

#include "latex/block_flow.hpp"
#include "latex/comment_block.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/document_flow.hpp"
#include "latex/green_walk.hpp"
#include "latex/handlers.hpp"
#include "latex/ir_list_pool.hpp"
#include "latex/layout_memo.hpp"
#include "latex/open_verbatim.hpp"
#include "latex/regions.hpp"
#include "latex/short_verbs.hpp"
#include "latex/tree_access.hpp"

#include <algorithm>

namespace quorvel::formatter::core {

namespace {

// `format_node` recurses once per level of the tree, so the work of its rarer rules lives in
// functions that are never inlined into it: that keeps its frame, and the stack a deep
// document needs, small.

bool holds_newline(const SyntaxNode& node) {
  return any_green_token(node.green(), [](const tree::GreenToken&, SyntaxKind kind) {
    return kind == SyntaxKind::NEWLINE;
  });
}

// A `\begin` or `\end` that the parser did not take for an environment delimiter: its braces
// held a control sequence before the end of their first line. A layout that breaks a line
// inside them, or joins their lines, can make them read as an environment name, so the command
// keeps its text. A comment block that documents the command comes first in it.
[[gnu::noinline]] bool is_loose_environment_delimiter(const SyntaxNode& node) {
  const tree::GreenNode& green = node.green();
  const tree::GreenToken* first = nullptr;
  if (green.child_count() > 0 && green.child(0)->is_node() &&
      green_kind(*green.child(0)) == SyntaxKind::DOC_COMMENT) {
    if (green.child_count() > 1 && green.child(1)->is_token()) first = green.child(1)->as_token();
  } else {
    first = first_green_token(green);
  }
  if (!first || green_kind(*first) != SyntaxKind::CONTROL_WORD) return false;
  const std::string_view name = first->text();
  return name == "\\begin" || name == "\\end";
}

// A loose `\begin` or `\end` copied as written; the comment lines that document it are laid
// out as any.
[[gnu::noinline]] Ir loose_delimiter_copy(const SyntaxNode& node, const FormatContext& context) {
  const SyntaxElement first = node.child_at(0);
  if (!is_node_of(first, SyntaxKind::DOC_COMMENT)) return copy_as_written(node);
  const std::string text = node_text(node);
  const auto comment_end = static_cast<std::size_t>(first.text_range().len());
  return Ir::concat(format_node(first.node(), context),
                    Ir::verbatim_owned(text.substr(std::min(comment_end, text.size()))));
}

// The node goes on from a line of documentation (its line starts with a margin) or a guarded
// line onto a line that starts without either: code, which docstrip copies. Laid out, its text
// could move between the two lines (or its braces onto lines of their own, which the next run
// joins again; or, for a formula, its line break could become a space, which joins the code line
// to the documentation line, so that a formula on it is laid out as documentation on the next
// run), so it keeps its text.
[[gnu::noinline]] bool reaches_code_line(const SyntaxNode& node) {
  // The node's line starts with a margin or a guard.
  bool documentation = false;
  for (std::optional<SyntaxToken> token = token_before(node); token; token = token->prev_token()) {
    const SyntaxKind kind = kind_of(*token);
    if (kind == SyntaxKind::NEWLINE) break;
    if (kind == SyntaxKind::DOC_MARGIN || kind == SyntaxKind::GUARD) {
      documentation = true;
      break;
    }
  }
  if (!documentation) return false;
  bool line_start = false;
  return any_green_token(
      node.green(), [&line_start](const tree::GreenToken& token, SyntaxKind kind) {
        // A backslash that holds its line break ends its line as a newline does.
        if (kind == SyntaxKind::NEWLINE ||
            (kind == SyntaxKind::CONTROL_SYMBOL && holds_line_break(token.text()))) {
          line_start = true;
          return false;
        }
        if (kind == SyntaxKind::WHITESPACE) return false;
        const bool code = line_start && kind != SyntaxKind::DOC_MARGIN && kind != SyntaxKind::GUARD;
        line_start = false;
        return code;
      });
}

// The node, which starts with an indented comment line, copied as written after the
// indentation that the enclosing flow dropped.
[[gnu::noinline]] Ir indented_comment_copy(const SyntaxNode& node) {
  Ir prefix;
  if (const std::optional<SyntaxToken> first = node.first_token()) {
    if (node.child_count() > 0 && node.child_at(0).is_token() && is_indented_comment(*first)) {
      prefix = Ir::verbatim(first->prev_token()->text());
    }
  }
  return Ir::concat(std::move(prefix), copy_as_written(node));
}

// The rules of documented sources; nothing when the dispatcher goes on with its next rules.
[[gnu::noinline]] std::optional<Ir> documented_source_rules(const SyntaxNode& node, SyntaxKind kind,
                                                            const FormatContext& context) {
  const bool code = kind == SyntaxKind::ROOT || inside_macrocode(node, context);
  if (!code && holds_indented_comment(node, context)) return indented_comment_copy(node);
  if (is_doc_block_env(node, context.margins_absorbed, context)) {
    FormatContext block = context;
    block.verbatim_constructs = false;
    block.margins_absorbed = true;
    block.dtx = true;
    return comment_block(format_node(node, block));
  }
  if (kind == SyntaxKind::ENVIRONMENT && line_starts_with_margin(node, context)) {
    const std::optional<SyntaxNode> begin = syntax::first_begin(node);
    if (begin && holds_newline(*begin)) return copy_as_written(node);
    if (!begin_line_alone(node)) return copy_as_written(node);
  }
  return std::nullopt;
}

bool copied_construct(SyntaxKind kind) {
  switch (kind) {
  case SyntaxKind::GROUP:
  case SyntaxKind::OPTIONAL:
  case SyntaxKind::COMMAND:
  case SyntaxKind::ENVIRONMENT:
  case SyntaxKind::CONDITIONAL:
  case SyntaxKind::INLINE_MATH:
  case SyntaxKind::DISPLAY_MATH:
  case SyntaxKind::MATH:
    return true;
  default:
    return false;
  }
}

bool first_child_is_control_word(const SyntaxNode& node) {
  return node.child_count() > 0 && is_token_of(node.child_at(0), SyntaxKind::CONTROL_WORD);
}

// A paragraph of docstrip guard lines, printed as written. The line breaks before its first
// line are the printer's, as between any two blocks: one line break, or one blank line for
// more; without them the first guard would be glued to what precedes the paragraph.
[[gnu::noinline]] Ir guard_paragraph(const SyntaxNode& paragraph) {
  std::string text = node_text(paragraph);
  const std::size_t start = std::min(text.find_first_not_of("\r\n"), text.size());
  // A line feed ends a line, and so does a carriage return that no line feed follows.
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < start; ++i) {
    if (text[i] == '\n' || i + 1 == start || text[i + 1] != '\n') ++breaks;
  }
  text.erase(0, start);
  Ir before = breaks == 0 ? Ir::empty() : breaks == 1 ? Ir::hard_line() : Ir::blank_line();
  return Ir::concat(std::move(before), Ir::verbatim_owned(std::move(text)));
}

// The rules of expl3 code; nothing when the node is not in a region or its layout declines.
[[gnu::noinline]] std::optional<Ir> expl3_rules(const SyntaxNode& node, SyntaxKind kind,
                                                const FormatContext& context) {
  const std::span<const tree::TextRange> regions = context.expl3_regions;
  switch (kind) {
  case SyntaxKind::GROUP:
    if (!starts_in_region(regions, node.offset())) return std::nullopt;
    return expl3_group(node, SyntaxKind::L_BRACE, SyntaxKind::R_BRACE, context);
  case SyntaxKind::OPTIONAL:
    if (!starts_in_region(regions, node.offset())) return std::nullopt;
    return expl3_group(node, SyntaxKind::L_BRACKET, SyntaxKind::R_BRACKET, context);
  case SyntaxKind::COMMAND: {
    if (!starts_in_region(regions, node.offset())) return std::nullopt;
    // The one-line layout and the branch layout both hold the command's arguments: each
    // argument is laid out once and kept for the other.
    FormatContext shared = context;
    shared.memo_layouts = true;
    std::optional<Ir> block = expl3_block(node, shared);
    if (!block) return std::nullopt;
    if (const auto name = syntax::Command::name(node)) {
      if (const auto branches = expl3_branch_count(name->view())) {
        if (std::optional<Ir> body = expl3_body(node, shared, *branches)) {
          return Ir::group(Ir::if_break(std::move(*block), std::move(*body)));
        }
      }
    }
    return block;
  }
  case SyntaxKind::PARAGRAPH:
    if (!overlaps_region(regions, node_range(node))) return std::nullopt;
    return expl3_paragraph(node, context);
  default:
    return std::nullopt;
  }
}

} // namespace

Ir copy_as_written(const SyntaxNode& node) {
  return Ir::verbatim_owned(node_text(node));
}

Ir default_layout(const SyntaxNode& node, const FormatContext& context) {
  // The list of the children's layouts is borrowed: the concatenation takes its items and
  // leaves it for the next node.
  BorrowedIrList list(context.ir_list_pool, node.green().child_count());
  append_block_elements(node, context, list.items);
  return Ir::concat_moving(list.items);
}

namespace {

Ir layout_node(const SyntaxNode& node, const FormatContext& outer);

// `format_node` for a subtree that is laid out more than once: the first layout is kept.
[[gnu::noinline]] Ir memoized_layout(const SyntaxNode& node, const FormatContext& context) {
  LayoutMemo& memo = *context.layout_memo;
  const LayoutKey key = LayoutMemo::key(node, context, LayoutKey::Purpose::Node);
  if (const Ir* known = memo.find(key)) return *known;
  Ir layout = layout_node(node, context);
  memo.store(key, layout);
  return layout;
}

// Hands each top-level layout on, then empties the memo: the layouts it kept for the element
// just made are not asked for again, and keeping them would keep the whole document's layout
// alive after the printer is done with each piece.
class MemoReleasingSink final : public LayoutSink {
public:
  MemoReleasingSink(LayoutSink& out, LayoutMemo& memo) : out_(out), memo_(memo) {}
  void push_back(Ir item) override {
    out_.push_back(std::move(item));
    memo_.clear();
  }

private:
  LayoutSink& out_;
  LayoutMemo& memo_;
};

} // namespace

bool takes_expl3_group_layout(const SyntaxNode& group, const FormatContext& context) {
  // The rules of `layout_node` that come before `expl3_rules` for a GROUP, each found not to
  // apply.
  return kind_of(group) == SyntaxKind::GROUP && context.depth < kMaxLayoutDepth && !context.dtx &&
         !context.verbatim_constructs && !within_region(context.off_regions, node_range(group)) &&
         starts_in_region(context.expl3_regions, group.offset());
}

void remember_layout(const SyntaxNode& node, const FormatContext& context, const Ir& layout) {
  if (context.memo_layouts && context.layout_memo) {
    context.layout_memo->store(LayoutMemo::key(node, context, LayoutKey::Purpose::Node), layout);
  }
}

void format_document(const SyntaxNode& root, const FormatContext& context, LayoutSink& sink) {
  // The road `layout_node` takes for the root of a whole document: no rule of place applies
  // to it (it is code, no environment, in no region) and its kind's handler is `format_root`.
  const bool whole = kind_of(root) == SyntaxKind::ROOT &&
                     context.mode.tag != FormatMode::Tag::Range && !context.memo_layouts;
  if (!whole) {
    sink.push_back(format_node(root, context));
    return;
  }
  FormatContext inner = context;
  ++inner.depth;
  if (!context.layout_memo) {
    format_root(root, inner, sink);
    return;
  }
  MemoReleasingSink released(sink, *context.layout_memo);
  format_root(root, inner, released);
}

Ir format_node(const SyntaxNode& node, const FormatContext& context) {
  if (context.memo_layouts && context.layout_memo) [[unlikely]] {
    return memoized_layout(node, context);
  }
  return layout_node(node, context);
}

namespace {

Ir layout_node(const SyntaxNode& node, const FormatContext& outer) {
  const SyntaxKind kind = kind_of(node);
  const bool root = kind == SyntaxKind::ROOT;
  if (outer.layout_memo) outer.layout_memo->count_layout();

  // Nesting this deep is never written by hand: copying the subtree keeps the stack bounded.
  if (!root && outer.depth >= kMaxLayoutDepth) return copy_as_written(node);
  FormatContext context = outer;
  ++context.depth;
  context.math_lines_kept = false;

  if (!root && within_region(context.off_regions, node_range(node))) {
    return copy_as_written(node);
  }
  if (kind == SyntaxKind::DOC_COMMENT && context.skip_doc_comment &&
      *context.skip_doc_comment == node_range(node)) {
    return Ir::empty();
  }
  if (context.dtx) {
    if (std::optional<Ir> ir = documented_source_rules(node, kind, context)) return *ir;
  }
  if (context.verbatim_constructs && copied_construct(kind)) return copy_as_written(node);
  if (kind == SyntaxKind::COMMAND && is_loose_environment_delimiter(node)) {
    return loose_delimiter_copy(node, context);
  }

  if (kind == SyntaxKind::COMMAND && line_starts_with_margin(node, context) &&
      holds_guard(node, context)) {
    return copy_as_written(node);
  }
  if ((kind == SyntaxKind::COMMAND || kind == SyntaxKind::GROUP ||
       kind == SyntaxKind::INLINE_MATH || kind == SyntaxKind::DISPLAY_MATH) &&
      context.dtx && !context.margins_absorbed && reaches_code_line(node)) {
    return copy_as_written(node);
  }
  if (kind == SyntaxKind::PARAGRAPH) {
    if (line_starts_with_margin(node, context) && first_child_is_control_word(node) &&
        holds_guard(node, context)) {
      return copy_as_written(node);
    }
    if (is_guard_paragraph(node)) return guard_paragraph(node);
    // A paragraph holding a `\verb`-like command without its argument (TeX stops there with an
    // error at the end of the line), before a construct that goes on past the command's line,
    // keeps its lines and copies its constructs, also in expl3 code: a line break that a layout
    // took away inside a group that goes on from the command's line (`\verb+x {a` NL `+ b}`)
    // could give the command its delimiter, and one that it added would move the text after the
    // command onto the next line.
    if (holds_open_verbatim_line(node, context)) return paragraph_as_written(node, context);
    // A paragraph holding a short verbatim character that found no partner on its line keeps
    // its lines and copies its constructs: a line that a layout joined onto that line could
    // give it one, and a line break that it added could leave it one.
    if (holds_lone_short_verb(node, context)) return paragraph_as_written(node, context);
    // In expl3 code, whose layouts break a group that fitted on its line, such a command among
    // the paragraph's own elements keeps the paragraph's lines wherever its line ends: a group
    // broken after it would go on past its line, where the next run finds the command waiting
    // and copies the paragraph. One inside a definition's argument is left to that group.
    if (overlaps_region(context.expl3_regions, node_range(node)) &&
        holds_open_verbatim_child(node.green(), context)) {
      return paragraph_as_written(node, context);
    }
  }
  // A group that ends on the line of a `\verb`-like command inside it that has no argument keeps
  // its text: a layout that put its closing brace on a line of its own would move the rest of
  // the command's line off it, and the line break the flows keep after the group as the
  // command's would be a plain one on the next run.
  if (kind == SyntaxKind::GROUP && holds_open_verbatim_line(node, context)) {
    return copy_as_written(node);
  }
  // So does a group or an optional argument whose last line ends with such a command: the trim
  // of the white space at its end would join its closing delimiter onto the command's line,
  // where the command reads it as its own.
  if ((kind == SyntaxKind::GROUP || kind == SyntaxKind::OPTIONAL) &&
      ends_with_open_verbatim_line(node, context)) {
    return copy_as_written(node);
  }
  if (root && context.mode.tag == FormatMode::Tag::Range) return format_range_root(node, context);
  if (!context.expl3_regions.empty()) {
    if (std::optional<Ir> ir = expl3_rules(node, kind, context)) return *ir;
  }
  if (std::optional<Ir> ir = route_by_kind(node, context)) return *ir;
  return default_layout(node, context);
}

} // namespace

} // namespace quorvel::formatter::core
