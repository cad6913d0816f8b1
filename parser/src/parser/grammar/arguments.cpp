#include "parser/grammar/bracket_lookahead.hpp"
#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"

// The arguments after a command or a `\begin{name}`: every brace group that follows, and the
// bracket groups that the bracket rules accept as optional arguments.
namespace quorvel::parser::grammar {
namespace {

using semantic::ArgDomain;
using semantic::ArgKind;
using semantic::ArgSpec;
using syntax::SyntaxKind;

// A star right after the command, followed (after trivia) by `{` or `[`.
[[gnu::noinline]] bool is_argument_star(const Parser& p, TokenIndex t) {
  if (t != p.pos || p.kind_at(t) != SyntaxKind::WORD || p.text_at(t) != "*") return false;
  const TokenIndex next = trivia_run(p, t + 1).end;
  if (next >= p.token_count()) return false;
  const SyntaxKind kind = p.kind_at(next);
  return kind == SyntaxKind::L_BRACE || kind == SyntaxKind::L_BRACKET;
}

// Moves the signature cursor for a braced verbatim argument: past the required arguments that
// are not verbatim, and past the first verbatim one; never past an optional one.
[[gnu::noinline]] void skip_to_verbatim(std::span<const ArgSpec> signature, std::size_t& cursor) {
  while (cursor < signature.size()) {
    const ArgSpec& spec = signature[cursor];
    if (spec.verbatim) {
      ++cursor;
      return;
    }
    if (!spec.required) return;
    ++cursor;
  }
}

// Whether the `[` at t starts an optional argument; `no_blank_line_stop` says how it is parsed.
[[gnu::noinline]] bool takes_optional(Parser& p, ArgumentsMode mode, TokenIndex t,
                                      bool& no_blank_line_stop) {
  if (mode == ArgumentsMode::BigDelimiter) return false;
  no_blank_line_stop = false;
  if (!p.mode_stack.empty()) {
    return t == p.pos && p.pre.last_r_bracket && matching_bracket(p, t).has_value();
  }
  if (mode == ArgumentsMode::MathBegin && t != p.pos) return false;
  if (!p.pre.last_r_bracket) return false;
  if (p.region_limit) return region_bracket_closes(p, t);
  const auto close = matching_bracket(p, t);
  if (!close) return false;
  const TokenIndex after = *close + 1;
  if (after >= p.token_count() || p.kind_at(after) != SyntaxKind::L_BRACE ||
      is_ignored_brace(p, after)) {
    return false;
  }
  no_blank_line_stop = true;
  return true;
}

// A verbatim argument standing right after the command (a `\verb` is never one).
[[gnu::noinline]] bool take_verbatim_argument(Parser& p, TokenIndex t,
                                              std::span<const ArgSpec> signature,
                                              std::size_t& cursor) {
  const std::string_view text = p.text_at(t);
  if (t != p.pos || (!text.empty() && text[0] == '\\')) return false;
  if (!text.empty() && text[0] == '{') skip_to_verbatim(signature, cursor);
  p.bump();
  return true;
}

[[gnu::noinline]] void report_unclosed_bracket(Parser& p, TokenIndex open) {
  p.error_at("unclosed `[`", open, open + 1);
}

bool is_math_domain(const ArgSpec* spec) {
  return spec != nullptr && spec->domain == ArgDomain::Math;
}

} // namespace

void arguments(Parser& p, ArgumentsMode mode, std::span<const ArgSpec> signature) {
  std::size_t cursor = 0;
  for (;;) {
    const TriviaRun run = trivia_run(p, p.pos);
    if (run.blank_line || run.end >= p.token_count()) return;
    const TokenIndex t = run.end;
    switch (p.kind_at(t)) {
    case SyntaxKind::WORD:
      if (!is_argument_star(p, t)) return;
      p.bump();
      break;
    case SyntaxKind::VERB:
      if (!take_verbatim_argument(p, t, signature, cursor)) return;
      break;
    case SyntaxKind::L_BRACE: {
      if (is_ignored_brace(p, t)) return;
      bump_to(p, t);
      const ArgSpec* spec = semantic::match_next_arg(signature, cursor, ArgKind::Req);
      group(p, is_math_domain(spec));
      break;
    }
    case SyntaxKind::L_BRACKET: {
      bool no_blank_line_stop = false;
      if (!takes_optional(p, mode, t, no_blank_line_stop)) return;
      bump_to(p, t);
      const ArgSpec* spec = semantic::match_next_arg(signature, cursor, ArgKind::Opt);
      optional(p, is_math_domain(spec), no_blank_line_stop);
      break;
    }
    default:
      return;
    }
  }
}

void optional(Parser& p, bool math, bool no_blank_line_stop) {
  if (!enter_nesting(p)) {
    p.bump();
    return;
  }
  NestingScope scope(p);
  const TokenIndex open = p.pos;
  auto unclosed = [&p, open] { report_unclosed_bracket(p, open); };
  p.start_node(SyntaxKind::OPTIONAL);
  p.bump();
  for (;;) {
    const Token* token = p.current();
    if (token == nullptr) {
      unclosed();
      break;
    }
    const SyntaxKind kind = token->kind;
    if (kind == SyntaxKind::R_BRACKET) {
      p.bump();
      break;
    }
    if (kind == SyntaxKind::R_BRACE && !is_ignored_brace(p, p.pos)) {
      unclosed();
      break;
    }
    if (kind == SyntaxKind::CONTROL_WORD && !is_expl3_position(p, p.pos) &&
        !in_def_parameters(p, p.pos) && (at_begin(p) || at_end(p))) {
      unclosed();
      break;
    }
    if (p.region_limit && p.pos >= *p.region_limit) {
      unclosed();
      break;
    }
    if (syntax::is_trivia(kind) && !no_blank_line_stop) {
      const TriviaRun run = trivia_run(p, p.pos, true);
      if (run.blank_line) {
        unclosed();
        break;
      }
      bump_to(p, run.end); // no blank line here nor in any later part of the run
      continue;
    }
    if (math) {
      math_body_item(p);
    } else {
      content_item(p);
    }
  }
  p.finish_node();
}

} // namespace quorvel::parser::grammar
