// Braced groups: short simple groups filled word by word between their braces, and the
// delimited layout of any group that cannot be filled safely (its content indented between
// delimiters that keep their source line breaks).
#include "latex/block_flow.hpp"
#include "latex/dispatch.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/edge_trim.hpp"
#include "latex/handlers.hpp"
#include "latex/inline_flow.hpp"
#include "latex/ir_list_pool.hpp"
#include "latex/layout_services.hpp"
#include "latex/math_tokens.hpp"
#include "latex/node_predicates.hpp"
#include "latex/open_verbatim.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"
#include "latex/trivia_run.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

namespace quorvel::formatter::core {

namespace {

bool is_trivia_token(const SyntaxElement& element) {
  return element.is_token() && is_trivia_run_kind(kind_of(element));
}

// The group is the argument of a command standing alone in a prose paragraph, and holds lines of
// words separated by `\\`, one per source line: a title written line by line.
bool is_lines_title(const SyntaxNode& group, const FormatContext& context) {
  if (context.margins_absorbed) return false;
  const std::optional<SyntaxNode> command = group.parent();
  if (!command || kind_of(*command) != SyntaxKind::COMMAND) return false;
  const std::optional<SyntaxNode> paragraph = command->parent();
  if (!paragraph || kind_of(*paragraph) != SyntaxKind::PARAGRAPH) return false;
  if (context.dtx && is_doc_paragraph(*paragraph)) return false;
  // The paragraph holds nothing but the command and white space. Its children are read one by
  // one, stopping at the first other: a long paragraph is not copied for each of its groups.
  for (std::uint32_t i = 0; i < paragraph->child_count(); ++i) {
    const SyntaxElement child = paragraph->child_at(i);
    if (child.is_node()) {
      if (child.node() != *command) return false;
    } else if (!is_trivia_token(child)) {
      return false;
    }
  }
  const std::vector<SyntaxElement> children = node_children(group);
  if (!only_words_and_breaks(children)) return false;
  bool any = false;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!is_node_of(children[i], SyntaxKind::LINE_BREAK)) continue;
    any = true;
    std::size_t b = i;
    while (b > 0 && is_trivia_token(children[b - 1]))
      --b;
    if (b == 0 || !is_token_of(children[b - 1], SyntaxKind::WORD)) return false;
    std::size_t a = i + 1;
    std::size_t newlines = 0;
    while (a < children.size() && is_trivia_token(children[a])) {
      if (kind_of(children[a]) == SyntaxKind::NEWLINE) ++newlines;
      ++a;
    }
    if (newlines != 1 || a == children.size() || !is_token_of(children[a], SyntaxKind::WORD)) {
      return false;
    }
  }
  return any;
}

// The words of a filled group: pieces between single spaces. Both lists are borrowed from the
// formatting call's pool: a document holds thousands of groups, and lists of their own cost
// each of them allocations and frees.
class Words {
public:
  Words(IrListPool* pool, std::size_t room) : words_list_(pool, room), current_list_(pool, 4) {}

  void append(Ir piece) { current_.push_back(std::move(piece)); }
  // A pending run of exactly one space ends the current word; any other run stays inside it.
  void flush_pending(std::optional<std::string>& pending) {
    if (!pending) return;
    if (*pending == " ") {
      end_word();
    } else {
      current_.push_back(Ir::verbatim(*pending));
    }
    pending.reset();
  }
  // The pending run stays inside the current word (before a verbatim argument).
  void glue_pending(std::optional<std::string>& pending) {
    if (pending) current_.push_back(Ir::verbatim(*pending));
    pending.reset();
  }
  void end_word() {
    // The pieces are moved out; the list keeps its storage for the next word.
    if (current_.size() == 1 && !current_.front().is_empty()) {
      words_.push_back(std::move(current_.front())); // what `Ir::concat` makes of one piece
    } else if (!current_.empty()) {
      words_.push_back(Ir::concat_moving(current_));
    }
    current_.clear();
  }
  bool started() const { return !words_.empty() || !current_.empty(); }
  // The words, for the caller to move out of before this value ends.
  std::span<Ir> take() {
    end_word();
    return words_;
  }

private:
  BorrowedIrList words_list_;
  BorrowedIrList current_list_;
  std::vector<Ir>& words_ = words_list_.items;
  std::vector<Ir>& current_ = current_list_.items;
};

} // namespace

