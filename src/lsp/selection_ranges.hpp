#pragma once

#include "database/database.hpp"
#include "lsp/messages.hpp"
#include "lsp/request.hpp"
#include "text/position.hpp"
#include "tree/cursor.hpp"

namespace quorvel::lsp {

// textDocument/selectionRange: for each of `params.positions`, in order, the chain of nested
// ranges from the token at the position out to the whole document, each range once; a `.bib`
// file answers an empty range at each position.
Json selection_ranges(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                      const Json& params);

namespace selection_range {

// The SelectionRange of one position: the innermost range, whose `parent` is the next larger
// one, up to the root's range, which has none.
Json selection_range_at(const tree::SyntaxNode& root, const text::PositionMapper& mapper,
                        text::Position position);

} // namespace selection_range

} // namespace quorvel::lsp
