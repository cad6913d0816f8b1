#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"

#include <vector>

// Environments opened and closed by control words that the declarations name (`\foo` ..
// `\endfoo`, or `\foo` .. `\end{foo}`).
namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

struct OpenShorthand {
  TokenIndex opener;
  std::int64_t environments; // environment depth at the opener
  std::uint32_t braces;      // brace depth at the opener
};

// The environment that the closer at `index` closes, or null when it is no closer here.
const std::string* closer_name(const Parser& p, TokenIndex index) {
  if (auto it = p.pre.closing_shorthands.find(index); it != p.pre.closing_shorthands.end()) {
    return &it->second;
  }
  if (auto it = p.pre.shorthand_ends.find(index); it != p.pre.shorthand_ends.end()) {
    if (has_name_group(p, index)) return &it->second;
  }
  return nullptr;
}

} // namespace

std::optional<TokenIndex> match_shorthand(Parser& p, TokenIndex index) {
  if (!p.last_shorthand_close) return std::nullopt;
  auto& memo = p.shorthand_memo;
  memo.validate(p.memo_key());
  if (const auto* known = memo.find(index)) return *known;

  // Openers nest; a closer matches the innermost open opener when it names the same environment
  // and stands at the opener's environment and brace depth. An opener whose group has ended
  // can no longer be matched.
  std::vector<OpenShorthand> open{{index, 0, 0}};
  std::int64_t environments = 0;
  std::uint32_t braces = 0;
  auto unmatched = [&memo](TokenIndex opener) {
    memo.answers.insert_or_assign(opener, std::nullopt);
  };
  const TokenIndex end = lookahead_end(p, *p.last_shorthand_close);
  for (TokenIndex i = index + 1; i < end && !open.empty(); ++i) {
    const SyntaxKind kind = p.kind_at(i);
    if (kind == SyntaxKind::L_BRACE && !is_ignored_brace(p, i)) {
      ++braces;
      continue;
    }
    if (kind == SyntaxKind::R_BRACE && !is_ignored_brace(p, i)) {
      if (braces == 0) {
        if (!p.brace_stack.empty()) break;
        continue;
      }
      --braces;
      while (!open.empty() && open.back().braces > braces) {
        unmatched(open.back().opener);
        open.pop_back();
      }
      continue;
    }
    if (kind != SyntaxKind::CONTROL_WORD) continue;
    const bool expl3 = is_expl3_position(p, i);
    if (!expl3 && p.pre.opening_shorthands.count(i) != 0) {
      open.push_back({i, environments, braces});
      continue;
    }
    if (const std::string* closes = expl3 ? nullptr : closer_name(p, i)) {
      const OpenShorthand top = open.back();
      open.pop_back();
      const auto opens = p.pre.opening_shorthands.find(top.opener);
      const bool matched = opens != p.pre.opening_shorthands.end() && opens->second == *closes &&
                           top.environments == environments && top.braces == braces;
      if (matched) {
        memo.answers.insert_or_assign(top.opener, i);
      } else {
        unmatched(top.opener);
      }
      continue;
    }
    const std::string_view word = p.text_at(i);
    if ((word == "\\begin" || word == "\\end") && has_name_group(p, i)) {
      environments += word == "\\begin" ? 1 : -1;
    }
  }
  for (const OpenShorthand& still_open : open)
    unmatched(still_open.opener);
  return *memo.find(index);
}

namespace {

enum class BodyKind : std::uint8_t { Verbatim, Math, Content };

// What a shorthand environment changes in the state, to be put back at its end.
struct SavedState {
  std::optional<TokenIndex> body_limit;
  bool statement_mode;
};

// BEGIN and the state of the body; kept out of the recursion's frames.
[[gnu::noinline]] BodyKind open_shorthand(Parser& p, std::string& name, TokenIndex closer,
                                          SavedState& saved) {
  p.start_node(SyntaxKind::ENVIRONMENT);
  p.start_node(SyntaxKind::BEGIN);
  p.bump();
  p.finish_node();
  saved = {p.body_limit, p.statement_mode};
  p.body_limit = closer;
  p.statement_mode = p.declarations.is_statement_environment(name);
  const BodyKind kind = p.declarations.is_verbatim_environment(name) ? BodyKind::Verbatim
                        : p.declarations.is_math_environment(name)   ? BodyKind::Math
                                                                     : BodyKind::Content;
  p.environment_stack.push_back(std::move(name));
  return kind;
}

// Puts the state back, then END when the body stopped at the closer.
[[gnu::noinline]] void close_shorthand(Parser& p, TokenIndex closer, const SavedState& saved) {
  p.environment_stack.pop_back();
  p.statement_mode = saved.statement_mode;
  p.body_limit = saved.body_limit;
  if (p.pos == closer) {
    p.start_node(SyntaxKind::END);
    p.bump();
    if (p.pre.closing_shorthands.count(closer) == 0 && p.pre.shorthand_ends.count(closer) != 0) {
      environment_name(p);
    }
    p.finish_node();
  }
  p.finish_node();
}

} // namespace

void shorthand_environment(Parser& p, std::string name, TokenIndex closer) {
  if (!enter_nesting(p)) {
    command(p);
    return;
  }
  NestingScope scope(p);
  SavedState saved{};
  switch (open_shorthand(p, name, closer, saved)) {
  case BodyKind::Verbatim:
    verbatim_body(p, p.environment_stack.back());
    break;
  case BodyKind::Math:
    math_environment_body(p);
    break;
  case BodyKind::Content:
    content(p, ContentMode::Body);
    break;
  }
  close_shorthand(p, closer, saved);
}

} // namespace quorvel::parser::grammar
