#include "latex/expl3_block.hpp"

#include "base/internal_error.hpp"
#include "latex/block_flow.hpp"
#include "latex/dispatch.hpp"
#include "latex/expl3_layout.hpp"
#include "latex/expl3_lines.hpp"
#include "latex/regions.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"
#include "semantic/expl3.hpp"

#include <algorithm>
#include <utility>

namespace quorvel::formatter::core {

namespace {

using Role = semantic::expl3::Expl3Role;

bool is_blank(const SyntaxElement& element) {
  return element.is_token() && is_trivia_run_kind(kind_of(element));
}

class Expl3Block {
public:
  Expl3Block(std::span<const SyntaxElement> elements, const FormatContext& context, bool roles,
             bool may_owe, bool guarded)
      : elements_(elements), context_(context), lines_(context.ir_list_pool), guard_line_(guarded),
        may_owe_(may_owe) {
    if (roles) roles_ = semantic::expl3::argument_roles(elements_);
  }

  Expl3BlockResult result() && {
    Ir layout = std::move(*this).run();
    return {std::move(layout), owes_line_break_};
  }

  Ir run() && {
    std::size_t i = 0;
    while (i < elements_.size()) {
      const SyntaxElement& element = elements_[i];
      if (role(i).has(Role::CALL_WITH_TAIL) || role(i).has(Role::PLAIN_STATEMENT)) {
        lines_.fill_all = false;
      }
      if (is_blank(element)) {
        i = whitespace(i);
        continue;
      }
      if (!context_.off_regions.empty() &&
          within_region(context_.off_regions, element.text_range())) {
        i = copied_region(i);
        continue;
      }
      if (guard_line_ && on_guarded_line(element)) {
        ++i;
        continue;
      }
      const bool spaced = std::exchange(glue_spaced_, false);
      if (after_block_ && i > 0 && (spaced || !is_blank(elements_[i - 1])) &&
          glue_to_block(element, spaced)) {
        ++i;
        continue;
      }
      const bool check_break =
          element.is_token() ? token(element.token(), i) : node(element.node(), i);
      if (check_break && role(i).has(Role::BREAK_AFTER)) lines_.commit_line();
      ++i;
    }
    return std::move(lines_).finish();
  }

private:
  // The elements of a format-off region from `i` on (up to its last element that is not white
  // space), copied as written on a line of their own; the index after them.
  std::size_t copied_region(std::size_t i) {
    std::size_t end = i;
    std::size_t last = i;
    while (end < elements_.size() &&
           within_region(context_.off_regions, elements_[end].text_range())) {
      if (!is_blank(elements_[end])) last = end;
      ++end;
    }
    std::string text;
    for (std::size_t k = i; k <= last; ++k) {
      const SyntaxElement& element = elements_[k];
      text += element.is_token() ? std::string(element.token().text()) : element.node().text();
    }
    lines_.commit_line();
    lines_.finish_line(Ir::verbatim_owned(std::move(text)));
    after_block_ = true;
    return last + 1;
  }

  // An element written directly after a block (no white space between them) stays on the
  // block's last line: a line break between them would change how the next formatting reads
  // the code (an argument no longer attached to its command). Comments and guards have rules
  // of their own.
  // `spaced`: a space stands between them, written before the element.
  bool glue_to_block(const SyntaxElement& element, bool spaced) {
    if (!lines_.has_lines()) return false;
    if (is_token_of(element, SyntaxKind::COMMENT) || is_token_of(element, SyntaxKind::GUARD)) {
      return false;
    }
    Ir layout = element.is_token() ? token_ir(element.token(), context_)
                                   : format_node(element.node(), context_);
    Ir& last = lines_.last_line();
    last = Ir::concat(std::move(last), spaced ? Ir::verbatim_borrowed(" ") : Ir::empty(),
                      std::move(layout));
    if (spaced) lines_.pending.reset();
    return true;
  }

