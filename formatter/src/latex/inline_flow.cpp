#include "latex/inline_flow.hpp"

#include "base/internal_error.hpp"
#include "latex/begin_options.hpp"
#include "latex/block_flow.hpp"
#include "latex/code_groups.hpp"
#include "latex/dispatch.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/flow_builder.hpp"
#include "latex/flow_neighbours.hpp"
#include "latex/green_walk.hpp"
#include "latex/inline_pieces.hpp"
#include "latex/node_predicates.hpp"
#include "latex/open_verbatim.hpp"
#include "latex/prose_arguments.hpp"
#include "latex/regions.hpp"
#include "latex/statement_layout.hpp"
#include "latex/token_arguments.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"
#include "latex/trivia_run.hpp"
#include "semantic/tikz.hpp"

#include <algorithm>

namespace quorvel::formatter::core {

namespace {

using semantic::CitationStyle;

constexpr std::string_view kDocPrefix = "% ";

bool is_blank(const SyntaxElement& element) {
  return element.is_token() && is_trivia_run_kind(kind_of(element));
}

bool is_margin_or_guard_token(const SyntaxElement& element) {
  return element.is_token() &&
         (kind_of(element) == SyntaxKind::DOC_MARGIN || kind_of(element) == SyntaxKind::GUARD);
}

// Whether the arguments of inline commands are tightened: the white space between such a
// command and its arguments dropped.
bool tighten_arguments(std::span<const SyntaxElement> elements, const FormatContext& context,
                       InlineFlowKind kind) {
  if (context.margins_absorbed) return false;
  if (kind != InlineFlowKind::Prose && kind != InlineFlowKind::Argument) return false;
  if (!context.dtx) return true;
  for (const SyntaxElement& element : elements) {
    if (is_margin_or_guard_token(element)) return false;
    if (element.is_node() && holds_margin_or_guard(element.node(), context)) return false;
  }
  return true;
}

BreakStrategy strategy_for(const FormatContext& context, InlineFlowKind kind) {
  // Every source line break of these flows stays, so a break that a fill made would be kept
  // as the author's on the next run (and at another width): their lines are not filled.
  if (kind == InlineFlowKind::Lines) return BreakStrategy::lines();
  switch (context.wrap) {
  case WrapMode::Sentence:
  case WrapMode::Semantic:
    return BreakStrategy::sentences(context.profile.get(), context.abbreviations);
  case WrapMode::Stable:
    return BreakStrategy::optimal(context.target_width);
  default:
    return BreakStrategy::fill();
  }
}

class InlineFlow {
public:
  InlineFlow(std::vector<SyntaxElement> elements, const FormatContext& context, InlineFlowKind kind)
      : elements_(std::move(elements)), context_(context), kind_(kind),
        builder_(strategy_for(context, kind),
                 kind == InlineFlowKind::DocProse ? std::optional(kDocPrefix) : std::nullopt) {
    // Options that the enclosing environment printed on its `\begin` line.
    erase_begin_options(elements_, context);
    if (kind_ == InlineFlowKind::PathStatement) {
      glue_ = semantic::tikz::classify_path_tokens(elements_);
    }
    filled_ = context.wrap == WrapMode::Reflow || context.wrap == WrapMode::Stable;
    // Words are separated by white space: about one word for every two elements. Room for them
    // at once spares the list its growth by doubling (an allocation and a copy at each step).
    builder_.reserve_words(elements_.size() / 2 + 1);
  }

  InlineFlowResult run() && {
    while (index_ < elements_.size()) {
      const std::size_t at = index_++;
      const SyntaxElement& element = elements_[at];
      if (!context_.off_regions.empty() && copied_region(at)) continue;
      if (!is_blank(element)) command_block_line_ = false;
      if (element.is_node()) {
        node(element.node(), at);
      } else {
        token(element.token(), at);
      }
      if (!is_blank(element)) resume_block_line_ = false;
    }
    return InlineFlowResult{std::move(builder_).finish(), non_prose_, owes_line_break_};
  }

private:
  // The elements of a format-off region from `at` on, copied as written as a block of their
  // own; the white space at the region's edges is laid out by the flow. False when the element
  // at `at` is not in a region.
  bool copied_region(std::size_t at) {
    const auto inside = [this](std::size_t i) {
      return within_region(context_.off_regions, elements_[i].text_range());
    };
    if (is_blank(elements_[at]) || !inside(at)) return false;
    std::size_t end = at;
    std::size_t last = at; // the last element that is not white space
    while (end < elements_.size() && inside(end)) {
      if (!is_blank(elements_[end])) last = end;
      ++end;
    }
    std::string text;
    for (std::size_t i = at; i <= last; ++i) {
      const SyntaxElement& element = elements_[i];
      text += element.is_token() ? std::string(element.token().text()) : element.node().text();
    }
    index_ = last + 1;
    builder_.flush_line();
    builder_.push_item(Ir::verbatim_owned(std::move(text)));
    // Documentation prose cannot carry text that keeps its own lines and margins.
    if (builder_.has_prefix()) non_prose_ = true;
    after_block_ = true;
    block_ends_line_ = true;
    same_line_ = false;
    space_pending_ = false;
    reset_command_line();
    return true;
  }

