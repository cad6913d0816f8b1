#pragma once

#include "database/database.hpp"
#include "lsp/format_options.hpp"
#include "lsp/messages.hpp"
#include "lsp/request.hpp"

// The answers to textDocument/formatting, rangeFormatting and onTypeFormatting: TextEdit[] or
// null. Each prefers the database's parse of the document when the database's text is the
// open text, and else parses the open text itself; edits always refer to the open text.
namespace quorvel::lsp {

// One edit replacing the whole document with its formatted text; null when formatting
// changes nothing or the document cannot be formatted (parse errors, a refused construct).
Json formatting(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                const FormatOptions& options);

// Line edits that format the top-level nodes that `params.range` touches ([] when nothing
// changes); null for a `.bib` document, a document with parse errors or a range that touches
// no node.
Json range_formatting(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                      const FormatOptions& options, const Json& params);

// After a typed character at `params.position`: the line edits of range formatting at that
// point when a "}" just closed a group spanning several lines, else []; null as for range
// formatting.
Json on_type_formatting(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                        const FormatOptions& options, const Json& params);

} // namespace quorvel::lsp