  bool has_roles() const { return !roles_.empty(); }
  // The element at `i` belongs to a plain statement that goes on after it.
  bool in_plain_statement(std::size_t i) const {
    return role(i).has(Role::PLAIN_STATEMENT) && !role(i).has(Role::BREAK_AFTER);
  }
  Role role(std::size_t i) const { return i < roles_.size() ? roles_[i] : Role{}; }
  bool calls(std::size_t i) const {
    return role(i).has(Role::EMBEDDED_CALL) || role(i).has(Role::CALL_WITH_TAIL);
  }

  std::size_t whitespace(std::size_t i) {
    std::size_t newlines = 0;
    std::size_t j = i;
    while (j < elements_.size() && is_blank(elements_[j])) {
      if (kind_of(elements_[j]) == SyntaxKind::NEWLINE) ++newlines;
      ++j;
    }
    // A backslash written without its line break: that break is the first one here, so a line
    // break after it ends an empty line.
    if (i > 0 && stripped_break_ == i - 1) ++newlines;
    if (guard_line_) {
      if (newlines > 0) {
        guard_line_ = false;
        lines_.commit_line();
        if (newlines >= 2) lines_.next_separator = Ir::blank_line();
      } else if (j < elements_.size()) {
        // The guarded line goes on: one space, never a break (see `on_guarded_line`).
        lines_.segment.push_back(Ir::verbatim_borrowed(" "));
      }
      after_block_ = false;
      return j;
    }
    if (i > 0 && role(i - 1).has(Role::BREAK_AFTER)) {
      lines_.commit_line();
      // A blank line between two statements survives as exactly one.
      if (newlines >= 2) lines_.next_separator = Ir::blank_line();
      after_block_ = false;
      return j;
    }
    const bool block_before = after_block_ && newlines == 0;
    lines_.push_line();
    if (newlines > 0) after_block_ = false;
    if (!lines_.pending) {
      bool keep = false;
      if (!has_roles() && j < elements_.size()) {
        const SyntaxElement& next = elements_[j];
        const bool opens_line = is_token_of(next, SyntaxKind::COMMENT) ||
                                is_node_of(next, SyntaxKind::GROUP) ||
                                is_node_of(next, SyntaxKind::OPTIONAL);
        keep = !opens_line;
      } else {
        // A plain statement (TeX code among expl3 code) keeps its line: the next line break
        // would end it, so a break made here would split it on the next formatting.
        keep = calls(j) || role(j).has(Role::PLAIN_STATEMENT);
      }
      lines_.pending = keep ? Ir::verbatim_borrowed(" ") : Ir::line();
      // After a block that breaks, an element that the space joins to it and that was written
      // on the block's last line stays there, as it does when the printer breaks the block: on
      // a line of its own it would start a statement there.
      glue_spaced_ = keep && block_before && j < elements_.size();
    }
    return j;
  }

  // An element on a line that starts with a docstrip guard: docstrip takes the guarded line to
  // the files the guard names and the lines after it to every file, so nothing may move off the
  // guarded line. The element joins the line as written, a node too (laid out, its groups could
  // break); whether it was placed. A backslash that holds the line break ends the guarded line:
  // the token rules place it, and those of a guard after it, which starts the next line. A guard
  // that follows another on its line (`%</a>%<*b>`) stays there: on a line of its own it would
  // become a guard of its own. Out of line: guarded lines are rare, and the loop stays small.
  [[gnu::noinline]] bool on_guarded_line(const SyntaxElement& element) {
    if (element.is_node()) {
      lines_.segment.push_back(copy_as_written(element.node()));
    } else {
      const SyntaxToken& token = element.token();
      const SyntaxKind kind = kind_of(token);
      if ((kind == SyntaxKind::GUARD && starts_its_line(token)) ||
          (kind == SyntaxKind::CONTROL_SYMBOL && holds_line_break(token.text()))) {
        return false;
      }
      const bool as_written = kind == SyntaxKind::COMMENT || kind == SyntaxKind::GUARD;
      lines_.segment.push_back(as_written ? Ir::verbatim_borrowed(token.text())
                                          : token_ir(token, context_));
    }
    after_block_ = false;
    return true;
  }