  // A source line break was handled: the next line holds only commands so far.
  void reset_command_line() { command_line_ = true; }

  // Flag changes shared by several rules.
  void after_line_end() {
    same_line_ = false;
    block_ends_line_ = false;
    after_block_ = false;
    space_pending_ = false;
    reset_command_line();
  }

  void hard_newline() {
    builder_.flush_line();
    line_start_ = false;
    after_line_end();
  }

  // The token after the blank lines that follow a lone backslash in its own node: what the
  // enclosing layout writes after the flow when it drops those blank lines (a blank line at
  // the end of an argument). Nothing when the blank lines leave the node (a paragraph break).
  static std::optional<SyntaxToken> after_dropped_blanks(const SyntaxToken& token) {
    const SyntaxNode parent = token.parent();
    std::optional<SyntaxToken> after = token.next_token();
    while (after && is_trivia_run_kind(kind_of(*after)) && after->parent() == parent)
      after = after->next_token();
    if (!after || after->parent() != parent) return std::nullopt;
    return after;
  }

  // Documentation prose writes a margin before each of its lines: a line that starts at `next`
  // without one (code, or a comment that is no guard, such as docstrip's `%<@@=...>` line)
  // cannot be carried, or the margin would turn it into something else.
  bool lacks_doc_margin(std::size_t next) const {
    return kind_ == InlineFlowKind::DocProse && next < elements_.size() &&
           !is_token_of(elements_[next], SyntaxKind::DOC_MARGIN) &&
           !is_token_of(elements_[next], SyntaxKind::GUARD);
  }

  // Appends a node's layout to the word; the word's text gets the node's source text only when
  // the builder reads it (documentation prose and sentence ends).
  void append_node(Ir layout, const SyntaxNode& node, bool keep_mark) {
    const bool needs_text = builder_.has_prefix() || context_.wrap == WrapMode::Sentence ||
                            context_.wrap == WrapMode::Semantic;
    std::string text = needs_text ? node.text() : std::string();
    if (keep_mark) {
      builder_.append_keeping_mark(std::move(layout), text);
    } else {
      builder_.append(std::move(layout), text);
    }
    if (needs_text) {
      const std::optional<SyntaxToken> last = node.last_token();
      if (last && kind_of(*last) == SyntaxKind::VERB) builder_.mark_verbatim_end();
    }
  }

  // Attaches a piece to the end of the last item, after one space when white space came
  // before it.
  void attach(Ir piece) {
    if (space_pending_) builder_.add_trailing(Ir::verbatim_borrowed(" "));
    builder_.add_trailing(std::move(piece));
  }

  // Material written after a block on its last line: glued to the block when nothing
  // separates them, else (where lines have no prefix) the start of a line of words that
  // continues the block's last line, so that it is filled like any words.
  bool continues_block_line() {
    if (!after_block_ || block_ends_line_) return false;
    if (!space_pending_ || builder_.has_prefix()) return true;
    builder_.glue_next_line(false);
    after_block_ = false;
    space_pending_ = false;
    return false;
  }

  // A space that never breaks: inside the word, or after a block, before what follows it.
  void unbreakable_space() {
    if (after_block_) {
      space_pending_ = true;
      return;
    }
    builder_.append(Ir::verbatim_borrowed(" "), " ");
    block_ends_line_ = false;
    space_pending_ = false;
  }

