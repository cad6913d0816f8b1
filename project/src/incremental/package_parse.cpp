/*
 * Rebuilds a document's declaration sets with its packages' definitions and parses the text again
 * only when that changes the sets. The emptiness test comes first, so a document whose packages
 * define nothing skips both the rebuilding and the parse.
 */
#include "incremental/package_parse.hpp"

#include "declarations/package_declarations.hpp"

#include <utility>

namespace quorvel::incremental {

namespace {

bool defines_nothing(const semantic::SignatureDb& db) {
  return db.commands().empty() && db.environments().empty() && db.begin_delimiters().empty() &&
         db.end_delimiters().empty();
}

} // namespace

std::optional<ParsedLatex>
reparse_with_packages(std::string_view text, parser::ParseFlags flags, const ParsedLatex& parsed,
                      const semantic::SignatureDb& packages, const semantic::SignatureDb& own,
                      const declarations::ResolvedDeclarations& configured) {
  if (defines_nothing(packages)) return std::nullopt;
  declarations::ParseDeclarations sets = declarations::with_package_declarations(
      parsed.declarations, packages, own, parsed.output.syntax(), configured);
  // Equal sets would read the text the same way, so the caller keeps the parse it has.
  if (sets == parsed.declarations) return std::nullopt;
  parser::ParseOutput output = parser::parse(text, sets, flags);
  return ParsedLatex{std::move(output), std::move(sets), true};
}

} // namespace quorvel::incremental