  // The rules for a token; whether the statement may end after it.
  bool token(const SyntaxToken& token, std::size_t i) {
    const SyntaxKind kind = kind_of(token);
    switch (kind) {
    case SyntaxKind::TILDE: {
      lines_.segment.push_back(Ir::verbatim_borrowed(token.text()));
      lines_.push_line();
      std::size_t next = i + 1;
      while (next < elements_.size() && is_blank(elements_[next]))
        ++next;
      // A plain statement keeps its line (see `whitespace`), the text of a tilde too.
      const bool joined = has_roles() && (calls(next) || in_plain_statement(i));
      lines_.pending = joined ? Ir::empty() : Ir::zero_width_line();
      break;
    }
    case SyntaxKind::COMMENT:
      comment(token);
      break;
    case SyntaxKind::GUARD:
      lines_.commit_line();
      lines_.segment.push_back(token_ir(token, context_));
      // The guarded line ends where it ends in the source: material joined to it from the next
      // line would become guarded too.
      guard_line_ = true;
      break;
    case SyntaxKind::CONTROL_SYMBOL:
      if (!line_ending_backslash(token, i)) lines_.segment.push_back(token_ir(token, context_));
      break;
    default:
      lines_.segment.push_back(token_ir(token, context_));
      break;
    }
    after_block_ = false;
    return true;
  }

  // A backslash that holds the line break after it and ends the line here (the statement ends
  // with it and more code follows, a docstrip guard starts the next line, or it ends the run
  // and the caller writes the line break): it is written without its break, the separator
  // before the next line (or the caller's line break) is that break. Written with it, the
  // separator would add an empty line. Whether it was written so.
  bool line_ending_backslash(const SyntaxToken& token, std::size_t i) {
    const std::string_view text = token.text();
    if (is_lone_backslash(token) || !holds_line_break(text)) return false;
    if (context_.absorbed_break && *context_.absorbed_break == token.text_range()) return false;
    std::size_t next = i + 1;
    while (next < elements_.size() && is_blank(elements_[next]))
      ++next;
    const bool last = next >= elements_.size();
    // A guard always starts a line of its own (see `token`).
    const bool before_guard =
        next == i + 1 && !last && is_token_of(elements_[next], SyntaxKind::GUARD);
    if (!before_guard && (last ? !may_owe_ : !role(i).has(Role::BREAK_AFTER))) return false;
    lines_.segment.push_back(Ir::verbatim_borrowed(text.substr(0, first_line_end(text))));
    stripped_break_ = i;
    owes_line_break_ = last;
    return true;
  }

  void comment(const SyntaxToken& token) {
    const std::string_view text = token.text();
    if (context_.dtx && starts_its_line(token)) {
      // In a documented source a comment that starts its line (one like a guard, `%<x`, that
      // is not one) stays there: docstrip reads a line that starts with `%` apart from the code,
      // and joined to the code line before it, the comment would be extracted with that code.
      lines_.commit_line();
      lines_.segment.push_back(Ir::verbatim_borrowed(text));
      lines_.commit_line();
      return;
    }
    if (after_block_) {
      // The comment follows a block on its last line.
      if (!lines_.has_lines()) base::internal_error("after_block implies a pushed line");
      Ir& last = lines_.last_line();
      const bool spaced = lines_.pending.has_value();
      lines_.pending.reset();
      last = Ir::concat(std::move(last), spaced ? Ir::verbatim_borrowed(" ") : Ir::empty(),
                        Ir::verbatim_borrowed(text));
      return;
    }
    if (lines_.segment.empty() && lines_.statement.empty()) {
      // A comment on a line of its own.
      lines_.segment.push_back(Ir::verbatim_borrowed(text));
      lines_.commit_line();
      return;
    }
    // A comment after code stays on the code's last line and takes no width there.
    const bool touching = !lines_.segment.empty();
    lines_.commit_line();
    if (!lines_.has_lines()) base::internal_error("trailing comment follows committed code");
    Ir& last = lines_.last_line();
    std::string trailing = touching ? std::string(text) : " " + std::string(text);
    last = Ir::concat(std::move(last), Ir::text_owned(std::move(trailing)));
  }

