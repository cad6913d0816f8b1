#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"

#include <unordered_set>
#include <utility>
#include <vector>

// The body of a `macrocode` environment of a documented source: code, parsed with expl3 syntax
// in force and with the braces that have no partner inside the block taken as ordinary tokens.
namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

// The `\end{name}` on a `%` line that ends the block, or the token count.
TokenIndex region_end(const Parser& p, std::string_view name) {
  const auto count = static_cast<TokenIndex>(p.token_count());
  for (TokenIndex i = p.pos; i < count; ++i) {
    if (is_control_word(p, i, "\\end") && follows_doc_margin(p, i) && braced_name_is(p, i, name)) {
      return i;
    }
  }
  return count;
}

// The braces of [from, to) without a partner inside that range.
std::unordered_set<TokenIndex> unpartnered_braces(const Parser& p, TokenIndex from, TokenIndex to) {
  std::unordered_set<TokenIndex> unpartnered;
  std::vector<TokenIndex> open;
  for (TokenIndex i = from; i < to; ++i) {
    const SyntaxKind kind = p.kind_at(i);
    if (kind == SyntaxKind::L_BRACE) {
      open.push_back(i);
    } else if (kind == SyntaxKind::R_BRACE) {
      if (open.empty()) {
        unpartnered.insert(i);
      } else {
        open.pop_back();
      }
    }
  }
  unpartnered.insert(open.begin(), open.end());
  return unpartnered;
}

} // namespace

void macrocode_region(Parser& p, std::string_view name) {
  const TokenIndex end = region_end(p, name);
  auto saved_ignored = std::exchange(p.ignored_braces, unpartnered_braces(p, p.pos, end));
  const auto saved_limit = std::exchange(p.region_limit, end);
  const bool saved_expl3 = std::exchange(p.expl3_active, true);
  ++p.region_generation;
  content(p, ContentMode::Region);
  p.ignored_braces = std::move(saved_ignored);
  p.region_limit = saved_limit;
  p.expl3_active = saved_expl3;
  ++p.region_generation;
}

} // namespace quorvel::parser::grammar