std::optional<Ir> format_group(const SyntaxNode& group, const FormatContext& context) {
  // The layouts tried here may lay the same subtrees out twice (a layout and its fallback):
  // each subtree is laid out once, however deeply such constructs nest.
  FormatContext shared = context;
  shared.memo_layouts = true;
  const auto delimited = [&] {
    return format_delimited_group(group, SyntaxKind::L_BRACE, SyntaxKind::R_BRACE, shared,
                                  GroupBreaks::AsWritten);
  };
  if (is_lines_title(group, shared)) return delimited();
  // The children are borrowed from the call's pool unless soft breaks make a list of their own.
  std::vector<SyntaxElement> collected;
  std::optional<BorrowedChildren> borrowed;
  std::span<const SyntaxElement> elements;
  if (shared.soft_breaks) {
    collected = collect_children(group, shared.margins_absorbed);
    elements = collected;
  } else {
    borrowed.emplace(shared.ir_list_pool, group);
    elements = borrowed->items;
  }
  Ir open;
  Ir close;
  Words words(shared.ir_list_pool, elements.size());
  std::optional<std::string> leading;
  std::optional<std::string> pending;
  bool pending_blank = false;
  bool glue = false; // the pending white space comes before a verbatim argument
  std::size_t i = 0;
  // Only the group's first and last child are its braces.
  if (!elements.empty() && is_token_of(elements.front(), SyntaxKind::L_BRACE)) {
    open = token_ir(elements.front().token(), shared);
    i = 1;
  }
  std::size_t end = elements.size();
  if (end > i && is_token_of(elements[end - 1], SyntaxKind::R_BRACE)) {
    close = token_ir(elements[end - 1].token(), shared);
    --end;
  }
  const std::span<const SyntaxElement> inner = elements.first(end);
  // A verbatim command without its argument in the group, also inside an argument or a group
  // on its line: the word fill would break the rest of its line where the flows keep it on the
  // command's line, and the next run would keep that break as the command's; it would also join
  // the next line onto the command's, where the command could find its delimiter.
  if (holds_open_verbatim_command(group, shared)) return delimited();
  while (i < end) {
    const SyntaxElement& element = inner[i];
    if (element.is_node()) {
      Ir layout = format_node(element.node(), shared);
      if (layout.will_break() || pending_blank) return delimited();
      words.flush_pending(pending);
      words.append(std::move(layout));
      ++i;
      continue;
    }
    const SyntaxToken& token = element.token();
    const SyntaxKind kind = kind_of(token);
    if (kind == SyntaxKind::DOC_MARGIN && shared.margins_absorbed) {
      ++i;
      while (i < end && is_token_of(inner[i], SyntaxKind::WHITESPACE))
        ++i;
      continue;
    }
    if (is_trivia_run_kind(kind)) {
      std::size_t next = i + 1;
      const TriviaRun run = take_trivia_run(token, SpanSource(inner), next);
      if (!words.started()) {
        // An empty line right after the opening brace ends a paragraph there: the delimited
        // layout keeps it, filling would read it as one space.
        if (run.spacing.is_paragraph()) return delimited();
        leading = std::string(run.spacing.text());
      } else {
        pending = std::string(run.spacing.text());
        pending_blank = run.spacing.is_paragraph();
        glue = verbatim_argument_at(inner, i, next) &&
               verbatim_argument_on_command_line(inner, i, next, shared);
      }
      i = next;
      continue;
    }
    if (kind == SyntaxKind::COMMENT || holds_line_break(token.text()) || is_lone_backslash(token) ||
        pending_blank) {
      return delimited();
    }
    if (glue) {
      words.glue_pending(pending);
    } else {
      words.flush_pending(pending);
    }
    words.append(token_ir(token, shared));
    ++i;
  }
  // The same for an empty line right before the closing brace.
  if (pending_blank) return delimited();
  const std::span<Ir> list = words.take();
  if (list.empty()) {
    return Ir::concat(std::move(open), leading ? Ir::verbatim(*leading) : Ir::empty(),
                      std::move(close));
  }
  const bool lead_space = leading && *leading == " ";
  Ir lead_text = leading && !lead_space ? Ir::verbatim(*leading) : Ir::empty();
  Ir z = lead_space
             ? Ir::concat(Ir::zero_width_line(), Ir::if_break(Ir::verbatim(" "), Ir::empty()))
             : Ir::empty();
  Ir trail;
  if (pending && *pending == " ") {
    trail = Ir::concat(Ir::if_break(Ir::verbatim(" "), Ir::empty()), Ir::zero_width_line());
  } else if (pending) {
    trail = Ir::verbatim(*pending);
  }
  return Ir::group(Ir::concat(std::move(open), std::move(lead_text),
                              Ir::indent(Ir::concat(std::move(z), Ir::fill_moving(list))),
                              std::move(trail), std::move(close)));
}

