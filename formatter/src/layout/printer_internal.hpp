#pragma once

// The printer's machinery, shared by its translation units. Not part of the public interface.

#include "layout/ir_node.hpp"
#include "layout/printer.hpp"
#include "layout/width.hpp"

#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvel::formatter::printer::detail {

using formatter::detail::FlatMeasure;

enum class CommandKind : std::uint8_t { Node, ConcatRest, FillRest, OptimalFillRest };

inline constexpr std::size_t kNoBreaks = SIZE_MAX;

// One entry of the printer's stack.
struct Command {
  CommandKind kind = CommandKind::Node;
  PrintMode mode = PrintMode::Break;
  bool break_all = false;  // FillRest of Ir::FillThenBreakAll
  bool first_line = false; // FillRest of Ir::FillFirstLine
  bool overflowed = false; // FillRest: a content item was not flat under break_all
  std::size_t indent = 0;
  const LinePrefixes* prefixes = nullptr; // line prefix and blank-line prefix, or none
  // Node: the node. ConcatRest, FillRest: the first remaining item. OptimalFillRest: the item
  // list.
  const Ir* node = nullptr;
  // ConcatRest, FillRest: items left. OptimalFillRest: the next item's index.
  std::size_t remaining = 0;
  std::size_t count = 0;          // OptimalFillRest: the number of items
  std::size_t breaks = kNoBreaks; // OptimalFillRest: offset of its break flags in the pool
};

// One entry of the look-ahead: `count` consecutive nodes from `items`.
struct Entry {
  const Ir* items;
  std::size_t count;
  bool forced_flat;
  PrintMode mode;
  bool spaced = false;   // a space goes before each of the nodes (items of an optimal fill)
  bool line_end = false; // no nodes: a line break that an optimal fill chose
};

struct TrialKey {
  const void* node;
  std::size_t column;
  std::size_t indent;
  std::size_t width;
  const void* prefixes;
  friend bool operator==(const TrialKey&, const TrialKey&) = default;
};

struct TrialKeyHash {
  std::size_t operator()(const TrialKey& k) const noexcept {
    std::size_t h = std::hash<const void*>{}(k.node);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(k.column);
    mix(k.indent);
    mix(k.width);
    mix(std::hash<const void*>{}(k.prefixes));
    return h;
  }
};

// State shared by one call of `print` and the scratch layouts it makes: the memos of trial
// decisions (so that nested alternatives are decided once per place, not once per path) and
// the nesting depth of the trials.
struct Session {
  unsigned depth = 0;
  std::unordered_map<TrialKey, bool, TrialKeyHash> trials;           // Ir::IfFits
  std::unordered_map<TrialKey, std::size_t, TrialKeyHash> picks;     // Ir::ConditionalGroup rule
  std::unordered_map<TrialKey, std::size_t, TrialKeyHash> all_lines; // ConditionalGroupAllLines
  // One per look-ahead level, made when first needed (a print without look-ahead allocates
  // none); boxed, so that a deeper level never moves the stack of the one that runs it.
  std::vector<std::unique_ptr<std::vector<Entry>>> entry_stacks;
  unsigned lookahead_depth = 0;
};

// `fits` in mode Measure from column 0: the width of an item up to its first forced break,
// read from the cached measure (the fills ask it for every item).
inline FitResult measure_item(const Ir& item) {
  const FlatMeasure m = formatter::detail::measure_of(item);
  return FitResult{!m.hard, m.hard_width};
}

// The walk of the fits check over a subtree (the reference for the cached measures; used for
// FirstLineLenient).
FitResult fits_walk(std::size_t width, std::size_t column, const Ir& node, FitMode mode);

// Whether the look-ahead entries, followed by the pending commands (the last one is printed
// next), fit from `column` up to their next line break. `breaks` is the pool of break flags that
// the pending optimal fills index.
bool fits_rest(Session& session, const PrintOptions& options, std::size_t column,
               std::span<const Entry> entries, std::span<const Command> pending,
               std::span<const std::uint8_t> breaks);

// `first` printed in mode Break into a scratch layout: whether every line after the first
// fits. Memoised per place; beyond the nesting bound it fails without a trial.
bool trial_print(Session& session, const PrintOptions& options, const Ir& first, std::size_t column,
                 std::size_t indent, const LinePrefixes* prefixes);

// The candidate of an Ir::ConditionalGroup that the printer takes from `column`: the first
// (but the last) whose content fits up to its first line break, else the last.
std::size_t pick_candidate(Session& session, const PrintOptions& options, const Ir& group,
                           std::size_t column);

[[noreturn]] void empty_candidates(Ir::Tag tag);

// Runs the main loop of the printer. Scratch layouts run it without output and with a check
// of their line widths.
struct LineCheck {
  bool active = false;
  bool skip_first = false; // the first line is not checked
  std::size_t limit = 0;
};

