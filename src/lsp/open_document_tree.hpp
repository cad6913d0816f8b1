#pragma once

#include "database/database.hpp"
#include "lsp/request.hpp"
#include "tree/cursor.hpp"

#include <string>

// The tree a structural request reads for an open document: the database's parse when the
// database holds the same text for the path, so that repeated requests share one parse, and
// otherwise a parse of the open text itself, so that the answer always matches what the
// editor shows.
namespace quorvel::lsp {

// Whether the database's text is the open text: the same shared string, or equal bytes.
bool same_text(const incremental::SharedText& stored, const TextBuffer& open);

// The LaTeX tree of the open document. A text the database does not hold is parsed on its own:
// no declarations of the project, `@` not a letter, no documented-source mode.
tree::SyntaxNode plain_latex_tree(const incremental::Snapshot& snapshot,
                                  const DocumentRequest& request);

// The BibTeX tree of the open document.
tree::SyntaxNode bib_tree(const incremental::Snapshot& snapshot, const DocumentRequest& request);

} // namespace quorvel::lsp