std::optional<Ir> format_delimited_group(const SyntaxNode& node, SyntaxKind open_kind,
                                         SyntaxKind close_kind, const FormatContext& context,
                                         GroupBreaks breaks) {
  // The content is indented: in a documented source a line that begins with a comment or guard
  // must keep its place, so such a group keeps its layout as written.
  if (context.dtx && holds_line_start_comment(node)) return std::nullopt;
  const bool force_breaks = breaks == GroupBreaks::Forced;
  std::vector<SyntaxElement> inner = collect_children(node, context.margins_absorbed);
  Ir open;
  Ir close;
  if (!inner.empty() && is_token_of(inner.front(), open_kind)) {
    open = token_ir(inner.front().token(), context);
    inner.erase(inner.begin());
  }
  if (!inner.empty() && is_token_of(inner.back(), close_kind)) {
    close = token_ir(inner.back().token(), context);
    inner.pop_back();
  }
  const bool brackets = open_kind == SyntaxKind::L_BRACKET;
  // The content is flowed by its source lines, where a `\\` ends its line too: under reflow and
  // stable, and for rows in every wrap mode.
  const bool by_lines =
      !brackets && (context.wrap == WrapMode::Reflow || context.wrap == WrapMode::Stable ||
                    breaks == GroupBreaks::Rows);
  // An empty line at either edge is a paragraph end inside the group (as in `{\centering text`,
  // empty line, `}`): it stays, one empty line for any number of them.
  bool blank_start = edge_holds_empty_line(inner, false);
  const bool blank_end = edge_holds_empty_line(inner, true);
  // A group of white space alone (`{` and `}` on two lines, a macro whose body is a space) is a
  // space token: it stays one.
  const bool only_blanks =
      !inner.empty() && std::all_of(inner.begin(), inner.end(),
                                    [](const SyntaxElement& e) { return is_trivia_token(e); });
  // Under reflow and stable the flow writes a final lone backslash with its line break, the
  // first of the empty line: one more line break completes it.
  const bool flow_writes_break = by_lines && ends_with_lone_backslash(inner);
  bool moved_comment = false;
  if (!inner.empty() && is_token_of(inner.front(), SyntaxKind::COMMENT)) {
    open = Ir::concat(std::move(open), token_ir(inner.front().token(), context));
    inner.erase(inner.begin());
    moved_comment = true;
    // An empty line right after that comment is a paragraph end in the group (the comment's
    // own line break comes first): it stays.
    blank_start = edge_holds_empty_line(inner, false);
  }
  const auto direct = [&](const SyntaxElement* e) { return !e || !is_trivia_token(*e); };
  // Content written right after the opening delimiter stays there: a line break after it would
  // be a space at the start of the group (of a citation's note, say).
  bool starts_directly = !force_breaks && direct(inner.empty() ? nullptr : &inner.front());
  // A comment moved onto the opening line ends that line.
  if (moved_comment) starts_directly = false;
  const bool ends_directly = !force_breaks && direct(inner.empty() ? nullptr : &inner.back());
  Ir content;
  bool escaped_end = false;
  // Under reflow and stable the content keeps its source lines (a definition's body, code in a
  // group written over several lines), each filled to the width when it is too long.
  if (by_lines) {
    content = inline_flow(std::move(inner), context, InlineFlowKind::Lines).layout;
  } else {
    // A last token that holds its line break (a backslash before it) is written without it:
    // the line break before the closing delimiter is that one (written with the token, it would
    // be one more, an empty line on the next run).
    const auto last_ink = std::find_if(inner.rbegin(), inner.rend(),
                                       [](const SyntaxElement& e) { return !is_trivia_token(e); });
    if (last_ink != inner.rend() && ends_with_escaped_line_break(*last_ink)) {
      escaped_end = true;
      const auto kept = static_cast<std::size_t>(inner.rend() - last_ink) - 1;
      const std::string_view text = last_ink->token().text();
      std::vector<Ir> pieces = block_elements(std::span(inner).first(kept), context);
      pieces.push_back(Ir::verbatim_borrowed(text.substr(0, first_line_end(text))));
      content = Ir::concat(std::move(pieces));
    } else {
      content = Ir::concat(block_elements(inner, context));
    }
  }
  content = trim_leading_breaks(content).layout;
  content = trim_trailing_breaks(content).layout;
  if (content.is_empty()) {
    if (blank_start || blank_end)
      return Ir::concat(std::move(open), Ir::blank_line(), std::move(close));
    if (moved_comment) return Ir::concat(std::move(open), Ir::hard_line(), std::move(close));
    if (only_blanks) return Ir::concat(std::move(open), Ir::verbatim(" "), std::move(close));
    return Ir::concat(std::move(open), std::move(close));
  }
  Ir first = blank_start ? Ir::blank_line() : starts_directly ? Ir::empty() : Ir::hard_line();
  Ir last = blank_end && flow_writes_break  ? Ir::hard_line()
            : blank_end                     ? Ir::blank_line()
            : ends_directly && !escaped_end ? Ir::empty()
                                            : Ir::hard_line();
  return Ir::concat(std::move(open), Ir::indent(Ir::concat(std::move(first), std::move(content))),
                    std::move(last), std::move(close));
}

} // namespace quorvel::formatter::core
