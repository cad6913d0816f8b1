#pragma once

#include "database/database.hpp"
#include "model/model.hpp"
#include "tree/cursor.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace quorvel::lsp {

// A LaTeX document as a request sees it: the tree, the semantic model and the path under
// which the project knows it.
struct DocumentView {
  std::string path;
  tree::SyntaxNode root;
  std::shared_ptr<const semantic::SemanticModel> model;
};

// The tree and model of an open text that the database does not have as it stands: parsed
// with the flags of the path's kind against the configured declarations, parse errors
// dropped.
struct OpenParse {
  tree::SyntaxNode root;
  std::shared_ptr<const semantic::SemanticModel> model;
};
OpenParse parse_open_text(const incremental::Snapshot& snapshot, std::string_view path,
                          std::string_view text);

// The database's parse and path when its text for the path equals the open text; otherwise
// the open text parsed now, under the request's path. A `.bib` path is read as LaTeX too.
DocumentView document_view(const incremental::Snapshot& snapshot, std::string_view path,
                           const incremental::SharedText& text);

} // namespace quorvel::lsp
