/*
 * Lays an `Ir` tree out as text, driven by an explicit stack of commands. `print_to` sets up the
 * line prefixes, a session and a printer; `run` then takes commands off the stack, prints leaves
 * in place and leaves other nodes to handlers that choose a mode and a child or push what remains.
 * The stack holds exactly what is still to be printed, so `rest_fits` can read it when a group or
 * a fill asks whether it may stay flat. Alternatives that need a real layout are run through a
 * second `Printer` without output, which shares the session's memos.
 */
#include "layout/printer.hpp"

#include "base/internal_error.hpp"
#include "layout/escaped_blank.hpp"
#include "layout/optimal_fill.hpp"
#include "layout/printer_internal.hpp"

namespace quorvel::formatter::printer {

namespace detail {

using formatter::detail::GroupNode;
using formatter::detail::TextInfo;

// Callers test for an empty list before they take the first or last candidate or compute `size() -
// 1`, so this must not return.
[[noreturn]] void empty_candidates(Ir::Tag tag) {
  if (tag == Ir::ConditionalGroupAllLines)
    base::internal_error("internal error: entered unreachable code: "
                         "Ir::ConditionalGroupAllLines builder rejects empty candidate lists");
  base::internal_error("Ir::ConditionalGroup builder rejects empty candidate lists");
}

// Output.

void Printer::write_blank_ended(std::string_view text, bool verbatim) {
  // `write` calls this only for text that ends in a blank, so `body` ends below `text.size()` and
  // the step over an escaped blank stays in range.
  std::size_t body = text.size();
  while (body > 0 && is_layout_blank(text[body - 1]))
    --body;
  // A blank that the language's escape character escapes is text, not layout.
  if (options_.escape && follows_escape(text, body, *options_.escape)) ++body;
  // Text commits the blanks held before it; its own trailing blanks are held in turn.
  const std::size_t at = out_->size();
  out_->append(text);
  // Text of blanks alone leaves `held_at_` where it was, so blanks held earlier can still be
  // dropped with the new ones. For "ab" and two spaces appended at offset 10, `held_at_` becomes
  // 12 and the output ends at 14.
  if (body > 0) {
    held_at_ = at + body;
    held_verbatim_ = false;
  }
  if (body < text.size()) held_verbatim_ = held_verbatim_ || verbatim;
}

// Turns the pending indentation into spaces. `held_at_` does not move, so these spaces are
// themselves held back until text commits them. A scratch layout writes nothing but must still
// advance `column_`, or its width checks would be wrong.
void Printer::flush_pending() {
  if (out_) out_->append(pending_, ' ');
  column_ = sat_add(column_, pending_);
  pending_ = 0;
}

// Records a failure and never clears it. `lines_` counts the lines already ended, so 0 means the
// first line, which `skip_first` exempts. A width equal to the limit passes.
void Printer::check_line(std::size_t width) {
  if (!check_.active) return;
  const bool checked = lines_ > 0 || !check_.skip_first;
  if (checked && width > check_.limit) failed_ = true;
}

void Printer::line_feed(bool verbatim, std::size_t line_width) {
  // The check comes before the count goes up, because `check_line` reads `lines_` to tell whether
  // the line now ending is the first.
  check_line(line_width);
  ++lines_;
  if (!out_) return;
  // Blanks at the end of a line are dropped, except those of copied text before its own
  // line feed.
  if (!(verbatim && held_verbatim_)) out_->resize(held_at_);
  held_verbatim_ = false;
  out_->push_back('\n');
  // Moving the mark past the line feed keeps a later drop of held blanks from removing the line
  // feed itself.
  held_at_ = out_->size();
}

// Needs no `verbatim` argument, as only `handle_verbatim` calls it: blanks before the return stay
// when they came from copied text and are dropped otherwise.
void Printer::carriage_return(std::size_t line_width) {
  check_line(line_width);
  ++lines_;
  if (!out_) return;
  // The blanks before it end a line as before a line feed.
  if (!held_verbatim_) out_->resize(held_at_);
  held_verbatim_ = false;
  out_->push_back('\r');
  held_at_ = out_->size();
}

// Ends the line and prepares the next one: the prefix is written at once, the indentation after it
// only becomes pending. With a prefix 2 wide and an indent of 4, `column_` is 2, `pending_` is 4
// and `start()` gives 6. Pending indentation is assigned, not added, so any left from an empty
// line is discarded.
void Printer::break_line(const Command& cmd) {
  line_feed(false, column_);
  column_ = 0;
  if (cmd.prefixes) {
    write(cmd.prefixes->prefix, false);
    column_ = cmd.prefixes->prefix_width;
  }
  pending_ = cmd.indent;
}

// Look-ahead over what is still on the stack.

bool Printer::rest_fits(std::size_t column) const {
  // The command being decided must already be off `stack_`, otherwise its own content would be
  // counted again as part of what follows.
  return fits_rest(session_, options_, column, {}, stack_, breaks_);
}

// Finds the first candidate that, printed flat, keeps all its lines within the width, the first
// line included. The scratch printer has a stack of its own, so what follows the group plays no
// part. A search without success is memoised as `SIZE_MAX`.
std::optional<std::size_t> Printer::pick_all_lines(const Ir& node, std::size_t indent,
                                                   std::size_t start) {
  const TrialKey key{IrAccess::node(node), start, indent, options_.line_width, nullptr};
  if (const auto it = session_.all_lines.find(key); it != session_.all_lines.end()) {
    if (it->second == SIZE_MAX) return std::nullopt;
    return it->second;
  }
  // This answer depends on the nesting depth and not on the key, so it is not memoised; the same
  // place reached at a lower depth can still be tried.
  if (session_.depth >= kMaxNestedTrials) return std::nullopt;
  ++session_.depth;
  const std::span<const Ir> candidates = node.items();
  std::size_t chosen = SIZE_MAX;
  // The real width is enforced by the `LineCheck` alone. With an unlimited layout width, nested
  // groups do not break just to avoid a line that is too wide, so such a line rejects the
  // candidate.
  const PrintOptions scratch{kUnlimitedWidth, options_.indent_width};
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    Printer trial(session_, scratch, LineCheck{true, false, options_.line_width});
    trial.run(candidates[i], indent, start, PrintMode::Flat, nullptr);
    if (!trial.failed()) {
      chosen = i;
      break;
    }
  }
  --session_.depth;
  session_.all_lines.emplace(key, chosen);
  if (chosen == SIZE_MAX) return std::nullopt;
  return chosen;
}

// The main loop.

void Printer::run(const Ir& root, std::size_t indent, std::size_t column, PrintMode mode,
                  const LinePrefixes* prefixes) {
  // The starting column is only recorded; nothing is written to reach it. Counters and the failure
  // flag are not reset here, so each layout is run on a newly made printer.
  column_ = column;
  Command first;
  first.mode = mode;
  first.indent = indent;
  first.prefixes = prefixes;
  first.node = &root;
  stack_.push_back(first);
  // A scratch layout stops at its first line that is too wide.
  while (!stack_.empty() && !failed_) {
    Command& top = stack_.back();
    if (top.kind == CommandKind::ConcatRest) {
      // The next item of a concatenation; the entry stays for the items after it. A leaf is
      // printed in place: it reads only the entry's mode, indentation and prefixes, and pushes
      // nothing, so it may be printed before the entry moves on. A run of leaves is printed
      // without going back to the loop (a line break may end a scratch layout).
      bool done = false;
      while (print_leaf(*top.node, top)) {
        if (--top.remaining == 0) {
          stack_.pop_back();
          done = true;
          break;
        }
        ++top.node;
        if (failed_) {
          done = true;
          break;
        }
      }
      if (done) continue;
      // The command is copied and the entry moved on before the handler runs. The handler may
      // push, which can reallocate the stack and leave `top` dangling, and its look-ahead must
      // find only the items after this one.
      Command cmd = top;
      cmd.kind = CommandKind::Node;
      if (--top.remaining == 0) {
        stack_.pop_back();
      } else {
        ++top.node;
      }
      handle_node(cmd);
      continue;
    }
    if (top.kind == CommandKind::Node && print_leaf(*top.node, top)) {
      stack_.pop_back();
      continue;
    }
    Command cmd = top;
    stack_.pop_back();
    switch (cmd.kind) {
    case CommandKind::Node:
      handle_node(cmd);
      break;
    // Entries of this kind are taken by the branch above and do not reach the switch.
    case CommandKind::ConcatRest:
      break;
    case CommandKind::FillRest:
      handle_fill_rest(cmd);
      break;
    case CommandKind::OptimalFillRest:
      handle_optimal_fill_rest(cmd);
      break;
    }
  }
  // The last line has no line break to check it, so it is checked here.
  if (!failed_) check_line(column_);
  // Indentation still pending is never written; blanks held at the very end are.
  if (out_) held_at_ = out_->size();
  held_verbatim_ = false;
}

void Printer::handle_node(Command& cmd) {
  // Each case returns, or sets `cmd` to the child to print next and continues with it. A
  // failed line check ends a scratch layout; only a line break sets it, and no case that
  // continues breaks a line.
  for (;;) {
    const Ir& node = *cmd.node;
    const auto next_child = [&](const Ir& child) { cmd.node = &child; };
    switch (node.tag()) {
    case Ir::Text:
    case Ir::Line:
    case Ir::SoftLine:
    case Ir::ZeroWidthLine:
    case Ir::HardLine:
    case Ir::Empty:
      print_leaf(node, cmd);
      return;
    case Ir::Concat: {
      const std::span<const Ir> items = formatter::detail::list_node(node).items;
      if (items.empty()) return;
      if (items.size() > 1) {
        // The later items go on the stack before the first is handled, so a group in the first
        // item sees them in its look-ahead.
        Command rest = cmd;
        rest.kind = CommandKind::ConcatRest;
        rest.node = items.data() + 1;
        rest.remaining = items.size() - 1;
        stack_.push_back(rest);
      }
      next_child(items.front());
      continue;
    }
    case Ir::BlankLine:
      // Two line ends with the blank prefix between them. That prefix is checked by its own width,
      // and its trailing blanks are dropped by the second line feed: with the blank prefix "> "
      // the empty line holds just ">".
      line_feed(false, column_);
      if (cmd.prefixes) {
        std::size_t blank_width = 0;
        if (cmd.prefixes->blank_prefix) {
          write(*cmd.prefixes->blank_prefix, false);
          blank_width = text_width(*cmd.prefixes->blank_prefix);
        }
        line_feed(false, blank_width);
        write(cmd.prefixes->prefix, false);
        column_ = cmd.prefixes->prefix_width;
      } else {
        line_feed(false, 0);
        column_ = 0;
      }
      pending_ = cmd.indent;
      return;
    case Ir::Indent:
      cmd.indent = sat_add(cmd.indent, options_.indent_width);
      next_child(formatter::detail::one_child(node).child);
      continue;
    case Ir::IndentBy:
      cmd.indent = sat_add(cmd.indent, formatter::detail::one_child(node).amount);
      next_child(formatter::detail::one_child(node).child);
      continue;
    case Ir::Align:
      // `break_line` adds the indentation after the prefix, so the prefix width is taken off here.
      // From a start of 12 with a prefix 2 wide the indent is 10, and the next line starts at 2 +
      // 10 = 12 again.
      cmd.indent = sat_sub(start(), cmd.prefixes ? cmd.prefixes->prefix_width : 0);
      next_child(formatter::detail::one_child(node).child);
      continue;
    case Ir::IfFits: {
      const auto& pair = formatter::detail::pair_node(node);
      // Outside Break the first alternative is taken without a trial, as `fits_walk` also assumes.
      if (cmd.mode != PrintMode::Break) {
        next_child(pair.alt[0]);
        continue;
      }
      const bool passes =
          trial_print(session_, options_, pair.alt[0], start(), cmd.indent, cmd.prefixes);
      next_child(passes ? pair.alt[0] : pair.alt[1]);
      continue;
    }
    case Ir::Group:
      handle_group(cmd, formatter::detail::group_node(node));
      continue;
    case Ir::IfBreak: {
      const auto& pair = formatter::detail::pair_node(node);
      next_child(cmd.mode == PrintMode::Break ? pair.alt[1] : pair.alt[0]);
      continue;
    }
    case Ir::Verbatim:
    case Ir::ZeroWidthVerbatim:
      // A text with a line feed is not a leaf of print_leaf.
      if (!print_leaf(node, cmd)) handle_verbatim(formatter::detail::text_of(node));
      return;
    case Ir::RawText: {
      const TextInfo text = formatter::detail::text_of(node);
      // Raw text starts at the current column: pending indentation is discarded, not written.
      pending_ = 0;
      write(text.text, true);
      column_ = sat_add(column_, text.width);
      return;
    }
    case Ir::ConditionalGroup:
    case Ir::ConditionalGroupAllLines:
      handle_conditional(cmd, node);
      continue;
    case Ir::Fill:
    case Ir::FillThenBreakAll:
    case Ir::FillFirstLine: {
      const std::span<const Ir> items = formatter::detail::list_node(node).items;
      // The fills share one handler and differ only in these flags. An empty fill is pushed as
      // well and ends at the handler's test for no remaining items.
      cmd.kind = CommandKind::FillRest;
      cmd.break_all = node.tag() == Ir::FillThenBreakAll;
      cmd.first_line = node.tag() == Ir::FillFirstLine;
      cmd.overflowed = false;
      cmd.node = items.data();
      cmd.remaining = items.size();
      stack_.push_back(cmd);
      return;
    }
    case Ir::OptimalFill:
      handle_optimal_fill(cmd, node);
      return;
    case Ir::LinePrefixed: {
      const auto& prefixed = formatter::detail::prefixed_node(node);
      pending_ = 0;
      write(prefixed.prefixes->prefix, false);
      column_ = sat_add(column_, prefixed.prefixes->prefix_width);
      // The new prefixes replace the outer ones for the child only, since commands already on the
      // stack keep their own pointer. The node owns them, so the tree must outlive the run.
      cmd.prefixes = prefixed.prefixes.get();
      next_child(prefixed.child);
      continue;
    }
    }
  }
}

// Copies text that has line ends. Only the first line gets the pending indentation; each later one
// starts at column 0 without indentation or prefix, so the copied text keeps its own layout.
// `column_` ends as the width of the last piece.
void Printer::handle_verbatim(const TextInfo& text) {
  const std::string_view all = text.text;
  std::size_t end = find_line_end(all);
  flush();
  write(all.substr(0, end), true);
  column_ = sat_add(column_, text.first_line_width);
  while (end != std::string_view::npos) {
    // A lone carriage return is written as it is, a line end of its own.
    if (all[end] == '\r') {
      carriage_return(column_);
    } else {
      line_feed(true, column_);
    }
    column_ = 0;
    pending_ = 0;
    const std::size_t begin = end + 1;
    end = find_line_end(all, begin);
    const std::string_view piece =
        all.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    write(piece, true);
    column_ = sat_add(column_, text_width(piece));
  }
}

void Printer::handle_group(Command& cmd, const GroupNode& group) {
  PrintMode mode;
  // The order matters: `should_break` wins even inside a flat parent, and a flat parent otherwise
  // settles the mode without measuring. A custom fit looks at the group alone, not at what follows
  // it.
  if (group.should_break) {
    mode = PrintMode::Break;
  } else if (cmd.mode == PrintMode::Flat) {
    mode = PrintMode::Flat;
  } else if (group.custom_fit) {
    mode = fits(options_.line_width, start(), group.child, group.fit_mode).fits
               ? PrintMode::FlatShallow
               : PrintMode::Break;
  } else {
    const FitResult r = fits(options_.line_width, start(), group.child, FitMode::AllFlat);
    // What follows on the same line counts too. At width 80, a group that ends at column 78 fits
    // by itself, but with 3 more columns before the next line break it is broken.
    mode = r.fits && rest_fits(r.column) ? PrintMode::Flat : PrintMode::Break;
  }
  cmd.mode = mode;
  cmd.node = &group.child;
}

void Printer::handle_conditional(Command& cmd, const Ir& node) {
  const std::span<const Ir> candidates = formatter::detail::list_node(node).items;
  if (candidates.empty()) empty_candidates(node.tag());
  // Only Flat takes the first candidate unasked; FlatShallow still chooses, like Break.
  if (cmd.mode == PrintMode::Flat) {
    cmd.node = &candidates.front();
    return;
  }
  if (node.tag() == Ir::ConditionalGroup) {
    cmd.node = &candidates[pick_candidate(session_, options_, node, start())];
    cmd.mode = PrintMode::Break;
  } else if (const auto chosen = pick_all_lines(node, cmd.indent, start())) {
    cmd.node = &candidates[*chosen];
    cmd.mode = PrintMode::Flat;
  } else {
    cmd.node = &candidates.back();
    cmd.mode = PrintMode::Break;
  }
}

// Handles one content item and the separator after it, then leaves the others to a new entry.
// Items alternate between content and separator, so each step moves on by two.
void Printer::handle_fill_rest(Command& cmd) {
  if (cmd.remaining == 0) return;
  const Ir* items = cmd.node;
  const auto push_item = [&](const Ir& item, PrintMode mode) {
    Command c = cmd;
    c.kind = CommandKind::Node;
    c.mode = mode;
    c.node = &item;
    stack_.push_back(c);
  };
  if (cmd.mode != PrintMode::Break) {
    // Every item in the fill's own mode: the items of a concatenation.
    cmd.kind = CommandKind::ConcatRest;
    stack_.push_back(cmd);
    return;
  }
  const std::size_t W = options_.line_width;
  const std::size_t at = start();
  const Ir& c0 = items[0];
  const FitResult m0 = measure_item(c0);
  PrintMode mode0 = PrintMode::Break;
  PrintMode mode1 = PrintMode::Break;
  // After an overflow under `break_all` nothing is measured: both modes keep their initial Break
  // for this item and its separator.
  if (cmd.overflowed) {
    if (cmd.remaining == 1) {
      push_item(c0, PrintMode::Break);
      return;
    }
  } else {
    if (m0.fits && sat_add(at, m0.column) <= W) {
      mode0 = PrintMode::Flat;
    } else if (cmd.first_line) {
      mode0 = fits(W, at, c0, FitMode::FirstLine).fits ? PrintMode::FlatShallow : PrintMode::Break;
    }
    if (cmd.remaining == 1) {
      if (mode0 == PrintMode::Flat && !rest_fits(sat_add(at, m0.column))) mode0 = PrintMode::Break;
      push_item(c0, mode0);
      return;
    }
    const FitResult m1 = measure_item(items[1]);
    if (m0.fits && m1.fits) {
      // A well-formed fill has a content item after every separator; a list that ends in a
      // separator is read as if an empty item followed.
      const FitResult m2 = cmd.remaining > 2 ? measure_item(items[2]) : FitResult{true, 0};
      // The separator stays flat only if the next content item also fits. From column 70, widths
      // 5, 1 and 4 end at 80 and pass at width 80; a next item 5 wide ends at 81, so the separator
      // breaks.
      const std::size_t before = sat_add(at, sat_add(m0.column, m1.column));
      if (m2.fits && sat_add(before, m2.column) <= W) {
        // The last item is followed on its line by what comes after the fill: the space before
        // it stays only when that fits too.
        const bool last = cmd.remaining == 3;
        mode1 = !last || rest_fits(sat_add(before, m2.column)) ? PrintMode::Flat : PrintMode::Break;
      } else if (cmd.first_line && cmd.remaining > 2 &&
                 fits(W, before, items[2], FitMode::FirstLine).fits) {
        mode1 = PrintMode::Flat;
      }
    }
  }
  Command rest = cmd;
  rest.node = items + 2;
  rest.remaining = cmd.remaining > 2 ? cmd.remaining - 2 : 0;
  rest.mode = PrintMode::Break;
  rest.overflowed = cmd.overflowed || (cmd.break_all && mode0 != PrintMode::Flat);
  // Pushed in reverse, as the top is printed first: content, separator, then the rest. With two
  // items left `rest.node` points past the end, and the test keeps it from being pushed.
  if (rest.remaining > 0) stack_.push_back(rest);
  push_item(items[1], mode1);
  push_item(c0, mode0);
}

// Chooses all the breaks of the fill at once, before its first item is printed;
// `handle_optimal_fill_rest` then follows the flags. Outside Break, or with a single item, there
// are no flags and every gap is a space.
void Printer::handle_optimal_fill(Command& cmd, const Ir& node) {
  const auto& fill = formatter::detail::optimal_fill_node(node);
  const std::size_t n = fill.items.size();
  if (n == 0) return;
  cmd.kind = CommandKind::OptimalFillRest;
  cmd.node = fill.items.data();
  cmd.remaining = 0;
  cmd.count = n;
  cmd.breaks = kNoBreaks;
  if (cmd.mode == PrintMode::Break && n >= 2) {
    const std::size_t W = options_.line_width;
    std::vector<std::size_t> widths(n);
    for (std::size_t k = 0; k < n; ++k) {
      const FitResult m = measure_item(fill.items[k]);
      // An item with a forced break has no single width, so it counts as one column wider than the
      // line.
      widths[k] = m.fits ? m.column : sat_add(W, 1);
    }
    OptimalFillProblem problem;
    problem.widths = widths;
    problem.gap_flags = *fill.gap_flags;
    problem.target = fill.target;
    problem.line_width = W;
    problem.first_start = start();
    problem.later_start = cmd.prefixes ? cmd.prefixes->prefix_width : cmd.indent;
    // An offset, not a pointer: a fill nested in an item appends its own flags to the pool, which
    // may move the storage.
    cmd.breaks = breaks_.size();
    breaks_.resize(breaks_.size() + n - 1);
    choose_breaks(problem, std::span<std::uint8_t>(breaks_).subspan(cmd.breaks, n - 1));
  }
  stack_.push_back(cmd);
}

// Prints the gap before item `index` and queues that item. `n` items have `n - 1` flags, so item 3
// reads flag 2 and item 0 has no gap. `cmd.node` stays at the start of the list throughout.
void Printer::handle_optimal_fill_rest(Command& cmd) {
  const std::size_t index = cmd.remaining;
  if (index > 0) {
    const bool breaks = cmd.mode == PrintMode::Break && cmd.breaks != kNoBreaks &&
                        breaks_[cmd.breaks + index - 1] == 1;
    if (breaks) {
      break_line(cmd);
    } else {
      flush();
      write_space();
      column_ = sat_add(column_, 1);
    }
  }
  if (index + 1 < cmd.count) {
    Command next = cmd;
    next.remaining = index + 1;
    stack_.push_back(next);
  }
  Command item = cmd;
  item.kind = CommandKind::Node;
  item.node = cmd.node + index;
  stack_.push_back(item);
}

// Trials.

bool trial_print(Session& session, const PrintOptions& options, const Ir& first, std::size_t column,
                 std::size_t indent, const LinePrefixes* prefixes) {
  const TrialKey key{&first, column, indent, options.line_width, prefixes};
  if (const auto it = session.trials.find(key); it != session.trials.end()) return it->second;
  // As in `pick_all_lines`, a refusal for depth is not memoised, because it says nothing about the
  // place itself.
  if (session.depth >= kMaxNestedTrials) return false;
  ++session.depth;
  Printer trial(session, options, LineCheck{true, true, options.line_width});
  trial.run(first, indent, column, PrintMode::Break, prefixes);
  --session.depth;
  const bool passes = !trial.failed();
  session.trials.emplace(key, passes);
  return passes;
}

std::size_t pick_candidate(Session& session, const PrintOptions& options, const Ir& group,
                           std::size_t column) {
  const std::span<const Ir> candidates = formatter::detail::list_node(group).items;
  if (candidates.empty()) empty_candidates(group.tag());
  const std::size_t last = candidates.size() - 1;
  // The indent in the key is 0 because the choice does not depend on it: the look-ahead gets only
  // a column.
  const TrialKey key{IrAccess::node(group), column, 0, options.line_width, nullptr};
  if (const auto it = session.picks.find(key); it != session.picks.end()) return it->second;
  if (session.depth >= kMaxNestedTrials) return last;
  ++session.depth;
  std::size_t chosen = last;
  for (std::size_t i = 0; i < last; ++i) {
    const Entry entry{&candidates[i], 1, false, PrintMode::Flat};
    // No pending commands are passed, so a candidate is judged by its own content and not by what
    // follows the group.
    if (fits_rest(session, options, column, {&entry, 1}, {}, {})) {
      chosen = i;
      break;
    }
  }
  --session.depth;
  session.picks.emplace(key, chosen);
  return chosen;
}

} // namespace detail