class Printer {
public:
  // A printer that writes nothing (scratch layouts).
  Printer(Session& session, const PrintOptions& options, LineCheck check)
      : session_(session), options_(options), out_(nullptr), check_(check) {}
  // A printer that appends its output to `out` (which it never reads before its own start).
  Printer(Session& session, const PrintOptions& options, std::string& out)
      : session_(session), options_(options), out_(&out), held_at_(out.size()) {}

  void run(const Ir& root, std::size_t indent, std::size_t column, PrintMode mode,
           const LinePrefixes* prefixes);
  bool failed() const { return failed_; }

private:
  // The handlers take the command just taken off the stack (a local of `run`, never an entry
  // of the stack) and may change it. A node with a single child to print next goes on to it
  // in `handle_node` itself instead of through the stack, and a concatenation leaves one
  // entry for the items after its first: the stack below is the same as if each had been
  // pushed, which is what the look-ahead reads.
  void handle_node(Command& cmd);
  // Prints `node` if it is one of the common leaves (a text without a line feed, a line,
  // nothing) in the way `handle_node` would, and says whether it did. It leaves the stack and
  // `cmd` alone.
  [[gnu::always_inline]] bool print_leaf(const Ir& node, const Command& cmd) {
    switch (node.tag()) {
    case Ir::Text: {
      const formatter::detail::TextInfo text = formatter::detail::text_of(node);
      if (text.text.empty()) return true;
      flush();
      write(text.text, false);
      column_ = sat_add(column_, text.width);
      return true;
    }
    case Ir::Verbatim:
    case Ir::ZeroWidthVerbatim: {
      const formatter::detail::TextInfo text = formatter::detail::text_of(node);
      if (text.has_line_feed) return false;
      flush();
      write(text.text, true);
      column_ = sat_add(column_, text.width);
      return true;
    }
    case Ir::Line:
      if (cmd.mode == PrintMode::Break) {
        break_line(cmd);
      } else {
        flush();
        write_space();
        column_ = sat_add(column_, 1);
      }
      return true;
    case Ir::SoftLine:
    case Ir::ZeroWidthLine:
      if (cmd.mode == PrintMode::Break) break_line(cmd);
      return true;
    case Ir::HardLine:
      break_line(cmd);
      return true;
    case Ir::Empty:
      return true;
    default:
      return false;
    }
  }
  // The two set the child to print next and its mode in `cmd`.
  void handle_group(Command& cmd, const formatter::detail::GroupNode& group);
  void handle_conditional(Command& cmd, const Ir& node);
  void handle_fill_rest(Command& cmd);
  void handle_optimal_fill(Command& cmd, const Ir& node);
  void handle_optimal_fill_rest(Command& cmd);
  // Text with a line end.
  void handle_verbatim(const formatter::detail::TextInfo& text);

  std::size_t start() const { return sat_add(column_, pending_); }
  bool rest_fits(std::size_t column) const;
  std::optional<std::size_t> pick_all_lines(const Ir& node, std::size_t indent, std::size_t start);

  // Output with held-back trailing blanks.
  void write(std::string_view text, bool verbatim) {
    if (!out_ || text.empty()) return;
    // The common case: text that ends in no blank commits everything before it.
    if (!is_layout_blank(text.back())) {
      out_->append(text);
      held_at_ = out_->size();
      held_verbatim_ = false;
      return;
    }
    write_blank_ended(text, verbatim);
  }
  void write_blank_ended(std::string_view text, bool verbatim);
  // The space of a flat line: held back like any trailing blank.
  void write_space() {
    if (out_) out_->push_back(' ');
  }
  // Writes the pending indentation (held back until text follows).
  void flush() {
    if (pending_ != 0) flush_pending();
  }
  void flush_pending();
  static bool is_layout_blank(char c) { return c == ' ' || c == '\t'; }
  void break_line(const Command& cmd);
  void line_feed(bool verbatim, std::size_t line_width);
  // The lone carriage return of a copied text: a line end, written as it is.
  void carriage_return(std::size_t line_width);
  void check_line(std::size_t width);

  Session& session_;
  PrintOptions options_;
  // The output, none for a scratch layout. Its end from `held_at_` on holds the blanks that are
  // held back: they are dropped again when the line breaks.
  std::string* out_;
  std::size_t held_at_ = 0;
  bool held_verbatim_ = false;
  LineCheck check_;
  bool failed_ = false;
  std::size_t lines_ = 0;

  std::size_t column_ = 0;
  std::size_t pending_ = 0;
  std::vector<Command> stack_;
  std::vector<std::uint8_t> breaks_;
};

} // namespace quorvel::formatter::printer::detail
