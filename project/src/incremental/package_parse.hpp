#pragma once

#include "declarations/resolved.hpp"
#include "incremental/parse_latex.hpp"
#include "semantic/signature.hpp"

#include <optional>
#include <string_view>

// A document's parse once the definitions of the packages it loads are known: a verbatim
// environment or command, or a delimiter command, that a local package defines changes how
// the document reads just as the document's own definitions do.
namespace quorvel::incremental {

// The document's parse with what its packages declare. `parsed` is its parse with the
// configured and its own declarations (`parse_latex`), `packages` the packages' definitions
// and `own` the document's (of `parsed`'s tree). When the packages' declarations change the
// sets, the text is parsed once more with them and that parse is the answer (with its own
// errors); otherwise there is none, and `parsed` stands. Never fails.
std::optional<ParsedLatex>
reparse_with_packages(std::string_view text, parser::ParseFlags flags, const ParsedLatex& parsed,
                      const semantic::SignatureDb& packages, const semantic::SignatureDb& own,
                      const declarations::ResolvedDeclarations& configured);

} // namespace quorvel::incremental
