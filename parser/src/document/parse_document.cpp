/*
 * Runs the two-pass parse with empty settings and keeps only its parse output.
 */
#include "document/parse_document.hpp"

#include "document/two_pass.hpp"

namespace quorvel::document {

parser::ParseOutput parse_document(std::string_view text) {
  return two_pass_parse(text, ResolvedDeclarations{}, parser::ParseFlags{}).output;
}

} // namespace quorvel::document
