/*
 * Moves an Expl3Cursor over the parser's tokens one argument at a time, appending to its
 * `elements` what an argument took. The three `match_` functions get their next token from
 * next_significant, which skips spaces, line breaks and comments or decides that matching ends;
 * they then test the token's kind. A matcher starts where the one before it left `position`, so
 * the order of calls is the order of the arguments. Nothing is rolled back on Stop or Fail:
 * skipped trivia and elements already appended stay in the cursor. Brace groups are jumped over
 * whole through matching_brace, which keeps its pairs in a memo in the Parser.
 */
#include "parser/grammar/expl3.hpp"

#include "base/huge_pages.hpp"
#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace quorvel::parser::grammar::expl3 {
namespace {

using syntax::SyntaxKind;

// The empty token tells the caller to read `decision` instead.
Significant decided(MatchOutcome decision) {
  return {std::nullopt, false, decision};
}

bool is_ignored(const Parser& p, TokenIndex index) {
  return p.ignored_braces.count(index) != 0;
}

// A blank line met outside any group: the call ends there (Stop) unless the blank line really
// separates it from what follows, in which case it is no call at all (Fail).
MatchOutcome blank_line_decision(const Parser& p, TokenIndex from) {
  // `from` is where next_significant began, so the line breaks it already passed are counted again
  // here. TILDE is not skipped, unlike there: for NEWLINE TILDE NEWLINE this scan halts at the
  // TILDE with one newline counted, `blank` stays false, and the answer can be Stop.
  const auto count = static_cast<TokenIndex>(p.token_count());
  std::uint32_t newlines = 0;
  bool blank = false;
  TokenIndex i = from;
  for (; i < count; ++i) {
    const SyntaxKind kind = p.kind_at(i);
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::DOC_MARGIN ||
        kind == SyntaxKind::GUARD) {
      continue;
    }
    if (kind == SyntaxKind::COMMENT) {
      // The NEWLINE that ends the comment's line then counts as a first one, so a comment line
      // between two lines of code is no blank line.
      newlines = 0;
      continue;
    }
    if (kind == SyntaxKind::NEWLINE) {
      if (newlines >= 1) blank = true;
      ++newlines;
      continue;
    }
    break;
  }
  if (i >= count || blank) return MatchOutcome::Fail;
  // Both limits are exclusive: a token at the limit already lies outside the region or body, so
  // nothing that could follow the call is left inside it.
  if ((p.region_limit && i >= *p.region_limit) || (p.body_limit && i >= *p.body_limit)) {
    return MatchOutcome::Fail;
  }
  if (grammar::is_end_at(p, i)) return MatchOutcome::Fail;
  return MatchOutcome::Stop;
}

// Compares the byte length of the first character with that of the whole text: a two-byte `é`
// passes (2 == 2), `ab` does not (1 != 2).
bool is_one_character(std::string_view text) {
  return !text.empty() && unicode::decode_at(text, 0).length == text.size();
}

bool is_parameter_digit(std::string_view text) {
  return text.size() == 1 && text[0] >= '1' && text[0] <= '9';
}

// Steps 4 to 7 of a braced argument, for the `{` at `open`.
MatchOutcome take_brace_group(Expl3Cursor& cursor, TokenIndex open) {
  Parser& p = cursor.parser;
  const auto close = matching_brace(p, open);
  if (!close) return MatchOutcome::Fail;
  const auto& switches = p.pre.expl_switches;
  // Relies on the switches being sorted by index. With switches at 3, 10 and 20 and `{` at 10, the
  // first one after it is 20: a `}` at 15 is accepted, a `}` at 25 fails because expl3 syntax
  // would change inside the group.
  auto next_switch = std::partition_point(switches.begin(), switches.end(),
                                          [open](const ExplSwitch& s) { return s.index <= open; });
  if (next_switch != switches.end() && next_switch->index < *close) return MatchOutcome::Fail;
  // The limit is exclusive, so the `}` may be the last token before it. Up to here the cursor is
  // untouched and still stands at the `{`.
  if (*close >= cursor.limit) return MatchOutcome::Fail;
  cursor.elements.push_back({Expl3Element::Kind::BraceGroup, open, *close + 1});
  cursor.position = *close + 1;
  return MatchOutcome::Taken;
}