  void whitespace(std::size_t at) {
    std::size_t newlines = 0;
    std::size_t next = at;
    while (next < elements_.size() && is_blank(elements_[next])) {
      newlines += trivia_line_breaks(elements_[next]);
      ++next;
    }
    index_ = next;
    // A backslash before a line break holds that break: the next one ends an empty line, a
    // paragraph break in TeX.
    const bool after_escaped_break = at > 0 && ends_with_escaped_line_break(elements_[at - 1]);
    if (newlines > 0 && after_escaped_break) ++newlines;
    if ((newlines > 0 || after_escaped_break) && lacks_doc_margin(next)) non_prose_ = true;

    // A gap of a path that must not break, and the space before the opening brace of a
    // matrix's rows or a loop's body, which stays on the line of what comes before it
    // (`\matrix[...] {`, `\foreach \x in {1,2} {`).
    if ((newlines < 2 && kind_ == InlineFlowKind::PathStatement && next < glue_.size() &&
         glue_[next] == 1) ||
        (newlines == 0 && opens_code_block(next))) {
      unbreakable_space();
      return;
    }
    if (newlines == 0 && verbatim_argument_at(elements_, at, next) &&
        verbatim_argument_on_command_line(elements_, at, next, context_)) {
      // The space between a command and a verbatim argument that the lexer looks for on the
      // command's line: a line break there would part them. (Before an argument that only
      // braces delimit, the space, or the line breaks the lexer's gap holds, are white space like
      // any: see `held_line_breaks`.)
      if (after_block_) {
        space_pending_ = true;
      } else {
        builder_.append(Ir::verbatim_borrowed(" "), " ");
        block_ends_line_ = false;
        space_pending_ = false;
      }
      return;
    }
    if (newlines == 0 && (!after_block_ || !block_ends_line_) && next < elements_.size() &&
        !is_token_of(elements_[next], SyntaxKind::COMMENT) && open_verbatim_before(at)) {
      // A space after a verbatim command without its argument on the same source line: the
      // line break that ends that line stays (see `open_verbatim_before`), and one made here
      // would end the command's line earlier, so that the next run kept that break instead and
      // joined the rest of the line to the next. The rest of the line stays on the command's.
      // After a block (a group kept as written whose last line holds the command), the space
      // joins the block's last line, and so does what follows it.
      if (after_block_) {
        builder_.add_trailing(Ir::verbatim_borrowed(" "));
        space_pending_ = false;
        return;
      }
      builder_.append(Ir::verbatim_borrowed(" "), " ");
      block_ends_line_ = false;
      space_pending_ = false;
      return;
    }
    if (newlines == 0) {
      builder_.finish_word();
      if (after_block_) {
        space_pending_ = true;
      } else {
        block_ends_line_ = false;
        space_pending_ = false;
        after_block_ = false;
      }
      return;
    }
    if (newlines == 1) {
      const bool open = open_verbatim_before(at);
      line_first_ = next;
      if (hard_break(at, next) || open) {
        hard_newline();
      } else {
        builder_.finish_word();
        if (builder_.has_words()) builder_.mark_newline_before();
        // A soft line break acts as a space, also after a block that does not end its line:
        // words after it continue the block's last line, as after a space (`resume_line`).
        // (Only where lines are filled: elsewhere the words start a line of their own.)
        const bool resume = filled_ && after_block_ && !block_ends_line_ && !builder_.has_prefix();
        // Where a reader of tokens waits for the next line, that line goes on the one before:
        // whether it holds only commands is decided for both together.
        const bool goes_on = reader_waits(at);
        const bool same_line = same_line_;
        const bool command_line = command_line_;
        line_start_ = false;
        after_line_end();
        if (goes_on) {
          same_line_ = same_line;
          command_line_ = command_line;
        }
        resume_block_line_ = resume;
      }
      return;
    }
    line_first_ = next;
    builder_.flush_line();
    builder_.set_separator(Ir::blank_line());
    line_start_ = false;
    after_line_end();
  }

  // The element at `next` is a group of TikZ code that lays out over lines of its own.
  bool opens_code_block(std::size_t next) const {
    if (kind_ != InlineFlowKind::Lines && kind_ != InlineFlowKind::PathStatement) return false;
    if (next >= elements_.size() || !is_node_of(elements_[next], SyntaxKind::GROUP)) return false;
    const CodeGroup code = code_group(elements_[next].node(), context_);
    return code == CodeGroup::Rows || code == CodeGroup::Body;
  }

  // Whether the elements of the current source line before `to` hold a command that takes a
  // verbatim argument without one after it on the line: the lexer found no delimiter there, and
  // joining the next line to it could give it one, which would change the parse. Only an
  // argument that any character may delimit (as with `\verb`) must start on the command's line;
  // one that only braces delimit is found over line breaks too, so a join changes nothing there.
  // The scan goes on from where the last call on the same line stopped.
  bool open_verbatim_before(std::size_t to) {
    // In a TikZ path statement `\path` is TikZ's, not the verbatim command of the same name.
    if (kind_ == InlineFlowKind::PathStatement) return false;
    if (open_scan_.first != line_first_) open_scan_ = OpenScan{line_first_, line_first_, false};
    for (; open_scan_.next < to && open_scan_.next < elements_.size(); ++open_scan_.next) {
      const SyntaxElement& element = elements_[open_scan_.next];
      if (element.is_token()) {
        // A backslash that holds its line break ends the source line as a newline does. A
        // verbatim token that starts with a backslash is a whole command with its argument, not
        // the argument of the one before.
        if (is_verbatim_argument(kind_of(element), element.token().text()) ||
            ends_with_escaped_line_break(element)) {
          open_scan_.open = false;
        }
        continue;
      }
      // A `\\` of the flow ends its output line, and what follows it is on another line; but
      // after a command still waiting for its verbatim text it is one of the command's options.
      if (kind_of(element.node()) == SyntaxKind::LINE_BREAK) continue;
      open_scan_.open = verbatim_open_after(element.node().green(), open_scan_.open);
    }
    return open_scan_.open;
  }

