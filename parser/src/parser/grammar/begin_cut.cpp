#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"

#include <string>
#include <utility>
#include <vector>

// Whether a `\begin` inside a group is cut by the end of that group before an `\end` closes it.
namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

struct OpenBegin {
  TokenIndex index;
  std::string name;
};

// One scan answers for the `\begin` asked about and for every `\begin` met on the way, at any
// brace depth: each group level keeps its own stack of open `\begin`s, and what the rules say
// about a group's level holds for the `\begin`s of that level alone. So a `\begin` in a nested
// group gets the answer that a scan started at it would give, and nested groups cost one scan.
class CutScan {
public:
  explicit CutScan(Parser& p) : p_(p), memo_(p.begin_cut_memo) {}

  void run(TokenIndex first) {
    levels_.emplace_back();
    levels_.back().push_back({first, braced_name(p_.tokens, first).value_or(std::string())});
    const TokenIndex end = lookahead_end(p_, *p_.pre.last_r_brace);
    for (TokenIndex i = first + 1; i < end; ++i) {
      if (!step(i)) break;
    }
    for (auto& level : levels_)
      answer_all(level, false);
  }

private:
  // False when the scan of the first level is over.
  bool step(TokenIndex i) {
    switch (p_.kind_at(i)) {
    case SyntaxKind::L_BRACE:
      if (!is_ignored_brace(p_, i)) levels_.emplace_back();
      return true;
    case SyntaxKind::R_BRACE:
      if (is_ignored_brace(p_, i)) return true;
      // The group of this level ends: its open `\begin`s are cut. (The group that holds the
      // first `\begin` is one of the parser's open groups.)
      answer_all(levels_.back(), true);
      levels_.pop_back();
      return !levels_.empty();
    case SyntaxKind::CONTROL_WORD:
      return control_word(i);
    default:
      return true;
    }
  }

  bool control_word(TokenIndex i) {
    const std::string_view word = p_.text_at(i);
    if ((word != "\\begin" && word != "\\end") || !has_name_group(p_, i)) return true;
    std::vector<OpenBegin>& level = levels_.back();
    std::string name = braced_name(p_.tokens, i).value_or(std::string());
    if (word == "\\begin") {
      if (is_macrocode_name(name)) {
        answer_all(level, false);
        if (levels_.size() == 1) return false;
        // In a nested level it then stays open like any other `\begin`, so that it is answered
        // too (nothing below it on its level changes its answer). A scan of its own would run on
        // to the end of its group, or of the text when the group is never closed, once for each.
      }
      if (!is_expl3_position(p_, i)) level.push_back({i, std::move(name)});
      return true;
    }
    // `\end` closes the innermost `\begin` of its name; those above it stay unclosed.
    while (!level.empty()) {
      OpenBegin top = std::move(level.back());
      level.pop_back();
      memo_.answers.insert_or_assign(top.index, false);
      if (top.name == name) break;
    }
    return !level.empty() || levels_.size() > 1;
  }

  void answer_all(std::vector<OpenBegin>& level, bool cut) {
    for (const OpenBegin& open : level)
      memo_.answers.insert_or_assign(open.index, cut);
    level.clear();
  }

  Parser& p_;
  LookaheadMemo<bool>& memo_;
  std::vector<std::vector<OpenBegin>> levels_;
};

} // namespace

bool begin_cut_by_group(Parser& p, TokenIndex index) {
  // Only the end of an open group cuts a `\begin`.
  if (p.brace_stack.empty()) return false;
  if (inside_margin_line(p, index) && !inside_margin_line(p, p.brace_stack.back())) return false;
  if (!p.pre.last_r_brace) return false;
  // The answer depends on the region and on expl3 syntax, not on which groups are open.
  p.begin_cut_memo.validate(region_memo_key(p));
  if (const bool* known = p.begin_cut_memo.find(index)) return *known;
  CutScan(p).run(index);
  return *p.begin_cut_memo.find(index);
}

} // namespace quorvel::parser::grammar