  static bool starts_its_line(const SyntaxToken& token) {
    const std::optional<SyntaxToken> before = token.prev_token();
    return !before || holds_line_break(before->text());
  }

  // Only white space follows the element at `i`, or the analysis ends a statement there.
  bool ends_statement(std::size_t i) const {
    if (role(i).has(Role::BREAK_AFTER)) return true;
    for (std::size_t j = i + 1; j < elements_.size(); ++j) {
      if (!is_blank(elements_[j])) return false;
    }
    return true;
  }

  // A GROUP or OPTIONAL stands before `i` in the same statement.
  bool argument_before(std::size_t i) const {
    for (std::size_t j = i; j-- > 0;) {
      if (role(j).has(Role::BREAK_AFTER)) return false;
      if (is_node_of(elements_[j], SyntaxKind::GROUP) ||
          is_node_of(elements_[j], SyntaxKind::OPTIONAL)) {
        return true;
      }
    }
    return false;
  }

  Ir take_statement_for_head() {
    lines_.fill_all = true;
    return lines_.take_line();
  }

  Ir take_pending_or_line() {
    Ir separator = lines_.pending ? std::move(*lines_.pending) : Ir::line();
    lines_.pending.reset();
    return separator;
  }

  // The rules for a node; whether the statement may end after it.
  bool node(const SyntaxNode& node, std::size_t i) {
    const SyntaxKind kind = kind_of(node);
    if (kind == SyntaxKind::COMMAND) {
      const std::optional<SyntaxNode> first = node.first_child();
      if (first && kind_of(*first) == SyntaxKind::DOC_COMMENT) {
        documented_command(node, *first);
        return true;
      }
    }
    const bool tail = role(i).has(Role::CALL_WITH_TAIL);
    bool plain = false;
    if (!tail) {
      if (kind == SyntaxKind::GROUP && !lines_.segment.empty() && expl3_is_command(node.parent()) &&
          !expl3_environment_name(node)) {
        // An argument written right after its command may move to the next line (not the name
        // of an environment after `\begin`).
        lines_.push_line();
        lines_.pending = Ir::line();
      } else if (kind == SyntaxKind::COMMAND && lines_.segment.empty() &&
                 lines_.statement.empty()) {
        if (std::optional<std::pair<Ir, std::size_t>> call =
                expl3_command_at(elements_, i, context_)) {
          lines_.finish_line(std::move(call->first));
          after_block_ = true;
          return false;
        }
      }
      plain = role(i).has(Role::PLAIN_STATEMENT);
    } else {
      plain = role(i).has(Role::PLAIN_STATEMENT);
    }
    if (kind == SyntaxKind::COMMAND && !tail && !plain && conditional_call(node, i)) return false;
    std::optional<Ir> layout;
    if (kind == SyntaxKind::GROUP && brace_block(node, i, layout)) return false;
    if (!layout) layout = format_node(node, context_);
    other_node(node, std::move(*layout), kind, i, tail, plain);
    return true;
  }

