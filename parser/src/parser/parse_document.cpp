/*
 * Parses a source on its own through the two-pass parse, starting from empty resolved
 * declarations.
 */
#include "parser/parse_document.hpp"

#include "declarations/two_pass.hpp"

namespace quorvel::parser {

ParseOutput parse_document(std::string_view text) {
  return declarations::two_pass_parse(text, declarations::ResolvedDeclarations{}, false, false)
      .output;
}

} // namespace quorvel::parser
