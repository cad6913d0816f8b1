/*
 * Hands the work to the two-pass parse and repacks its result, moving the output and the
 * declaration sets out of it.
 */
#include "incremental/parse_latex.hpp"

#include "document/two_pass.hpp"

#include <utility>

namespace quorvel::incremental {

ParsedLatex parse_latex(std::string_view text, parser::ParseFlags flags,
                        const declarations::ResolvedDeclarations& configured,
                        semantic::define::TextFacts* facts) {
  document::TwoPassParse parsed = document::two_pass_parse(text, configured, flags, facts);
  return ParsedLatex{std::move(parsed.output), std::move(parsed.declarations), parsed.second_parse};
}

parser::ParseOutput parse_latex_checked(std::string_view text, parser::ParseFlags flags) {
  // The rest of the temporary result ends here, so an incremental reparse cannot start from this
  // output alone.
  return parse_latex(text, flags, declarations::ResolvedDeclarations{}).output;
}

} // namespace quorvel::incremental