  // The state of `open_verbatim_before` after the node and everything below it in preorder, read
  // from the green tree. The stack of the walk is the flow's, kept for all its lines.
  bool verbatim_open_after(const tree::GreenNode& root, bool open) {
    if (opens_verbatim(root)) open = true;
    walk_stack_.clear();
    walk_stack_.push_back(root.children());
    while (!walk_stack_.empty()) {
      std::span<const tree::GreenElement* const>& rest = walk_stack_.back();
      if (rest.empty()) {
        walk_stack_.pop_back();
        continue;
      }
      const tree::GreenElement* child = rest.front();
      rest = rest.subspan(1);
      if (child->is_token()) {
        // An argument closes the command; a line break in the node ends the command's line.
        const SyntaxKind kind = green_kind(*child);
        if (is_verbatim_argument(kind, child->as_token()->text()) || kind == SyntaxKind::NEWLINE ||
            (kind == SyntaxKind::CONTROL_SYMBOL && holds_line_break(child->as_token()->text()))) {
          open = false;
        }
        continue;
      }
      const tree::GreenNode& node = *child->as_node();
      if (opens_verbatim(node)) open = true;
      walk_stack_.push_back(node.children());
    }
    return open;
  }

  // A command whose argument any character may delimit.
  bool opens_verbatim(const tree::GreenNode& node) const {
    return takes_delimited_verbatim(node, context_);
  }

  // The line that ends with the white space from `at` leaves a definition or another reader of
  // tokens waiting for what follows (`\def\foo`, then its parameters and body): it goes on with
  // the next line.
  bool reader_waits(std::size_t at) const {
    return at > 0 && is_node_of(elements_[at - 1], SyntaxKind::COMMAND) &&
           leaves_reader_waiting(elements_[at - 1].node());
  }

  // Whether a single source line break (the white space from `at`) before the element at `next`
  // stays a line break.
  bool hard_break(std::size_t at, std::size_t next) {
    const bool semantic = context_.wrap == WrapMode::Semantic;
    if (kind_ == InlineFlowKind::Argument || kind_ == InlineFlowKind::PathStatement) {
      return semantic;
    }
    if (kind_ == InlineFlowKind::Lines || semantic) return true;
    if (reader_waits(at)) return false;
    // A line of commands that stand as blocks keeps its own line: the line before, or the line
    // after.
    if ((same_line_ || command_block_line_) && command_line_) return true;
    return command_line_follows(elements_, next, context_);
  }

  // A comment's text without the blanks at its end: a comment ends its line, where the printer
  // writes no trailing blanks, so they must not count against the line width either.
  static std::string_view comment_text(const SyntaxToken& token) {
    std::string_view text = token.text();
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
      text.remove_suffix(1);
    return text;
  }

  void comment(const SyntaxToken& token) {
    const std::string_view text = comment_text(token);
    if (after_block_) {
      attach(Ir::verbatim_borrowed(text));
    } else if (same_line_) {
      builder_.append_comment(text);
      builder_.flush_line();
    } else {
      builder_.flush_line();
      builder_.append(Ir::verbatim_borrowed(text), text);
      builder_.flush_line();
    }
    after_block_ = false;
    block_ends_line_ = false;
    same_line_ = false;
    space_pending_ = false;
    reset_command_line();
  }

  // A token that becomes part of the word, or, right after a block that does not end its
  // line, of the block's last line.
  // The first word after a soft line break that follows a block continues the block's last
  // line: the break reads as a space there.
  void resume_line() {
    if (resume_block_line_ && !builder_.word_in_progress() && !builder_.has_words()) {
      builder_.glue_next_line(true);
    }
    resume_block_line_ = false;
  }

  void word_token(Ir layout, std::string_view text) {
    if (continues_block_line()) {
      attach(std::move(layout));
    } else {
      resume_line();
      builder_.append(std::move(layout), text);
      after_block_ = false;
    }
    command_line_ = false;
    block_ends_line_ = false;
    same_line_ = true;
    space_pending_ = false;
  }

