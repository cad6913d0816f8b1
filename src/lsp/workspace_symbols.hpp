#pragma once

#include "database/database.hpp"
#include "lsp/messages.hpp"
#include "semantic/outline.hpp"
#include "text/position.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::lsp {

// workspace/symbol: every outline item of every LaTeX file of the workspace whose name holds
// the query (`params.query`, ASCII letters in any case) as SymbolInformation, in path order and
// then in outline order, unranked and unlimited. Positions count in `encoding`.
Json workspace_symbols(const incremental::Snapshot& snapshot, const Json& params,
                       text::PositionEncoding encoding);

// Where the matches of one file go and what they carry.
struct WorkspaceSymbolFile {
  std::string uri;
  std::optional<std::string> container; // the file's stem
  const text::PositionMapper& mapper;
};

// Appends the items of one file's outline whose ASCII-lower-cased name contains `query` (itself
// lower-cased; empty matches all), each item before its children, whether or not it matched.
void collect_workspace_symbols(const std::vector<semantic::OutlineItem>& items,
                               std::string_view query, const WorkspaceSymbolFile& file, Json& out);

} // namespace quorvel::lsp
