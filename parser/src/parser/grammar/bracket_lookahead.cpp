/*
 * Decides by lookahead, without moving the cursor, whether a `[` has its `]`. Both scans walk
 * forward from the bracket to a limit derived from the last `]`, track brace depth with ignored
 * braces left out, and feed a small counter that detects blank lines. The first scan pairs nested
 * brackets and stores its answers in the parser's memo, while the second needs only a yes or no
 * and stores nothing.
 */
#include "parser/grammar/bracket_lookahead.hpp"

#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"

#include <vector>

namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

// Counts the line breaks of a blank line: NEWLINEs since the last token that is neither white
// space nor a line break (a GUARD separates them too when `guard_separates`).
class BlankLineCounter {
public:
  explicit BlankLineCounter(bool guard_separates) : guard_separates_(guard_separates) {}
  // Returns true when the token completes a blank line.
  bool step(SyntaxKind kind) {
    switch (kind) {
    case SyntaxKind::WHITESPACE:
    case SyntaxKind::DOC_MARGIN:
      return false;
    case SyntaxKind::GUARD:
      if (guard_separates_) newlines_ = 0;
      return false;
    case SyntaxKind::NEWLINE:
      return ++newlines_ >= 2;
    default:
      newlines_ = 0;
      return false;
    }
  }

private:
  bool guard_separates_;
  std::uint32_t newlines_ = 0;
};

} // namespace

std::optional<TokenIndex> matching_bracket(Parser& p, TokenIndex open) {
  if (!p.pre.last_r_bracket) return std::nullopt;
  auto& memo = p.bracket_memo;
  memo.validate(p.memo_key());
  if (const auto* known = memo.find(open)) return *known;

  std::vector<TokenIndex> brackets{open};
  std::uint32_t depth = 0;
  BlankLineCounter blank(false);
  const TokenIndex end = lookahead_end(p, *p.pre.last_r_bracket);
  for (TokenIndex i = open + 1; i < end && !brackets.empty(); ++i) {
    const SyntaxKind kind = p.kind_at(i);
    if (blank.step(kind)) break;
    if (kind == SyntaxKind::L_BRACE && !is_ignored_brace(p, i)) {
      ++depth;
    } else if (kind == SyntaxKind::R_BRACE && !is_ignored_brace(p, i)) {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && kind == SyntaxKind::L_BRACKET) {
      brackets.push_back(i);
    } else if (depth == 0 && kind == SyntaxKind::R_BRACKET) {
      // A `]` answers the innermost open `[`: in `[a[b]c]` with tokens 0 to 6, the pair 2 and 4 is
      // stored first, then 0 and 6.
      memo.answers.insert_or_assign(brackets.back(), i);
      brackets.pop_back();
    }
  }
  // Brackets still open here have no match. `open` lies at the bottom of the stack, so it has an
  // answer by now and the final look-up can be dereferenced.
  for (TokenIndex unmatched : brackets)
    memo.answers.insert_or_assign(unmatched, std::nullopt);
  return *memo.find(open);
}

bool region_bracket_closes(const Parser& p, TokenIndex open) {
  if (!p.pre.last_r_bracket) return false;
  std::uint32_t depth = 0;
  BlankLineCounter blank(true);
  const TokenIndex end = lookahead_end(p, *p.pre.last_r_bracket);
  for (TokenIndex i = open + 1; i < end; ++i) {
    const SyntaxKind kind = p.kind_at(i);
    const bool ignored = is_ignored_brace(p, i);
    // Inside braces no token reaches the blank-line counter, so a blank line there does not end
    // the scan, unlike in `matching_bracket`.
    if (depth > 0) {
      if (kind == SyntaxKind::L_BRACE && !ignored) ++depth;
      if (kind == SyntaxKind::R_BRACE && !ignored) --depth;
      continue;
    }
    if (blank.step(kind)) return false;
    switch (kind) {
    case SyntaxKind::L_BRACE:
      if (!ignored) ++depth;
      break;
    case SyntaxKind::R_BRACE:
      if (!ignored) return false;
      break;
    case SyntaxKind::R_BRACKET:
      // Nested `[` are not counted, so the first `]` outside braces is enough: `[a[b]` gives true.
      return true;
    case SyntaxKind::CONTROL_WORD:
      if ((p.text_at(i) == "\\begin" || p.text_at(i) == "\\end") && has_name_group(p, i)) {
        return false;
      }
      break;
    default:
      break;
    }
  }
  return false;
}

} // namespace quorvel::parser::grammar