// Steps 1 and 2 shared by the single-token and parameter-text matchers: the next token, or the
// decision that ends the call. A full-line comment ends the call unless a real group follows.
Significant next_argument_token(Expl3Cursor& cursor) {
  Significant next = next_significant(cursor);
  if (!next.token) return next;
  if (next.full_line_comment) {
    const TokenIndex i = *next.token;
    const bool real_group =
        cursor.parser.kind_at(i) == SyntaxKind::L_BRACE && !is_ignored(cursor.parser, i);
    if (!real_group) return decided(MatchOutcome::Stop);
  }
  return next;
}

// A parameter such as `#1` or `##2`, starting at the `#` already taken.
MatchOutcome take_parameter(Expl3Cursor& cursor) {
  Parser& p = cursor.parser;
  // Takes further `#` until a digit ends the parameter. `##2` without gaps becomes one Run of
  // three tokens, while `# 1` becomes two Runs, as the space between them is skipped and not
  // recorded.
  for (;;) {
    Significant next = next_significant(cursor);
    if (!next.token) return next.decision;
    if (next.full_line_comment) return MatchOutcome::Stop;
    const TokenIndex i = *next.token;
    if (p.kind_at(i) == SyntaxKind::HASH) {
      cursor.push_run(i);
      continue;
    }
    if (p.kind_at(i) == SyntaxKind::WORD && is_parameter_digit(p.text_at(i))) {
      cursor.push_run(i);
      return MatchOutcome::Taken;
    }
    return MatchOutcome::Fail;
  }
}

// A control word keeps an element of its own; push_run tests the kind and so never extends it.
void take_single(Expl3Cursor& cursor, TokenIndex index) {
  cursor.elements.push_back({Expl3Element::Kind::Single, index, index + 1});
  cursor.position = index + 1;
}

} // namespace

void Expl3Cursor::push_run(TokenIndex index) {
  // Only a token directly after the last Run joins it: with a Run over [4, 5), index 5 makes it
  // [4, 6), but index 7 would start a new Run [7, 8).
  if (!elements.empty() && elements.back().kind == Expl3Element::Kind::Run &&
      elements.back().end == index) {
    elements.back().end = index + 1;
  } else {
    elements.push_back({Expl3Element::Kind::Run, index, index + 1});
  }
  position = index + 1;
}

Significant next_significant(Expl3Cursor& cursor) {
  const Parser& p = cursor.parser;
  const TokenIndex start = cursor.position;
  const TokenIndex limit = std::min(cursor.limit, static_cast<TokenIndex>(p.token_count()));
  bool line_break = false;
  bool full_line_comment = false;
  while (cursor.position < limit) {
    const TokenIndex i = cursor.position;
    switch (p.kind_at(i)) {
    // `line_break` is left as it is here, so a line holding nothing but spaces or `~` still counts
    // as blank.
    case SyntaxKind::WHITESPACE:
    case SyntaxKind::TILDE:
      break;
    case SyntaxKind::COMMENT:
      // Comment lines that document the next command belong to it, not to this call.
      if (trivia::leading_comment_run(p, i)) return decided(MatchOutcome::Fail);
      // A comment is a full-line one when a NEWLINE came before it with no other comment between;
      // one that trails code on the same line is not. Clearing `line_break` keeps the comment's
      // own line end from completing a blank line.
      if (line_break) full_line_comment = true;
      line_break = false;
      break;
    case SyntaxKind::DOC_MARGIN:
    case SyntaxKind::GUARD:
      return decided(MatchOutcome::Fail);
    case SyntaxKind::NEWLINE:
      if (line_break) {
        // Inside an open group the blank line ends the call without looking at what follows;
        // outside any group that lookahead decides.
        if (!p.brace_stack.empty()) return decided(MatchOutcome::Stop);
        return decided(blank_line_decision(p, start));
      }
      line_break = true;
      break;
    default:
      // The token is reported but not consumed: `position` still equals `i`, and the caller has to
      // move past it.
      return {i, full_line_comment, MatchOutcome::Taken};
    }
    ++cursor.position;
  }
  return decided(MatchOutcome::Fail);
}

