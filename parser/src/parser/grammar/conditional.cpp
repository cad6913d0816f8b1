/*
 * Pairs a conditional opener with its `\fi` by scanning ahead, then builds the CONDITIONAL node
 * that holds the branches and the closing word. The scan leaves the cursor alone and stores an
 * answer for each opener it stacks, so nested conditionals need no second scan while the memo
 * holds. The building step reads items up to the given `\fi` and starts a new branch at an `\else`
 * or `\or`.
 */
#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"

#include <algorithm>
#include <vector>

// TeX conditionals: an opener that the pre-scan found, its branches and its `\fi`.
namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

struct OpenConditional {
  TokenIndex opener;
  std::int64_t environments; // environment depth at the opener
};

void single_word_command(Parser& p) {
  p.start_node(SyntaxKind::COMMAND);
  p.bump();
  p.finish_node();
}

// A block of comment lines above a command of the branch: a DOC_COMMENT inside that command.
bool documented_branch_item(Parser& p) {
  const auto lead = trivia::leading_comment_run(p, p.pos);
  if (!lead || branch_word(p, lead->control_word) != BranchWord::None) return false;
  bump_to(p, lead->first_comment);
  // The placeholder keeps a slot in front of the DOC_COMMENT, since the item's kind is known only
  // after it is parsed. The item's start then moves into that slot, and the old start becomes a
  // placeholder so that starts and finishes stay balanced.
  const std::size_t holder = open_placeholder(p);
  p.start_node(SyntaxKind::DOC_COMMENT);
  bump_to(p, lead->control_word);
  p.finish_node();
  const std::size_t item_start = p.events.size();
  content_item(p);
  if (item_start < p.events.size() && p.events[item_start].tag == Event::Tag::StartNode &&
      !p.events[item_start].is_placeholder()) {
    wrap_from(p, holder, p.events[item_start].kind);
    turn_into_placeholder(p.events[item_start]);
  }
  return true;
}

} // namespace

BranchWord branch_word(const Parser& p, TokenIndex index) {
  if (index >= p.token_count() || p.kind_at(index) != SyntaxKind::CONTROL_WORD) {
    return BranchWord::None;
  }
  const auto& switches = p.pre.expl_switches;
  // Finds the last switch before the word, which needs the switches sorted by index: with on at 10
  // and off at 20, a `\fi` at 15 is no branch word and one at 25 is.
  auto after = std::partition_point(switches.begin(), switches.end(),
                                    [index](const ExplSwitch& s) { return s.index < index; });
  if (after != switches.begin() && std::prev(after)->on) return BranchWord::None;
  const std::string_view word = p.text_at(index);
  if (word == "\\else") return BranchWord::Else;
  if (word == "\\or") return BranchWord::Or;
  if (word == "\\fi") return BranchWord::Fi;
  return BranchWord::None;
}

std::optional<TokenIndex> match_fi(Parser& p) {
  const TokenIndex first = p.pos;
  if (!p.pre.last_fi) return std::nullopt;
  // The scan reads whether a group is open and expl3 syntax, not the math mode.
  MemoKey key = p.memo_key();
  key.mode_top.reset();
  // There is one memo for each mix of the two flags, so a change of either flag turns to another
  // memo instead of overwriting this one.
  auto& memo = p.fi_memos[(key.braces_empty ? 1 : 0) + (key.expl3_active ? 2 : 0)];
  memo.validate(key);
  if (const auto* known = memo.find(first)) return *known;

  std::vector<OpenConditional> open{{first, 0}};
  std::int64_t environments = 0;
  std::uint32_t braces = 0;
  auto answer = [&memo](TokenIndex opener, std::optional<TokenIndex> fi) {
    memo.answers.insert_or_assign(opener, fi);
  };
  const TokenIndex end = lookahead_end(p, *p.pre.last_fi);
  // Most texts ignore no brace; then a brace token needs no look-up.
  const bool braces_ignored = !p.ignored_braces.empty();
  for (TokenIndex i = first + 1; i < end && !open.empty(); ++i) {
    const SyntaxKind kind = p.kind_at(i);
    if (syntax::is_trivia(kind)) continue;
    if (kind == SyntaxKind::L_BRACE && !(braces_ignored && is_ignored_brace(p, i))) {
      ++braces;
      continue;
    }
    if (kind == SyntaxKind::R_BRACE && !(braces_ignored && is_ignored_brace(p, i))) {
      if (braces > 0) {
        --braces;
      } else if (!p.brace_stack.empty()) {
        // This `}` closes a group opened before the conditional, so no `\fi` beyond it can match.
        // With no group open it is a stray brace and is skipped.
        break;
      }
      continue;
    }
    if (braces > 0) continue;
    // Only control symbols and control words matter below: read each token's text once and
    // ask the position questions only of the few words that need them.
    if (kind == SyntaxKind::CONTROL_SYMBOL) {
      const std::string_view symbol = p.text_at(i);
      if (symbol == "\\[" || symbol == "\\(") break;
      continue;
    }
    if (kind != SyntaxKind::CONTROL_WORD) continue;
    if (is_conditional_opener(p, i)) {
      open.push_back({i, environments});
      continue;
    }
    const std::string_view word = p.text_at(i);
    if (word == "\\fi" && branch_word(p, i) == BranchWord::Fi) {
      const OpenConditional innermost = open.back();
      open.pop_back();
      // The `\fi` is used up even when the environment depth differs: in `\iftrue\begin{x}\fi` the
      // opener has depth 0 and the `\fi` depth 1, so the opener gets no match.
      answer(innermost.opener,
             innermost.environments == environments ? std::optional<TokenIndex>(i) : std::nullopt);
      continue;
    }
    if ((word != "\\begin" && word != "\\end") || is_expl3_position(p, i)) continue;
    if (word == "\\begin" && has_name_group(p, i)) {
      if (is_macrocode_name(braced_name(p.tokens, i).value_or(std::string()))) break;
      ++environments;
    } else if (word == "\\end" && has_name_group(p, i)) {
      // This `\end` leaves the environment that holds these openers, so they can no longer match.
      // Removing them before the depth drops means that no open entry is deeper than the current
      // environment depth.
      while (!open.empty() && open.back().environments == environments) {
        answer(open.back().opener, std::nullopt);
        open.pop_back();
      }
      --environments;
    }
  }
  for (const OpenConditional& still_open : open)
    answer(still_open.opener, std::nullopt);
  return *memo.find(first);
}

void conditional(Parser& p, TokenIndex fi) {
  if (!enter_nesting(p)) {
    command(p);
    return;
  }
  NestingScope scope(p);
  p.start_node(SyntaxKind::CONDITIONAL);
  p.start_node(SyntaxKind::CONDITIONAL_BRANCH);
  command(p);
  while (p.pos < fi && !p.at_eof() && !(p.region_limit && p.pos >= *p.region_limit)) {
    const BranchWord word = branch_word(p, p.pos);
    if (word == BranchWord::Fi) break;
    if (word == BranchWord::Else || word == BranchWord::Or) {
      p.finish_node();
      p.start_node(SyntaxKind::CONDITIONAL_BRANCH);
      single_word_command(p);
      continue;
    }
    if (syntax::is_trivia(p.kind_at(p.pos)) && documented_branch_item(p)) continue;
    content_item(p);
  }
  p.finish_node(); // the last branch
  // The loop may also have stopped at the region limit, in which case the node closes without a
  // `\fi`.
  if (branch_word(p, p.pos) == BranchWord::Fi) single_word_command(p);
  p.finish_node();
}

} // namespace quorvel::parser::grammar
