#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"
#include "parser/grammar/prescan.hpp"

namespace quorvel::parser::grammar {

GrammarOutput parse(const std::vector<Token>& tokens,
                    const declarations::ParseDeclarations& declarations) {
  Parser p(tokens, declarations, prescan(tokens, declarations));
  p.events.reserve(tokens.size() + tokens.size() / 2 + 16);
  content(p, ContentMode::Root);
  // The root content loop runs to the end of the tokens; nothing may be left behind.
  while (!p.at_eof())
    p.bump();
  drop_placeholders(p.events);
  return {std::move(p.events), std::move(p.errors)};
}

} // namespace quorvel::parser::grammar