MatchOutcome match_braced(Expl3Cursor& cursor) {
  Parser& p = cursor.parser;
  Significant next = next_significant(cursor);
  if (!next.token) return next.decision;
  const TokenIndex i = *next.token;
  if (p.kind_at(i) != SyntaxKind::L_BRACE) {
    // After a full-line comment, a token that is no `{` merely ends the call; without such a
    // comment it means that the call does not match.
    return next.full_line_comment ? MatchOutcome::Stop : MatchOutcome::Fail;
  }
  if (is_ignored(p, i)) return MatchOutcome::Fail;
  return take_brace_group(cursor, i);
}

MatchOutcome match_single(Expl3Cursor& cursor) {
  Parser& p = cursor.parser;
  Significant next = next_argument_token(cursor);
  if (!next.token) return next.decision;
  const TokenIndex i = *next.token;
  switch (p.kind_at(i)) {
  case SyntaxKind::CONTROL_WORD:
    if (is_barrier_word(p, i)) return MatchOutcome::Fail;
    take_single(cursor, i);
    return MatchOutcome::Taken;
  case SyntaxKind::CONTROL_SYMBOL:
    if (is_barrier_symbol(p, i)) return MatchOutcome::Fail;
    cursor.push_run(i);
    return MatchOutcome::Taken;
  case SyntaxKind::L_BRACE:
    if (is_ignored(p, i)) return MatchOutcome::Fail;
    return take_brace_group(cursor, i);
  case SyntaxKind::HASH:
    cursor.push_run(i);
    return take_parameter(cursor);
  case SyntaxKind::WORD:
    // A WORD token is not split, so `abc` fails instead of giving `a` as the argument.
    if (!is_one_character(p.text_at(i))) return MatchOutcome::Fail;
    cursor.push_run(i);
    return MatchOutcome::Taken;
  default:
    return MatchOutcome::Fail;
  }
}

MatchOutcome match_parameter_text(Expl3Cursor& cursor) {
  Parser& p = cursor.parser;
  // Each pass either moves the cursor past one token or returns, so the loop ends. If a real `{`
  // comes first, the result is Taken with nothing appended, which is an empty parameter text.
  for (;;) {
    Significant next = next_argument_token(cursor);
    if (!next.token) return next.decision;
    const TokenIndex i = *next.token;
    switch (p.kind_at(i)) {
    case SyntaxKind::CONTROL_WORD:
      if (is_barrier_word(p, i)) return MatchOutcome::Fail;
      take_single(cursor, i);
      break;
    case SyntaxKind::CONTROL_SYMBOL:
      if (is_barrier_symbol(p, i)) return MatchOutcome::Fail;
      cursor.push_run(i);
      break;
    case SyntaxKind::L_BRACE:
      // A real `{` starts the next argument and is left for it.
      if (!is_ignored(p, i)) return MatchOutcome::Taken;
      cursor.push_run(i);
      break;
    case SyntaxKind::R_BRACE:
      if (!is_ignored(p, i)) return MatchOutcome::Fail;
      cursor.push_run(i);
      break;
    case SyntaxKind::DOLLAR:
      return MatchOutcome::Fail;
    default:
      // Words of any length and `#` are taken as they stand; unlike match_single, no digit is
      // required after a `#`.
      cursor.push_run(i);
      break;
    }
  }
}

bool is_barrier_word(Parser& p, TokenIndex index) {
  const std::string_view word = p.text_at(index);
  // Where expl3 syntax is in force, `\begin` and `\end` can be taken as arguments like other
  // control words, though the tests below still apply to them.
  if ((word == "\\begin" || word == "\\end") && !p.expl3_active &&
      !grammar::is_expl3_position(p, index)) {
    return true;
  }
  return is_conditional_opener(p, index) ||
         (!p.pre.opening_shorthands.empty() && p.pre.opening_shorthands.count(index) != 0) ||
         (!p.pre.closing_shorthands.empty() && p.pre.closing_shorthands.count(index) != 0);
}

