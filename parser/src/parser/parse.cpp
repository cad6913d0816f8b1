#include "parser/parse.hpp"

#include "parser/grammar/grammar.hpp"
#include "parser/lexer.hpp"

#include <utility>

namespace quorvel::parser {
namespace {

// The tokens and the grammar's events are freed while the tree is built, so that a large
// source's tree takes the room they leave.
ParseOutput parse_tokens(std::vector<Token>&& tokens,
                         const declarations::ParseDeclarations& declarations) {
  grammar::GrammarOutput grammar_output = grammar::parse(tokens, declarations);
  tree::GreenNodeRef root = tree_builder::build_consuming(
      std::move(tokens), std::move(grammar_output.events), grammar_output.slices);
  return ParseOutput{std::move(grammar_output.errors), std::move(root)};
}

} // namespace

ParseOutput parse(std::string_view text, const declarations::ParseDeclarations& declarations,
                  ParseFlags flags) {
  return parse_tokens(lexer::lex(text, declarations, flags), declarations);
}

ParseOutput parse_fragment(std::string_view text,
                           const declarations::ParseDeclarations& declarations, ParseFlags flags,
                           ExplProvision provides_expl) {
  return parse_tokens(lexer::run(lexer::init_state(text, declarations, flags, provides_expl)),
                      declarations);
}

} // namespace quorvel::parser