  void token(const SyntaxToken& token, std::size_t at) {
    const SyntaxKind kind = kind_of(token);
    if (is_trivia_run_kind(kind)) {
      whitespace(at);
      return;
    }
    if (kind == SyntaxKind::COMMENT) {
      comment(token);
      return;
    }
    const std::string_view text = token.text();
    // A lone backslash stands before an empty line: its line break is the blank line's first.
    const bool lone = is_lone_backslash(token);
    if (kind == SyntaxKind::CONTROL_SYMBOL && (lone || holds_line_break(text))) {
      // The line after the break starts right here unless blanks come first (which the
      // whitespace step checks).
      if (!lone && index_ < elements_.size() && !is_blank(elements_[index_]) &&
          lacks_doc_margin(index_)) {
        non_prose_ = true;
      }
      // A backslash before a line break: the break stays (an enclosing layout may supply it).
      const bool absorbed =
          context_.absorbed_break && *context_.absorbed_break == token.text_range();
      // The flow writes the line break before its next element; where the flow ends and a
      // comment, a documented source's margin or guard, or a closing brace or bracket follows in
      // the tree (written straight after by the enclosing layout), the token keeps its own, or
      // the backslash would escape it. Before white space it keeps it too: the enclosing layout
      // writes the line breaks it sees after the flow, and the token's own is one more (an
      // empty line after the backslash would be lost with it).
      const std::string_view before = text.substr(0, first_line_end(text));
      // The blank lines after a lone backslash end the flow with it when nothing follows them.
      const bool flow_ends =
          lone ? std::all_of(elements_.begin() + static_cast<std::ptrdiff_t>(index_),
                             elements_.end(), is_blank)
               : index_ >= elements_.size();
      bool keeps_break = false;
      if (!absorbed && flow_ends) {
        const std::optional<SyntaxToken> after =
            lone ? after_dropped_blanks(token) : token.next_token();
        keeps_break =
            after &&
            (kind_of(*after) == SyntaxKind::COMMENT || kind_of(*after) == SyntaxKind::DOC_MARGIN ||
             kind_of(*after) == SyntaxKind::GUARD || kind_of(*after) == SyntaxKind::R_BRACE ||
             kind_of(*after) == SyntaxKind::R_BRACKET ||
             (!lone && is_trivia_run_kind(kind_of(*after))));
      }
      owes_line_break_ = !absorbed && flow_ends && !keeps_break && !lone;
      // Written right after a block that does not end its line, it stays on that line.
      if (continues_block_line()) {
        attach(Ir::verbatim_borrowed(before));
      } else {
        resume_line();
        builder_.append(Ir::verbatim_borrowed(before), before);
      }
      if (!absorbed) builder_.flush_line();
      // A line break the token keeps follows the line it ends, not the backslash's word: a
      // word that held it would not fit on any line, and the fill would move the backslash to a
      // line of its own, so that the next formatting reads it after a line break of its own.
      // (A lone carriage return is written as a line feed, as token_ir writes it.)
      if (keeps_break) builder_.add_trailing(Ir::verbatim_borrowed("\n"));
      after_block_ = false;
      block_ends_line_ = false;
      same_line_ = false;
      space_pending_ = false;
      reset_command_line();
      return;
    }
    if (kind == SyntaxKind::DOC_MARGIN && kind_ == InlineFlowKind::DocProse) {
      line_start_ = true;
      after_block_ = false;
      block_ends_line_ = false;
      space_pending_ = false;
      return;
    }
    if (kind == SyntaxKind::DOC_MARGIN && context_.margins_absorbed) {
      while (index_ < elements_.size() && is_token_of(elements_[index_], SyntaxKind::WHITESPACE))
        ++index_;
      after_block_ = false;
      block_ends_line_ = false;
      space_pending_ = false;
      return;
    }
    if (kind == SyntaxKind::GUARD) {
      std::size_t end = at;
      if (std::optional<Ir> line = guard_line(elements_, end, context_)) {
        builder_.flush_line();
        builder_.push_item(std::move(*line));
        index_ = end;
        same_line_ = false;
        block_ends_line_ = false;
        after_block_ = false;
        space_pending_ = false;
        reset_command_line();
        return;
      }
      builder_.append(token_ir(token, context_), text);
      after_block_ = false;
      if (kind_ == InlineFlowKind::DocProse) non_prose_ = true;
      command_line_ = false;
      block_ends_line_ = false;
      same_line_ = true;
      space_pending_ = false;
      return;
    }
    // The star of a command's starred form (`\newcommand*`) leaves a line of commands one.
    const bool command_line = command_line_;
    word_token(token_ir(kind, text, token.text_range(), context_), text);
    if (kind == SyntaxKind::VERB) builder_.mark_verbatim_end();
    if (is_command_star(elements_, at)) command_line_ = command_line;
  }

  void node(const SyntaxNode& node, std::size_t at) {
    const SyntaxKind kind = kind_of(node);
    if (kind == SyntaxKind::STATEMENT) {
      // A comment that ends the line of the statement before this one stays on that line,
      // though the parser put it into this statement.
      std::optional<SyntaxToken> comment;
      if (at > 0 && after_block_ && is_node_of(elements_[at - 1], SyntaxKind::STATEMENT)) {
        comment = same_line_comment(node, context_);
      }
      if (comment) {
        builder_.add_trailing(Ir::verbatim_borrowed(" "));
        builder_.add_trailing(Ir::verbatim_borrowed(comment_text(*comment)));
      }
      const bool comment_taken = comment.has_value();
      builder_.flush_line();
      builder_.push_item(format_statement(node, context_, comment_taken));
      after_block_ = true;
      block_ends_line_ = true;
      same_line_ = false;
      space_pending_ = false;
      reset_command_line();
      return;
    }
    // Between a command that reads delimited verbatim text and its text, `\\` belongs to the
    // command's options (`\Verb[commandchars=\\\{\}]|x|`): part of a word, no line break.
    if (kind == SyntaxKind::LINE_BREAK && open_verbatim_before(at)) {
      append_node(copy_as_written(node), node, false);
      return;
    }
    if (kind == SyntaxKind::LINE_BREAK) {
      // `\\` always ends its output line. Written right after a block that does not end its
      // line, it stays on the block's last line; a comment after it stays on its line.
      Ir layout = format_node(node, context_);
      if (continues_block_line()) {
        attach(std::move(layout));
        const std::size_t before = index_;
        if (std::optional<std::string_view> comment = comment_after(at)) {
          if (index_ > before + 1) builder_.add_trailing(Ir::verbatim_borrowed(" "));
          builder_.add_trailing(Ir::verbatim_borrowed(*comment));
        }
      } else {
        // After a soft line break it continues the block's last line, as any word would.
        resume_line();
        append_node(std::move(layout), node, false);
        if (std::optional<std::string_view> comment = comment_after(at)) {
          builder_.append_comment(*comment);
        }
      }
      builder_.flush_line();
      after_block_ = false;
      block_ends_line_ = false;
      same_line_ = false;
      space_pending_ = false;
      reset_command_line();
      return;
    }
    if (kind == SyntaxKind::COMMAND && kind_ != InlineFlowKind::DocProse &&
        (context_.wrap == WrapMode::Reflow || context_.wrap == WrapMode::Stable) && !after_block_ &&
        is_inline_command(node, context_)) {
      if (std::optional<std::vector<InlinePiece>> pieces = inline_command_args(node, context_)) {
        // The pieces become consecutive words: a line may break between them.
        bool first = true;
        for (InlinePiece& piece : *pieces) {
          if (!first) {
            builder_.finish_word();
            if (piece.newline_before) builder_.mark_newline_before();
          }
          builder_.append(std::move(piece.layout), {});
          first = false;
        }
        after_block_ = false;
        block_ends_line_ = false;
        space_pending_ = false;
        command_line_ = false;
        same_line_ = true;
        return;
      }
    }
    other_node(node, kind, at);
  }