  // A command that opens with a documentation comment: the comment's lines first, then the
  // rest of the command. A docstrip guard that ends the comment starts the line of the rest,
  // which stays on that guarded line (see `on_guarded_line`).
  void documented_command(const SyntaxNode& command, const SyntaxNode& doc_comment) {
    lines_.commit_line();
    // The comments and guards of the current line of the comment (one, but for a guard and a
    // comment written together).
    Ir line;
    bool guarded = false;
    for (std::uint32_t k = 0; k < doc_comment.child_count(); ++k) {
      const SyntaxElement child = doc_comment.child_at(k);
      if (is_token_of(child, SyntaxKind::NEWLINE)) {
        if (!line.is_empty()) lines_.finish_line(std::move(line));
        line = Ir::empty();
        guarded = false;
      } else if (is_token_of(child, SyntaxKind::COMMENT) || is_token_of(child, SyntaxKind::GUARD)) {
        Ir text = Ir::verbatim_borrowed(child.token().text());
        line = line.is_empty() ? std::move(text) : Ir::concat(std::move(line), std::move(text));
        guarded = guarded || is_token_of(child, SyntaxKind::GUARD);
      }
    }
    std::vector<SyntaxElement> rest;
    for (std::uint32_t k = 0; k < command.child_count(); ++k) {
      SyntaxElement child = command.child_at(k);
      if (child.is_node() && child.node() == doc_comment) continue;
      rest.push_back(std::move(child));
    }
    Ir layout = expl3_block(rest, context_, false, guarded);
    if (!line.is_empty()) layout = Ir::concat(std::move(line), std::move(layout));
    if (!layout.is_empty()) lines_.segment.push_back(std::move(layout));
    if (guarded) guard_line_ = true;
    after_block_ = false;
  }

  // A conditional call that ends a statement: on one line with what precedes it, or that
  // material on one line and the branches below.
  bool conditional_call(const SyntaxNode& node, std::size_t i) {
    if (lines_.segment.empty() && lines_.statement.empty()) return false;
    if (!ends_statement(i)) return false;
    const auto name = syntax::Command::name(node);
    if (!name) return false;
    const std::optional<std::size_t> branches = expl3_branch_count(name->view());
    if (!branches) return false;
    std::optional<Ir> broken_branches = expl3_branch_layout(node, context_, *branches);
    if (!broken_branches) return false;
    Ir separator = lines_.segment.empty() ? take_pending_or_line() : Ir::empty();
    lines_.push_line();
    Ir head = take_statement_for_head();
    Ir flat = Ir::concat(head, std::move(separator), format_node(node, context_));
    Ir broken = Ir::concat(std::move(head), Ir::hard_line(), std::move(*broken_branches));
    lines_.finish_line(Ir::group(Ir::if_break(std::move(flat), std::move(broken))));
    after_block_ = true;
    return true;
  }

  // A brace group that ends its statement: on the statement's line, on the next line, or
  // with its braces on lines of their own. When the group was taken apart but is not such a
  // block, `layout` receives its layout as `format_node` gives it, whenever the parts make it.
  bool brace_block(const SyntaxNode& node, std::size_t i, std::optional<Ir>& layout) {
    if (!lines_.segment.empty() || lines_.statement.empty()) return false;
    if (expl3_has_comment(node, context_) || expl3_count(node) == 0 ||
        expl3_group_keeps_text(node)) {
      return false;
    }
    if (!ends_statement(i) || argument_before(i) || expl3_prev_sibling(node)) return false;
    Expl3Delimited parts =
        expl3_delimited(node, SyntaxKind::L_BRACE, SyntaxKind::R_BRACE, context_);
    if (!parts.split || parts.must_break || parts.body.will_break()) {
      // The group's own layout is these parts finished: laying it out again would repeat the
      // whole subtree, once more for every enclosing group that takes this road.
      if (takes_expl3_group_layout(node, context_)) {
        layout = expl3_group_layout(std::move(parts));
        remember_layout(node, context_, *layout);
      }
      return false;
    }
    const Ir pad = parts.padded ? Ir::verbatim_borrowed(" ") : Ir::empty();
    if (role(i).has(Role::PLAIN_STATEMENT)) {
      plain_brace_block(parts, pad);
      return true;
    }
    const Ir head = take_statement_for_head();
    Ir separator = take_pending_or_line();
    Ir one_line = Ir::concat(
        {head, std::move(separator), parts.open_line, pad, parts.body, pad, parts.close});
    Ir next_line = Ir::concat(head, Ir::indent(Ir::concat({Ir::hard_line(), parts.open_line, pad,
                                                           parts.body, pad, parts.close})));
    Ir own_lines =
        Ir::concat(head, Ir::indent(Ir::concat({Ir::hard_line(), parts.open_line,
                                                Ir::indent(Ir::concat(Ir::hard_line(), parts.body)),
                                                Ir::hard_line(), parts.close})));
    lines_.finish_line(Ir::conditional_group_all_lines(
        {std::move(one_line), std::move(next_line), std::move(own_lines)}));
    after_block_ = true;
    return true;
  }

