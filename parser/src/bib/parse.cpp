#include "bib/parse.hpp"

#include "bib/lexer.hpp"

namespace quorvel::bib {

Parse parse(std::string_view text) {
  const std::vector<Token> tokens = lexer::lex(text);
  grammar::GrammarOutput output = grammar::parse(tokens);
  tree::GreenNodeRef root = tree_builder::build(tokens, output.events);
  return Parse{std::move(output.errors), std::move(root)};
}

} // namespace quorvel::bib