  // A comment on the line of the element at `at`, after nothing but spaces: taken, with the
  // walk moved past it. The text is that of a comment written directly after the element, or
  // after spaces (then `append_comment` puts one space before it).
  std::optional<std::string_view> comment_after(std::size_t at) {
    std::size_t next = at + 1;
    while (next < elements_.size() && is_token_of(elements_[next], SyntaxKind::WHITESPACE))
      ++next;
    if (next >= elements_.size() || !is_token_of(elements_[next], SyntaxKind::COMMENT)) {
      return std::nullopt;
    }
    if (next > at + 1) builder_.finish_word();
    index_ = next + 1;
    return comment_text(elements_[next].token());
  }

  bool followed_by_break_or_end(std::size_t at) const {
    if (at + 1 >= elements_.size()) return true;
    const SyntaxElement& next = elements_[at + 1];
    return is_blank(next) || is_token_of(next, SyntaxKind::COMMENT);
  }

  void other_node(const SyntaxNode& node, SyntaxKind kind, std::size_t at) {
    // A command that a flow may lay out twice (tried as pieces, then whole) reuses the first
    // layout of its arguments.
    Ir layout = kind == SyntaxKind::COMMAND && memo_command(node) ? format_node(node, shared())
                                                                  : format_node(node, context_);
    const bool breaks = layout.will_break();
    const bool command = kind == SyntaxKind::COMMAND;
    // A sectioning command on the line of a verbatim command without its argument stays on that
    // line, as the rest of the line does (see `open_verbatim_before`): the paragraph breaks made
    // around it would end the command's line, and the next run would join what follows it.
    const bool sectioning =
        command && is_sectioning_command(node, context_) && !open_verbatim_before(at);
    const bool sectioning_in_paragraph = sectioning && in_vertical_paragraph(node);
    const bool label_after_sectioning = command && is_command_named(elements_[at], "label") &&
                                        label_follows_sectioning(elements_, at, context_);
    const bool label_alone = label_after_sectioning && followed_by_break_or_end(at);
    // A command written directly after a block continues the block's line (neither a word in
    // progress nor a line of its own).
    const bool glued = after_block_ && !block_ends_line_ && !space_pending_;
    // Whether the command is a block command, decided once where a rule below asks.
    std::optional<bool> block_command;
    if (kind_ != InlineFlowKind::Lines && command && !sectioning) {
      block_command = is_block_command(node, context_);
    }
    const bool standalone = kind_ != InlineFlowKind::Lines && command &&
                            (sectioning || (*block_command && !builder_.word_in_progress() &&
                                            !glued && followed_by_break_or_end(at)));

    if (label_after_sectioning && !breaks) {
      if (!(at > 0 && is_command_named(elements_[at - 1], "label"))) builder_.flush_line();
      append_node(std::move(layout), node, false);
      if (label_alone) {
        builder_.flush_line();
        label_separator(at);
        after_block_ = true;
        block_ends_line_ = true;
        same_line_ = false;
      } else {
        after_block_ = false;
        block_ends_line_ = false;
        same_line_ = true;
      }
      reset_command_line();
      space_pending_ = false;
      return;
    }
    if (standalone && !breaks) {
      builder_.flush_line();
      if (sectioning_in_paragraph) builder_.paragraph_break();
      append_node(std::move(layout), node, false);
      builder_.flush_line();
      if (sectioning_in_paragraph && !next_is_label(elements_, at, context_.dtx)) {
        builder_.paragraph_break();
      }
      after_block_ = true;
      block_ends_line_ = true;
      reset_command_line();
      same_line_ = false;
      space_pending_ = false;
      return;
    }
    if (!breaks) {
      inline_node(std::move(layout), node, command, block_command);
      return;
    }
    block(std::move(layout), node, kind, at, sectioning, sectioning_in_paragraph, label_alone,
          standalone);
  }