bool is_barrier_symbol(Parser& p, TokenIndex index) {
  const std::string_view symbol = p.text_at(index);
  if (symbol.size() != 2) return false;
  if (symbol == "\\\\") return true;
  // An opener without its closer is no barrier and can itself be an argument, whereas `\\` above
  // is refused unconditionally.
  if (symbol == "\\[") return grammar::find_closer(p, index, "\\]");
  if (symbol == "\\(") return grammar::find_closer(p, index, "\\)");
  return false;
}

std::optional<TokenIndex> matching_brace(Parser& p, TokenIndex open) {
  BraceMatchMemo& memo = p.brace_memo;
  // A scan begun at or before `open` has already paired the braces after it: one begun at 40
  // answers for 75, but a question about 12 needs a new scan. The ignored braces are not part of
  // this test, so a change to them has to come with a new `region_generation`, or old pairs would
  // be returned.
  const bool valid = memo.built && memo.generation == p.region_generation &&
                     memo.region_limit == p.region_limit && memo.scan_start <= open;
  if (!valid) {
    memo.opens.clear();
    memo.closes.clear();
    const TokenIndex end =
        std::min<TokenIndex>(p.region_limit.value_or(static_cast<TokenIndex>(p.token_count())),
                             static_cast<TokenIndex>(p.token_count()));
    // A large region gets room for its largest possible count of braces at once, on huge
    // pages: grown by doubling, every copy wrote fresh pages. Room that is never written costs
    // no memory; a small region grows as it goes.
    const std::size_t most = end > open ? std::size_t{end - open} : 0;
    if (most * sizeof(TokenIndex) >= base::kLargeReservationMin && memo.opens.capacity() < most) {
      // Gives up the old buffers before reserving, so that old and new storage are not held at the
      // same time.
      memo.opens = std::vector<TokenIndex>();
      memo.closes = std::vector<TokenIndex>();
      memo.opens.reserve(most);
      memo.closes.reserve(most);
      base::advise_huge_pages(memo.opens.data(), most * sizeof(TokenIndex));
      base::advise_huge_pages(memo.closes.data(), most * sizeof(TokenIndex));
    }
    std::vector<std::uint32_t> stack; // positions in `opens` of the braces still open
    // The scan passes over the whole rest of the region; its per-token test reads the kinds
    // through a local pointer and asks about ignored braces only when there are any.
    const Token* const tokens = p.tokens.data();
    const bool any_ignored = !p.ignored_braces.empty();
    for (TokenIndex i = open; i < end; ++i) {
      const SyntaxKind kind = tokens[i].kind;
      if (kind == SyntaxKind::L_BRACE) {
        if (any_ignored && is_ignored(p, i)) continue;
        // Storing the slot rather than the token index lets the `}` fill the entry beside its `{`.
        // For `{a{b}}` at tokens 10 to 15, `opens` is 10, 12 and `closes` becomes 15, 14.
        stack.push_back(static_cast<std::uint32_t>(memo.opens.size()));
        memo.opens.push_back(i);
        memo.closes.push_back(BraceMatchMemo::kNoMatch);
      } else if (kind == SyntaxKind::R_BRACE) {
        // With an empty stack, the `}` closes a group opened before the scan began, or none, and
        // pairs with nothing recorded here.
        if (stack.empty() || (any_ignored && is_ignored(p, i))) continue;
        memo.closes[stack.back()] = i;
        stack.pop_back();
      }
    }
    memo.built = true;
    memo.region_limit = p.region_limit;
    memo.scan_start = open;
    memo.generation = p.region_generation;
  }
  // The braces were recorded in increasing order.
  const auto it = std::lower_bound(memo.opens.begin(), memo.opens.end(), open);
  // `open` is not among the recorded braces when its token is no `{` or is an ignored one.
  if (it == memo.opens.end() || *it != open) return std::nullopt;
  const TokenIndex close = memo.closes[static_cast<std::size_t>(it - memo.opens.begin())];
  // The region ended before this group was closed.
  if (close == BraceMatchMemo::kNoMatch) return std::nullopt;
  return close;
}

} // namespace quorvel::parser::grammar::expl3
