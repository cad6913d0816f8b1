/*
 * Turns a `\begin` and its `\end` into an ENVIRONMENT node: first the head with name and
 * arguments, then a body read by the kind of environment, then the end or an error. The name from
 * the head chooses the body reader and is later compared with the `\end`. The body reader stops
 * before the closing token, and the last step decides whether that token belongs to this
 * environment. When `enter_nesting` refuses, the `\begin` becomes a plain command instead.
 */
#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"
#include "parser/grammar/messages.hpp"
#include "unicode/properties.hpp"

// `\begin{name}` .. `\end{name}`: the name groups, the body by the environment's kind, the end
// and its errors.
namespace quorvel::parser::grammar {

namespace {

using syntax::SyntaxKind;

enum class BodyKind : std::uint8_t { Verbatim, Math, Macrocode, Content };

[[gnu::noinline]] BodyKind body_kind(const Parser& p, const std::string& name, bool macrocode) {
  if (p.declarations.is_verbatim_environment(name)) return BodyKind::Verbatim;
  if (p.declarations.is_math_environment(name)) return BodyKind::Math;
  return macrocode ? BodyKind::Macrocode : BodyKind::Content;
}

[[gnu::noinline]] bool is_statement_body(const Parser& p, const std::string& name) {
  return p.declarations.is_statement_environment(name);
}

// The body between the BEGIN and the END.
void environment_body(Parser& p, const std::string& name, bool macrocode) {
  // The content loop compares an `\end` in expl3 code with the top of this stack, so the push and
  // pop must enclose the whole body.
  p.environment_stack.push_back(name);
  const bool saved_statement_mode = p.statement_mode;
  p.statement_mode = is_statement_body(p, name);
  switch (body_kind(p, name, macrocode)) {
  case BodyKind::Verbatim:
    verbatim_body(p, name);
    break;
  case BodyKind::Math:
    math_environment_body(p);
    break;
  case BodyKind::Macrocode:
    macrocode_region(p, name);
    break;
  case BodyKind::Content:
    content(p, ContentMode::Body);
    break;
  }
  p.statement_mode = saved_statement_mode;
  p.environment_stack.pop_back();
}

// The end of an environment opened at `begin`, whose name group ends before `name_end`.
[[gnu::noinline]] void environment_end(Parser& p, TokenIndex begin, TokenIndex name_end,
                                       const std::optional<std::string>& name) {
  const std::string_view shown = name ? std::string_view(*name) : std::string_view();
  if (p.at_eof()) {
    messages::unclosed_environment(p, shown, begin, name_end);
    return;
  }
  const TokenIndex at = p.pos;
  if (name && !p.pre.closing_shorthands.empty()) {
    auto it = p.pre.closing_shorthands.find(at);
    // A shorthand closer is a single token with no name group, so it is matched through the
    // pre-scan's table and not by reading braces.
    if (it != p.pre.closing_shorthands.end() && it->second == *name && !is_expl3_position(p, at)) {
      p.start_node(SyntaxKind::END);
      p.bump();
      p.finish_node();
      return;
    }
  }
  // The body stopped at something that is no `\end` (the end of an enclosing shorthand
  // environment): that token belongs to the enclosing construct.
  if (!is_control_word(p, at, "\\end")) {
    messages::unclosed_environment(p, shown, begin, name_end);
    return;
  }
  // The foreign `\end` stays unread so that an outer environment can take it: in
  // `\begin{a}\begin{b}\end{a}`, b reports the mismatch and a then gets its END. Without a name,
  // any `\end` is accepted.
  if (name && !braced_name_is(p, at, *name)) {
    messages::environment_mismatch(p, shown, begin, name_end);
    return;
  }
  p.start_node(SyntaxKind::END);
  p.bump();
  environment_name(p);
  p.finish_node();
}

} // namespace

// Skips trivia to the `{`, then joins token texts up to the first `}`, so `{ figure }` gives
// `figure`. A missing `{` yields nothing, while input that ends inside the group reports an error
// and still returns the text read so far.
std::optional<std::string> environment_name(Parser& p) {
  while (!p.at_eof() && syntax::is_trivia(p.kind_at(p.pos)))
    p.bump();
  const Token* token = p.current();
  if (token == nullptr || token->kind != SyntaxKind::L_BRACE) {
    p.error("expected `{` for environment name");
    return std::nullopt;
  }
  p.start_node(SyntaxKind::NAME_GROUP);
  p.bump();
  std::string name;
  for (;;) {
    const Token* t = p.current();
    if (t == nullptr) {
      p.error("unclosed environment name");
      break;
    }
    if (t->kind == SyntaxKind::R_BRACE) {
      p.bump();
      break;
    }
    name += t->text();
    p.bump();
  }
  p.finish_node();
  return std::string(unicode::trim_white_space(name));
}

namespace {

struct Head {
  std::optional<std::string> name;
  TokenIndex name_end; // one past the name group
  bool macrocode;
};

// BEGIN: `\begin`, the name group and the arguments.
[[gnu::noinline]] Head environment_head(Parser& p, TokenIndex begin) {
  p.start_node(SyntaxKind::BEGIN);
  p.bump();
  // Braces evaluate their items from left to right, so `p.pos` is read after the name group is
  // consumed; parentheses would not promise that order.
  Head head{environment_name(p), p.pos, false};
  const std::optional<std::string>& name = head.name;
  head.macrocode = name && is_macrocode_name(*name) && follows_doc_margin(p, begin);
  if (!head.macrocode) {
    const semantic::EnvironmentSignature* signature =
        name ? semantic::builtin_environment(*name) : nullptr;
    const ArgumentsMode mode = name && p.declarations.is_math_environment(*name)
                                   ? ArgumentsMode::MathBegin
                                   : ArgumentsMode::Plain;
    arguments(p, mode, signature ? signature->args.items() : std::span<const semantic::ArgSpec>());
  }
  p.finish_node();
  return head;
}

} // namespace

void plain_begin(Parser& p) {
  if (auto name = braced_name(p.tokens, p.pos)) p.plain_begin_names.insert(std::move(*name));
  command(p);
}

void environment(Parser& p) {
  const TokenIndex begin = p.pos;
  if (!enter_nesting(p)) {
    plain_begin(p);
    return;
  }
  NestingScope scope(p);
  p.start_node(SyntaxKind::ENVIRONMENT);
  const Head head = environment_head(p, begin);
  if (head.name) {
    environment_body(p, *head.name, head.macrocode);
  } else {
    const bool saved_statement_mode = p.statement_mode;
    // Without a name no declaration can be looked up and nothing is pushed on the environment
    // stack, so the body is read as ordinary content with statements off.
    p.statement_mode = false;
    content(p, ContentMode::Body);
    p.statement_mode = saved_statement_mode;
  }
  environment_end(p, begin, head.name_end, head.name);
  p.finish_node();
}

// Keeps the body's tokens as they are; an `\end` with another name does not stop it.
void verbatim_body(Parser& p, std::string_view name) {
  // A shorthand environment's body also ends at its closer.
  while (!p.at_eof() && !(p.body_limit && p.pos >= *p.body_limit) &&
         !(is_control_word(p, p.pos, "\\end") && braced_name_is(p, p.pos, name))) {
    p.bump();
  }
}

void stray_end(Parser& p) {
  p.error("`\\end` without matching `\\begin`");
  p.start_node(SyntaxKind::END);
  p.bump();
  environment_name(p);
  p.finish_node();
}

namespace {

// Where the body of a math environment ends.
[[gnu::noinline]] bool math_body_ends(Parser& p) {
  if (p.current() == nullptr) return true;
  if (p.body_limit && p.pos >= *p.body_limit) return true;
  if (at_end(p) && !is_plain_end(p, p.pos)) return true;
  return at_shorthand_close(p, p.pos);
}

} // namespace

void math_environment_body(Parser& p) {
  p.start_node(SyntaxKind::MATH);
  // While this entry is on the stack, `match_expl3_call` declines, so commands in the body take
  // ordinary arguments; the pop below brings back the outer mode.
  p.mode_stack.push_back(0);
  while (!math_body_ends(p))
    math_body_item(p);
  p.mode_stack.pop_back();
  p.finish_node();
}

} // namespace quorvel::parser::grammar
