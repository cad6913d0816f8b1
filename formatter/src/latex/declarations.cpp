/*
 * Builds the formatter's signature sets by merging into a new one, so the caller's set stays
 * unchanged.
 */
#include "latex/declarations.hpp"

namespace quorvel::formatter::core {

semantic::SignatureDb declarations_for_formatter(const semantic::SignatureDb& declarations) {
  semantic::SignatureDb fresh;
  semantic::SignatureDb::extend(fresh, declarations);
  return fresh;
}

// Not empty in general: the result holds whatever `declarations.signatures` holds.
semantic::SignatureDb empty_declarations(const declarations::ResolvedDeclarations& declarations) {
  return declarations_for_formatter(declarations.signatures);
}

} // namespace quorvel::formatter::core