  // Inline math, inline commands, groups: part of the word.
  // `known_block`: whether the command is a block command, where the caller has decided it.
  void inline_node(Ir layout, const SyntaxNode& node, bool command,
                   std::optional<bool> known_block) {
    const bool block_command =
        command && (known_block ? *known_block : is_block_command(node, context_));
    if (continues_block_line()) {
      attach(std::move(layout));
    } else {
      // A block command starts its line anew.
      if (!block_command) resume_line();
      std::optional<CitationStyle> style;
      if (command) style = citation_style(node, context_);
      if (style == CitationStyle::Postpositive || style == CitationStyle::Ambiguous) {
        // A citation keeps the mark of one before it; else it marks where it starts.
        if (!builder_.mark()) builder_.set_mark(CitationMark{builder_.word_text_size(), *style});
        append_node(std::move(layout), node, true);
      } else {
        append_node(std::move(layout), node, false);
      }
      after_block_ = false;
    }
    block_ends_line_ = false;
    space_pending_ = false;
    same_line_ = true;
    command_line_ = command_line_ && command && !is_text_command(node, context_);
  }

  // A node whose layout breaks: display math, environments, material over several lines.
  void block(Ir layout, const SyntaxNode& node, SyntaxKind kind, std::size_t at, bool sectioning,
             bool sectioning_in_paragraph, bool label_alone, bool standalone) {
    command_block_line_ =
        kind == SyntaxKind::COMMAND && command_line_ && !is_text_command(node, context_);
    if (sectioning_in_paragraph) {
      builder_.flush_line();
      builder_.paragraph_break();
    }
    const bool doc_prose = kind_ == InlineFlowKind::DocProse;
    bool doc_block = false;
    std::optional<Ir> lead_in;
    bool margin_check = false;
    if (doc_prose) {
      doc_block = is_doc_block_env(node, context_.margins_absorbed, context_);
      if (!same_line_ && line_start_ && is_macrocode_block(node)) {
        lead_in = take_inline_space(node);
        margin_check = true;
      } else {
        margin_check = line_start_;
      }
    }
    const bool inline_math =
        (kind_ == InlineFlowKind::Prose || kind_ == InlineFlowKind::Argument) &&
        kind == SyntaxKind::INLINE_MATH && same_line_ && context_.wrap != WrapMode::Stable &&
        context_.wrap != WrapMode::Sentence && context_.wrap != WrapMode::Semantic;
    bool keep_after_block = true;
    if (!space_pending_ && !sectioning && !block_ends_line_ && after_block_) {
      builder_.add_trailing(std::move(layout));
    } else if (doc_prose || (!builder_.word_in_progress() && !inline_math)) {
      // Documentation whose block is written right after a word, with no white space between
      // them (a `$` before a formula, which together open display math): the block would start
      // a line of its own here, apart from the word, so the lines are kept as written.
      if (doc_prose && builder_.word_in_progress()) non_prose_ = true;
      builder_.flush_line();
      if (lead_in) {
        builder_.push_item(Ir::concat(std::move(*lead_in), std::move(layout)));
        keep_after_block = false;
      } else if (doc_block) {
        builder_.push_item(std::move(layout));
      } else if (margin_check && lines_have_margins(node)) {
        builder_.push_prefixed_item(std::move(layout));
      } else {
        if (builder_.has_prefix()) non_prose_ = true;
        builder_.push_item(std::move(layout));
      }
    } else {
      append_node(std::move(layout), node, false);
      if (inline_math) {
        builder_.flush_as_fill();
      } else {
        builder_.flush_line();
      }
    }
    // What is written right after an environment's `\end` stays on that line: a line break
    // there would be a space (`\end{minipage}\begin{minipage}`, `\end{tikzpicture},`).
    const bool environment_ends_line = kind == SyntaxKind::ENVIRONMENT &&
                                       (at + 1 >= elements_.size() || is_blank(elements_[at + 1]) ||
                                        is_token_of(elements_[at + 1], SyntaxKind::COMMENT));
    block_ends_line_ = (kind == SyntaxKind::DISPLAY_MATH &&
                        (kind_ == InlineFlowKind::Prose || kind_ == InlineFlowKind::Argument)) ||
                       environment_ends_line || label_alone || standalone;
    if (sectioning_in_paragraph && !next_is_label(elements_, at, context_.dtx)) {
      builder_.paragraph_break();
    }
    if (label_alone) label_separator(at);
    after_block_ = keep_after_block;
    reset_command_line();
    same_line_ = false;
    space_pending_ = false;
  }

  // After a label that stands alone: a line break before another label, else a paragraph
  // break.
  void label_separator(std::size_t at) {
    if (next_is_label(elements_, at, context_.dtx)) {
      builder_.set_separator(Ir::hard_line());
    } else {
      builder_.paragraph_break();
    }
  }

