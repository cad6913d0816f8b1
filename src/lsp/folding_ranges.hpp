#pragma once

#include "database/database.hpp"
#include "lsp/messages.hpp"
#include "lsp/request.hpp"
#include "text/position.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::lsp {

// A span of lines the editor may collapse; `kind` is "comment" for a run of comment lines and
// absent for sections and environments.
struct FoldingRange {
  std::uint32_t start_line = 0;
  std::uint32_t end_line = 0;
  std::optional<std::string> kind;

  friend bool operator==(const FoldingRange&, const FoldingRange&) = default;
};

void to_json(Json& json, const FoldingRange& range);

// textDocument/foldingRange: the foldable sections, environments and comment runs of the open
// document; none for a `.bib` file.
Json folding_ranges(const incremental::Snapshot& snapshot, const DocumentRequest& request);

// The folds of a LaTeX tree: sections, then environments, then runs of whole-line comments.
std::vector<FoldingRange> compute_folding_ranges(const tree::SyntaxNode& root,
                                                 const text::PositionMapper& mapper);

} // namespace quorvel::lsp
