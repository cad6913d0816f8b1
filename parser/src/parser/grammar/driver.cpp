#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"
#include "parser/grammar/prescan.hpp"
#include "parser/huge_pages.hpp"

namespace quorvel::parser::grammar {

GrammarOutput parse(const std::vector<Token>& tokens,
                    const declarations::ParseDeclarations& declarations) {
  Parser p(tokens, declarations, prescan(tokens, declarations));
  // One event per token, two per node and the placeholders (filled or not): real sources need 1.6
  // times as many events as tokens on average and rarely more than twice as many. Growing the list
  // would copy all of it, while room that is never written costs nothing.
  p.events.reserve(tokens.size() * 5 / 2 + 64);
  advise_huge_pages(p.events.data(), p.events.capacity() * sizeof(Event));
  content(p, ContentMode::Root);
  // The root content loop runs to the end of the tokens; nothing may be left behind.
  while (!p.at_eof())
    p.bump();
  return {std::move(p.events), std::move(p.slices), std::move(p.errors)};
}

} // namespace quorvel::parser::grammar