  // `brace_block` after a plain statement, whose line cannot break: a line too long by itself
  // must not open the group, since a group moved below it starts a statement of its own when
  // the code is formatted again. The choice between the group's own lines is made where the
  // group starts.
  void plain_brace_block(const Expl3Delimited& parts, const Ir& pad) {
    Ir head = take_statement_for_head();
    Ir one_line =
        Ir::concat({take_pending_or_line(), parts.open_line, pad, parts.body, pad, parts.close});
    Ir group_line = Ir::concat({parts.open_line, pad, parts.body, pad, parts.close});
    Ir own_lines = Ir::concat({parts.open_line, Ir::indent(Ir::concat(Ir::hard_line(), parts.body)),
                               Ir::hard_line(), parts.close});
    Ir below = Ir::indent(
        Ir::concat(Ir::hard_line(),
                   Ir::conditional_group_all_lines({std::move(group_line), std::move(own_lines)})));
    lines_.finish_line(Ir::concat(
        std::move(head), Ir::conditional_group_all_lines({std::move(one_line), std::move(below)})));
    after_block_ = true;
  }

  bool has_group_child(const SyntaxNode& node) const {
    for (const SyntaxNode& child : node.children()) {
      if (kind_of(child) == SyntaxKind::GROUP) return true;
    }
    return false;
  }

  // The command's layout may start a line with an argument that is not a group: a group or
  // bracket argument breaks across lines and, after white space, other material follows it
  // (written on a line of its own, that material starts the line after the closing delimiter;
  // written on the delimiter's line, it stays there).
  bool breaks_before_argument(const SyntaxNode& command) const {
    FormatContext shared = context_;
    shared.memo_layouts = true;
    bool broken = false;
    bool spaced = false;
    for (std::uint32_t k = 0; k < command.child_count(); ++k) {
      const SyntaxElement child = command.child_at(k);
      if (is_blank(child)) {
        spaced = true;
        continue;
      }
      const bool group =
          is_node_of(child, SyntaxKind::GROUP) || is_node_of(child, SyntaxKind::OPTIONAL);
      if (group) {
        broken = format_node(child.node(), shared).will_break();
      } else if (broken && spaced && !is_token_of(child, SyntaxKind::COMMENT)) {
        return true;
      } else {
        broken = false;
      }
      spaced = false;
    }
    return false;
  }

