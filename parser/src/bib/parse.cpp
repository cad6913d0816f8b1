/*
 * Feeds the lexer's stream straight into the grammar that builds the tree.
 */
#include "bib/parse.hpp"

#include "bib/compact_parse.hpp"
#include "bib/lexer.hpp"

namespace quorvel::bib {

Parse parse(std::string_view text) {
  return grammar::parse_into_tree(lexer::scan(text));
}

} // namespace quorvel::bib
