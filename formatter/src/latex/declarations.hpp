#pragma once

#include "declarations/resolved.hpp"
#include "semantic/signature.hpp"

namespace quorvel::formatter::core {

// A fresh signature set for the formatter holding a copy of the given one (merged without an
// origin); the built-in signatures stay behind it through the usual lookup layers.
semantic::SignatureDb declarations_for_formatter(const semantic::SignatureDb& declarations);

// The formatter's signature set for a text that has no directory to find included files from:
// only the run's declarations, no definitions from other documents.
semantic::SignatureDb empty_declarations(const declarations::ResolvedDeclarations& declarations);

} // namespace quorvel::formatter::core
