/*
 * Finds the places where lexing a text departs from a fresh start or returns to it, and answers
 * range queries on them. `compute` merges the lexer's own log with the expl3 switches seen in the
 * tokens into one list sorted by start. `index_reaches` must run whenever that list is filled or
 * moved, since `fresh_over` reads the running maximum it builds.
 */
#include "parser/reparse/lexer_modes.hpp"

#include "parser/lexer.hpp"

#include <algorithm>

namespace quorvel::parser::reparse {
namespace {

using syntax::SyntaxKind;

// The grammar's expl3 switches (its pre-scan reads them from the tokens, whatever the lexer did
// with them): 1 on, 0 off, -1 none.
int expl3_switch(std::string_view control_word) {
  if (control_word == "\\ExplSyntaxOn" || control_word == "\\ProvidesExplPackage" ||
      control_word == "\\ProvidesExplClass" || control_word == "\\ProvidesExplFile")
    return 1;
  if (control_word == "\\ExplSyntaxOff") return 0;
  return -1;
}

// Only the flag that `from_lexer` selects counts in an event; the other is filler.
struct Event {
  std::size_t start;
  std::size_t reach;
  bool from_lexer;  // else a grammar switch
  bool lexer_fresh; // lexer modes after a lexer event
  bool expl3_on;    // grammar syntax after a switch
};

} // namespace

LexerModes LexerModes::compute(std::string_view text,
                               const declarations::ParseDeclarations& declarations, bool at_letter,
                               bool dtx) {
  std::vector<lexer::ModeChange> log;
  lexer::LexerState state = lexer::init_state(
      text, declarations, ParseFlags{.at_letter = at_letter, .dtx = dtx}, ExplProvision::FromText);
  state.mode_log = &log;
  // Copied before the run, because fresh means equal to the starting state, not to an empty one.
  const std::vector<char32_t> initial_short_verbs = state.short_verb_chars;
  LexerModes modes;
  modes.provides_expl_ = state.provides_expl;
  lexer::run_in_place(state);

  std::vector<Event> events;
  for (const lexer::ModeChange& c : log) {
    const bool fresh = c.at_letter == at_letter && !c.expl3 && !c.in_code &&
                       c.short_verb_chars == initial_short_verbs;
    events.push_back(Event{c.start, c.reach, true, fresh, false});
  }
  std::size_t offset = 0;
  for (const Token& t : state.tokens) {
    const std::string_view s = t.text();
    // 13 is the length of `\ExplSyntaxOn`, the shortest switch, so shorter words skip the
    // comparisons.
    if (t.kind == SyntaxKind::CONTROL_WORD && s.size() >= 13) {
      if (const int on = expl3_switch(s); on >= 0)
        events.push_back(Event{offset, offset + s.size(), false, false, on == 1});
    }
    offset += s.size();
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.start < b.start; });
  bool lexer_fresh = true;
  bool expl3_on = false;
  // Each event updates its own source's flag and keeps the other's, so `\ExplSyntaxOff` does not
  // give fresh modes while the lexer's still differ.
  for (const Event& e : events) {
    if (e.from_lexer) {
      lexer_fresh = e.lexer_fresh;
    } else {
      expl3_on = e.expl3_on;
    }
    modes.changes_.push_back(Change{e.start, e.reach, lexer_fresh && !expl3_on});
  }
  modes.index_reaches();
  return modes;
}

void LexerModes::index_reaches() {
  max_reach_.resize(changes_.size());
  std::size_t reach = 0;
  // Reaches need not rise with the starts: 30, 12, 50 are indexed as 30, 30, 50.
  for (std::size_t i = 0; i < changes_.size(); ++i) {
    reach = std::max(reach, changes_[i].reach);
    max_reach_[i] = reach;
  }
}

bool LexerModes::fresh_over(std::size_t from, std::size_t to) const {
  // The changes that start at or before `to`; none of them may read as far as `from`, and the
  // last of them must leave the modes fresh.
  const auto it = std::upper_bound(changes_.begin(), changes_.end(), to,
                                   [](std::size_t pos, const Change& c) { return pos < c.start; });
  const auto before = static_cast<std::size_t>(it - changes_.begin());
  if (before == 0) return true;
  // With changes {40, 53, not fresh} and {90, 104, fresh}, the range 60 to 80 fails on the flag,
  // 100 to 120 on the reach, and 105 to 120 passes.
  return max_reach_[before - 1] < from && changes_[before - 1].fresh_after;
}

LexerModes LexerModes::after_edit(const Edit& edit) const {
  LexerModes out = *this;
  for (Change& c : out.changes_) {
    // Removing 5 bytes at 60 moves a change at 90 to 85; changes before the edit keep their place.
    if (c.start < edit.end) continue;
    c.start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(c.start) + edit.delta());
    c.reach = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(c.reach) + edit.delta());
  }
  out.index_reaches();
  return out;
}

} // namespace quorvel::parser::reparse
