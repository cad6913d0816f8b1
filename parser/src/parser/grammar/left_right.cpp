#include "parser/grammar/bracket_lookahead.hpp"
#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"
#include "parser/grammar/messages.hpp"

#include <vector>

// `\left` .. `\right` pairs, their delimiters, and line breaks `\\`.
namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

struct OpenLeft {
  TokenIndex index;
  std::uint32_t braces; // brace depth at the `\left`
};

bool ends_formula_part(const Parser& p, TokenIndex i) {
  const SyntaxKind kind = p.kind_at(i);
  return kind == SyntaxKind::DOLLAR || is_control_symbol(p, i, "\\]") ||
         is_control_symbol(p, i, "\\)");
}

// Like any bracket opener, the `[` after `\\` opens an optional argument only when its `]`
// is found; otherwise it is an ordinary token (`\\[` in code that builds a bracket).
[[gnu::noinline]] bool bracket_closes(Parser& p) {
  if (!p.pre.last_r_bracket) return false;
  if (p.region_limit && p.mode_stack.empty()) return region_bracket_closes(p, p.pos);
  return matching_bracket(p, p.pos).has_value();
}

} // namespace

// The answers for the `\left`s met at the same brace depth are memoised too: a scan started at
// any of them would see the same.
std::optional<TokenIndex> matching_right(Parser& p, TokenIndex left) {
  if (!p.pre.last_right) return std::nullopt;
  auto& memo = p.right_memo;
  // The scan reads the region and nothing of the open groups or the math mode.
  memo.validate(region_memo_key(p));
  if (const auto* known = memo.find(left)) return *known;

  std::vector<OpenLeft> open{{left, 0}};
  std::uint32_t braces = 0;
  std::uint32_t newlines = 0;
  auto record = [&memo](const OpenLeft& l, std::optional<TokenIndex> right) {
    if (l.braces == 0) memo.answers.insert_or_assign(l.index, right);
  };
  const TokenIndex end = lookahead_end(p, *p.pre.last_right);
  for (TokenIndex i = left + 1; i < end && !open.empty(); ++i) {
    const SyntaxKind kind = p.kind_at(i);
    if (braces == 0) {
      if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::DOC_MARGIN ||
          kind == SyntaxKind::GUARD) {
        continue;
      }
      if (kind == SyntaxKind::NEWLINE) {
        if (++newlines >= 2) break;
        continue;
      }
      newlines = 0;
      if (ends_formula_part(p, i)) break;
    }
    if (kind == SyntaxKind::L_BRACE && !is_ignored_brace(p, i)) {
      ++braces;
    } else if (kind == SyntaxKind::R_BRACE && !is_ignored_brace(p, i)) {
      if (braces == 0) break;
      --braces;
    } else if (is_control_word(p, i, "\\left")) {
      open.push_back({i, braces});
    } else if (is_control_word(p, i, "\\right")) {
      const OpenLeft innermost = open.back();
      if (innermost.braces != braces) break;
      open.pop_back();
      record(innermost, i);
    }
  }
  for (const OpenLeft& l : open)
    record(l, std::nullopt);
  return *memo.find(left);
}

namespace {

// A `\left` past the nesting cap: its tokens up to its `\right` as they stand, so that the
// `\right`s inside do not each report a missing `\left`.
[[gnu::noinline]] void flat_left_right(Parser& p) {
  const auto right = matching_right(p, p.pos);
  p.start_node(SyntaxKind::LEFT_RIGHT);
  p.bump();
  p.start_node(SyntaxKind::MATH);
  if (right) bump_to(p, *right);
  p.finish_node();
  if (right) {
    p.bump();
    delimiter(p, "\\right");
  }
  p.finish_node();
}

} // namespace

void left_right(Parser& p) {
  if (!enter_nesting(p)) {
    flat_left_right(p);
    return;
  }
  NestingScope scope(p);
  const TokenIndex left = p.pos;
  p.start_node(SyntaxKind::LEFT_RIGHT);
  p.bump();
  delimiter(p, "\\left");
  p.start_node(SyntaxKind::MATH);
  for (;;) {
    const Token* token = p.current();
    if (token != nullptr && token->kind == SyntaxKind::CONTROL_WORD && token->text() == "\\right") {
      break;
    }
    bool unclosed = token == nullptr || token->kind == SyntaxKind::R_BRACE ||
                    ends_formula_part(p, p.pos) ||
                    (token->kind == SyntaxKind::CONTROL_WORD && at_environment_end(p));
    if (!unclosed && syntax::is_trivia(token->kind)) {
      const TriviaRun run = trivia_run(p, p.pos);
      if (!run.blank_line) {
        bump_to(p, run.end);
        continue;
      }
      unclosed = true;
    }
    if (unclosed) {
      p.error_at("unclosed `\\left`", left, left + 1);
      break;
    }
    math_body_item(p);
  }
  p.finish_node(); // MATH
  if (is_control_word(p, p.pos, "\\right")) {
    p.bump();
    delimiter(p, "\\right");
  }
  p.finish_node();
}

void delimiter(Parser& p, std::string_view name) {
  while (!p.at_eof() && syntax::is_trivia(p.kind_at(p.pos)))
    p.bump();
  const Token* token = p.current();
  bool missing =
      token == nullptr || token->kind == SyntaxKind::R_BRACE || ends_formula_part(p, p.pos);
  if (!missing && token->kind == SyntaxKind::CONTROL_WORD) {
    const std::string_view word = token->text();
    missing = word == "\\left" || word == "\\right" || at_environment_end(p);
  }
  if (missing) {
    messages::missing_delimiter(p, name);
    return;
  }
  p.bump();
}

void line_break(Parser& p) {
  p.start_node(SyntaxKind::LINE_BREAK);
  p.bump();
  if (!p.at_eof() && p.kind_at(p.pos) == SyntaxKind::WORD && p.text_at(p.pos) == "*") p.bump();
  if (!p.at_eof() && p.kind_at(p.pos) == SyntaxKind::L_BRACKET && bracket_closes(p)) {
    optional(p, false, false);
  }
  p.finish_node();
}

} // namespace quorvel::parser::grammar
