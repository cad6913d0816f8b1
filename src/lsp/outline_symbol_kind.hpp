#pragma once

#include "semantic/outline.hpp"

namespace quorvel::lsp {

// The protocol's SymbolKind of an outline item, the same for the document outline and the
// workspace search: sections are modules, floats objects, theorems and frames classes, labels
// constants, documented macros functions and documented environments interfaces.
int symbol_kind(semantic::OutlineItemKind kind);

} // namespace quorvel::lsp