  // Whether the flow may have laid the command's arguments out already (`inline_command_args`).
  bool memo_command(const SyntaxNode& node) const {
    return kind_ != InlineFlowKind::DocProse &&
           (context_.wrap == WrapMode::Reflow || context_.wrap == WrapMode::Stable) &&
           is_inline_command(node, context_);
  }

  const FormatContext& shared() {
    if (!shared_) {
      shared_ = context_;
      shared_->memo_layouts = true;
    }
    return *shared_;
  }

  std::vector<SyntaxElement> elements_;
  const FormatContext& context_;
  std::optional<FormatContext> shared_;
  InlineFlowKind kind_;
  FlowBuilder builder_;
  std::vector<std::uint8_t> glue_;
  // The stack of `verbatim_open_after`.
  std::vector<std::span<const tree::GreenElement* const>> walk_stack_;
  std::size_t index_ = 0;
  // Lines are filled (wrap reflow or stable).
  bool filled_ = false;
  // The first element of the current source line.
  std::size_t line_first_ = 0;
  // How far `open_verbatim_before` has read the source line that starts at `first`.
  struct OpenScan {
    std::size_t first = 0;
    std::size_t next = 0;
    bool open = false;
  };
  OpenScan open_scan_;
  bool non_prose_ = false;
  bool owes_line_break_ = false;

  bool after_block_ = false;
  bool block_ends_line_ = false;
  bool space_pending_ = false;
  bool same_line_ = false;
  bool command_line_ = true;
  // The last element placed is a command laid out over several lines, on a line that holds
  // only commands before it: the line it ends holds only commands, as when it fits on one.
  bool command_block_line_ = false;
  // A soft line break followed a block that does not end its line (`resume_line`).
  bool resume_block_line_ = false;
  bool line_start_ = true;
};

// A run of a documented source that holds margins or guards (directly, or inside one of its
// nodes), outside documentation prose and comment blocks. Such a run mixes code with margin
// and guard lines, whose line breaks carry meaning: a break moved there would turn
// documentation into code, or make code guarded or unguarded.
bool mixes_margin_lines(std::span<const SyntaxElement> elements, const FormatContext& context,
                        InlineFlowKind kind) {
  if (!context.dtx || context.margins_absorbed || kind == InlineFlowKind::DocProse) return false;
  // The run starts on a line that begins with a margin or a guard outside it.
  const auto first_text = std::find_if(elements.begin(), elements.end(),
                                       [](const SyntaxElement& e) { return !is_blank(e); });
  if (first_text != elements.end()) {
    const SyntaxElement& first = *first_text;
    std::optional<SyntaxToken> token =
        first.is_token() ? first.token().prev_token() : token_before(first.node());
    for (; token; token = token->prev_token()) {
      const SyntaxKind kind_before = kind_of(*token);
      if (kind_before == SyntaxKind::DOC_MARGIN || kind_before == SyntaxKind::GUARD) return true;
      if (holds_line_break(token->text())) break;
    }
  }
  for (const SyntaxElement& element : elements) {
    if (is_margin_or_guard_token(element)) return true;
    if (element.is_node() && holds_margin_or_guard(element.node(), context)) return true;
  }
  return false;
}

InlineFlowResult run_flow(std::vector<SyntaxElement> elements, const FormatContext& context,
                          InlineFlowKind kind) {
  // Such a run keeps its lines: it gets the block flow.
  if (mixes_margin_lines(elements, context, kind)) {
    // White space at the run's edges is left out, as the flow leaves it out.
    std::span<const SyntaxElement> inner(elements);
    while (!inner.empty() && is_blank(inner.front()))
      inner = inner.subspan(1);
    while (!inner.empty() && is_blank(inner.back()))
      inner = inner.first(inner.size() - 1);
    return InlineFlowResult{Ir::concat(block_elements(inner, context)), false};
  }
  if (!(kind == InlineFlowKind::Lines && context.wrap == WrapMode::Reflow)) {
    elements = splice_statements(std::move(elements));
  } else {
    // A statement that holds a loop's body over several lines keeps its lines, as under the
    // other wrap modes: filled as one flow it would join them.
    elements = splice_statements(std::move(elements), [&context](const SyntaxNode& statement) {
      return holds_loop_body(statement, context);
    });
  }
  const bool tighten = tighten_arguments(elements, context, kind);
  elements = open_prose_arguments(std::move(elements), context, tighten);
  return InlineFlow(std::move(elements), context, kind).run();
}

} // namespace

InlineFlowResult inline_flow(const SyntaxNode& parent, const FormatContext& context,
                             InlineFlowKind kind) {
  return run_flow(node_children(parent), context, kind);
}

InlineFlowResult inline_flow(std::vector<SyntaxElement> elements, const FormatContext& context,
                             InlineFlowKind kind) {
  return run_flow(std::move(elements), context, kind);
}

InlineFlowResult inline_flow(std::span<const SyntaxElement> elements, const FormatContext& context,
                             InlineFlowKind kind) {
  return run_flow(std::vector<SyntaxElement>(elements.begin(), elements.end()), context, kind);
}

} // namespace quorvel::formatter::core