  void other_node(const SyntaxNode& node, Ir layout, SyntaxKind kind, std::size_t i, bool tail,
                  bool plain) {
    const bool breaks = !plain && layout.will_break();
    if (tail) {
      lines_.segment.push_back(std::move(layout));
      after_block_ = false;
      return;
    }
    const bool segment_empty = lines_.segment.empty();
    const bool statement_empty = lines_.statement.empty();
    if (has_roles() && kind == SyntaxKind::COMMAND && segment_empty && !statement_empty &&
        ends_statement(i) && has_group_child(node)) {
      Ir head = lines_.take_line();
      const bool zero = lines_.pending &&
                        (lines_.pending->tag() == Ir::ZeroWidthLine || lines_.pending->is_empty());
      lines_.pending.reset();
      lines_.finish_line(Ir::concat(
          std::move(head), zero ? Ir::empty() : Ir::verbatim_borrowed(" "), std::move(layout)));
      after_block_ = true;
      return;
    }
    if (!breaks) {
      if (kind == SyntaxKind::GROUP && segment_empty) {
        if (!statement_empty) {
          lines_.pending = Ir::empty();
          lines_.segment.push_back(Ir::indent(Ir::concat(Ir::line(), std::move(layout))));
        } else if (lines_.has_lines()) {
          // The group hangs one level under the previous line.
          lines_.segment.push_back(
              Ir::indent(Ir::concat(std::move(lines_.next_separator), std::move(layout))));
          lines_.next_separator = Ir::empty();
        } else {
          lines_.segment.push_back(std::move(layout));
        }
      } else {
        lines_.segment.push_back(std::move(layout));
        // A plain statement ends at a command that reaches into a new line: once its layout
        // has put an argument below a broken group, the next formatting reads the statement
        // as ending there, so it ends there now.
        if (plain && kind == SyntaxKind::COMMAND && !role(i).has(Role::BREAK_AFTER) &&
            breaks_before_argument(node)) {
          lines_.commit_line();
        }
      }
      after_block_ = false;
      return;
    }
    if (!segment_empty) {
      lines_.segment.push_back(std::move(layout));
      lines_.commit_line();
    } else if (kind == SyntaxKind::GROUP) {
      lines_.commit_line();
      if (lines_.has_lines()) {
        lines_.add_line(Ir::empty(), Ir::indent(Ir::concat(std::move(lines_.next_separator),
                                                           std::move(layout))));
        lines_.next_separator = Ir::hard_line();
      } else {
        lines_.finish_line(std::move(layout));
      }
    } else if (!statement_empty) {
      Ir head = lines_.take_line();
      Ir separator = take_pending_or_line();
      lines_.finish_line(Ir::group(
          Ir::concat(std::move(head), std::move(separator), std::move(layout)),
          Ir::GroupFlags{
              .should_break = false, .custom_fit = true, .fit_mode = FitMode::FirstLine}));
    } else {
      lines_.commit_line();
      lines_.finish_line(std::move(layout));
    }
    after_block_ = true;
  }

  std::span<const SyntaxElement> elements_;
  const FormatContext& context_;
  std::vector<Role> roles_;
  Expl3Lines lines_;
  bool after_block_ = false;
  // The next element follows a block after spaces on the block's last line and stays there.
  bool glue_spaced_ = false;
  // The current line starts with a docstrip guard.
  bool guard_line_ = false;
  // The caller writes a line break after the run when it is owed.
  bool may_owe_ = false;
  bool owes_line_break_ = false;
  // The index of the last backslash written without its line break.
  std::size_t stripped_break_ = static_cast<std::size_t>(-1);
};

} // namespace

namespace {

// Code among documentation margins keeps its lines: a statement refilled across a margin line
// would move code into the documentation or documentation into the code.
bool keeps_lines(std::span<const SyntaxElement> elements, const FormatContext& context) {
  return !context.margins_absorbed &&
         std::any_of(elements.begin(), elements.end(),
                     [](const SyntaxElement& e) { return is_token_of(e, SyntaxKind::DOC_MARGIN); });
}

} // namespace

Ir expl3_block(std::span<const SyntaxElement> elements, const FormatContext& context, bool roles,
               bool guarded) {
  if (keeps_lines(elements, context)) return Ir::concat(block_elements(elements, context));
  return Expl3Block(elements, context, roles, false, guarded).run();
}

Expl3BlockResult expl3_block_owing(std::span<const SyntaxElement> elements,
                                   const FormatContext& context, bool roles, bool guarded) {
  if (keeps_lines(elements, context)) return {Ir::concat(block_elements(elements, context))};
  return Expl3Block(elements, context, roles, true, guarded).result();
}

} // namespace quorvel::formatter::core
