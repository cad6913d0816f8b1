#pragma once

#include "database/database.hpp"
#include "lsp/messages.hpp"
#include "lsp/protocol.hpp"
#include "lsp/request.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace quorvel::lsp {

// How a highlighted occurrence uses its name.
enum class HighlightKind { Text = 1, Read = 2, Write = 3 };

struct DocumentHighlight {
  Range range;
  HighlightKind kind = HighlightKind::Text;
};

void to_json(Json& json, const DocumentHighlight& highlight);

// textDocument/documentHighlight: the array of the occurrences, in the open document, of the
// label or cite key at the request's position, or of the environment whose `\begin` or `\end`
// holds it (empty for a `.bib` document, when nothing is found or on cancellation).
Json document_highlight(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                        const Json& params);

// The highlights at a byte offset of the open document.
std::vector<DocumentHighlight> highlights_at(const incremental::Snapshot& snapshot,
                                             std::string_view path, const TextBuffer& buffer,
                                             std::size_t offset);

// The name groups of the `\begin` and `\end` of the environment whose `\begin` or `\end` holds
// the offset (not those of nested environments); a lone `\begin` or `\end` gives its own.
std::vector<tree::TextRange> environment_highlights(const tree::SyntaxNode& root,
                                                    std::size_t offset);

} // namespace quorvel::lsp