void print_to(std::string& out, const PrintOptions& options, const Ir& root, std::size_t indent,
              std::size_t column, PrintMode mode, std::optional<std::string_view> line_prefix,
              std::optional<std::string_view> blank_prefix) {
  // Commands keep a raw pointer to these prefixes, so they live here until `run` returns. A blank
  // prefix without a line prefix is ignored.
  std::optional<LinePrefixes> prefixes;
  if (line_prefix) {
    prefixes.emplace();
    prefixes->prefix = std::string(*line_prefix);
    prefixes->prefix_width = text_width(*line_prefix);
    if (blank_prefix) prefixes->blank_prefix = std::string(*blank_prefix);
  }
  // The memo keys hold node addresses, which mean something only while this tree is alive, so
  // every call starts with an empty session.
  detail::Session session;
  detail::Printer printer(session, options, out);
  printer.run(root, indent, column, mode, prefixes ? &*prefixes : nullptr);
}

std::string print(const PrintOptions& options, const Ir& root, std::size_t indent,
                  std::size_t column, PrintMode mode, std::optional<std::string_view> line_prefix,
                  std::optional<std::string_view> blank_prefix) {
  std::string out;
  print_to(out, options, root, indent, column, mode, line_prefix, blank_prefix);
  return out;
}

} // namespace quorvel::formatter::printer
