// The look-ahead of the printer: whether what follows a decision fits up to its next line
// break. It reads the printer's pending commands in place, one at a time, and stops at its
// first decision, so a look-ahead costs what it reads, never the depth of the stack.

#include "base/internal_error.hpp"
#include "layout/printer_internal.hpp"

namespace quorvel::formatter::printer::detail {

namespace {

// A scratch stack for one level of look-ahead, reused across the calls of one print.
class EntryStack {
public:
  explicit EntryStack(Session& session) : session_(session) {
    if (session.entry_stacks.size() <= session.lookahead_depth)
      session.entry_stacks.push_back(std::make_unique<std::vector<Entry>>());
    entries_ = session.entry_stacks[session.lookahead_depth++].get();
    entries_->clear();
  }
  ~EntryStack() {
    entries_->clear();
    --session_.lookahead_depth;
  }
  EntryStack(const EntryStack&) = delete;
  EntryStack& operator=(const EntryStack&) = delete;

  std::vector<Entry>& operator*() { return *entries_; }
  std::vector<Entry>* operator->() { return entries_; }

private:
  Session& session_;
  std::vector<Entry>* entries_;
};

} // namespace

bool fits_rest(Session& session, const PrintOptions& options, std::size_t column,
               std::span<const Entry> initial, std::span<const Command> pending,
               std::span<const std::uint8_t> breaks) {
  const std::size_t W = options.line_width;
  EntryStack stack(session);
  std::vector<Entry>& entries = *stack;
  entries.assign(initial.begin(), initial.end());
  std::size_t next_pending = pending.size();

  const auto push = [&entries](const Ir* items, std::size_t count, bool forced_flat,
                               PrintMode mode) {
    if (count > 0) entries.push_back(Entry{items, count, forced_flat, mode});
  };

  while (true) {
    if (entries.empty()) {
      if (next_pending == 0) return column <= W;
      const Command& cmd = pending[--next_pending];
      const bool flat = cmd.mode == PrintMode::Flat;
      switch (cmd.kind) {
      case CommandKind::Node:
        push(cmd.node, 1, flat, cmd.mode);
        break;
      case CommandKind::ConcatRest:
      case CommandKind::FillRest:
        push(cmd.node, cmd.remaining, flat, cmd.mode);
        break;
      case CommandKind::OptimalFillRest: {
        // The items that the fill puts on this line from the next one on, a space before each
        // but the fill's first; a break that the fill chose ends the look-ahead there. (Reading
        // the next item whatever its separator broke a group of the last item on a line open
        // for an item that goes on the next line.)
        const auto breaks_before = [&](std::size_t k) {
          return cmd.mode == PrintMode::Break && cmd.breaks != kNoBreaks &&
                 breaks[cmd.breaks + k - 1] == 1;
        };
        const std::size_t first = cmd.remaining;
        if (first > 0 && breaks_before(first)) return column <= W;
        std::size_t end = first + 1;
        while (end < cmd.count && !breaks_before(end))
          ++end;
        if (end < cmd.count) entries.push_back(Entry{nullptr, 1, false, cmd.mode, false, true});
        if (end > first + 1) {
          entries.push_back(Entry{cmd.node + first + 1, end - first - 1, flat, cmd.mode, true});
        }
        entries.push_back(Entry{cmd.node + first, 1, flat, cmd.mode, first > 0});
        break;
      }
      }
      continue;
    }

    Entry& top = entries.back();
    if (top.line_end) return column <= W;
    const Ir& ir = *top.items;
    const bool forced_flat = top.forced_flat;
    const PrintMode mode = top.mode;
    const bool spaced = top.spaced;
    if (--top.count == 0) {
      entries.pop_back();
    } else {
      ++top.items;
    }
    if (spaced) {
      column = sat_add(column, 1);
      if (column > W) return false;
    }

    // Content that is printed flat without any decision adds its flat width at once.
    if (forced_flat && mode == PrintMode::Flat) {
      const formatter::detail::FlatMeasure m = formatter::detail::measure_of(ir);
      if (!m.stop) {
        column = sat_add(column, m.stop_width);
        if (m.stop_touch && column > W) return false;
        continue;
      }
    }

    switch (ir.tag()) {
    case Ir::Text:
    case Ir::RawText:
      column = sat_add(column, ir.str_width());
      if (column > W) return false;
      break;
    case Ir::Line:
    case Ir::SoftLine:
      if (mode == PrintMode::Break) return true;
      column = sat_add(column, 1);
      if (column > W) return false;
      break;
    case Ir::ZeroWidthLine:
      if (mode == PrintMode::Break) return true;
      break;
    case Ir::HardLine:
    case Ir::BlankLine:
      return true;
    case Ir::Verbatim: {
      const formatter::detail::TextInfo text = formatter::detail::text_of(ir);
      if (text.has_line_feed) return sat_add(column, text.first_line_width) <= W;
      column = sat_add(column, text.width);
      if (column > W) return false;
      break;
    }
    case Ir::ZeroWidthVerbatim:
    case Ir::Empty:
      break;
    case Ir::Concat:
    case Ir::Fill:
    case Ir::FillThenBreakAll:
    case Ir::FillFirstLine: {
      const std::span<const Ir> items = ir.items();
      push(items.data(), items.size(), forced_flat, mode);
      break;
    }
    case Ir::Indent:
    case Ir::IndentBy:
    case Ir::Align:
    case Ir::LinePrefixed:
      push(&ir.child(), 1, forced_flat, mode);
      break;
    case Ir::IfBreak:
      push(mode == PrintMode::Break ? &ir.broken() : &ir.flat(), 1, forced_flat, mode);
      break;
    case Ir::IfFits: {
      const Ir* chosen = &ir.first();
      if (mode == PrintMode::Break &&
          !trial_print(session, options, ir.first(), column, column, nullptr))
        chosen = &ir.second();
      push(chosen, 1, forced_flat, mode);
      break;
    }
    case Ir::Group: {
      const auto& group = formatter::detail::group_node(ir);
      if (group.should_break) {
        push(&group.child, 1, false, PrintMode::Break);
      } else if (forced_flat && mode == PrintMode::Flat) {
        push(&group.child, 1, true, PrintMode::Flat);
      } else {
        const FitMode fit = group.custom_fit ? group.fit_mode : FitMode::AllFlat;
        if (!fits(W, column, group.child, fit).fits) {
          push(&group.child, 1, false, PrintMode::Break);
        } else if (group.custom_fit) {
          push(&group.child, 1, false, PrintMode::FlatShallow);
        } else {
          push(&group.child, 1, true, PrintMode::Flat);
        }
      }
      break;
    }
    case Ir::ConditionalGroup:
    case Ir::ConditionalGroupAllLines: {
      const std::span<const Ir> candidates = ir.items();
      // Both kinds are decided by the rule of Ir::ConditionalGroup here.
      if (candidates.empty()) empty_candidates(Ir::ConditionalGroup);
      if (forced_flat && mode == PrintMode::Flat) {
        push(&candidates.front(), 1, true, PrintMode::Flat);
      } else {
        push(&candidates[pick_candidate(session, options, ir, column)], 1, false, PrintMode::Break);
      }
      break;
    }
    case Ir::OptimalFill: {
      const std::span<const Ir> items = ir.items();
      if (mode == PrintMode::Break) {
        if (items.empty()) return true;
        // The first item alone, from here, decides the whole check.
        entries.clear();
        next_pending = 0;
        push(&items.front(), 1, false, PrintMode::Flat);
        break;
      }
      if (items.empty()) break;
      column = sat_add(column, items.size() - 1);
      if (column > W) return false;
      for (const Ir& item : items) {
        const FitResult m = fits(W, 0, item, FitMode::Measure);
        if (!m.fits) return false;
        column = sat_add(column, m.column);
        if (column > W) return false;
      }
      break;
    }
    }
  }
}

} // namespace quorvel::formatter::printer::detail
