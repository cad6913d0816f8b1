#pragma once

#include "database/database.hpp"
#include "lsp/messages.hpp"
#include "lsp/protocol.hpp"
#include "lsp/request.hpp"
#include "lsp/text_buffer.hpp"
#include "model/model.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <string>

// textDocument/hover: a short Markdown text about what the cursor stands on: a package's
// metadata command, a command, an environment name, a package or class name, a citation key or a
// label.
namespace quorvel::lsp {

// A hover text with the byte range of what it is about.
struct HoverText {
  std::string markdown;
  tree::TextRange range;

  friend bool operator==(const HoverText&, const HoverText&) = default;
};

// The protocol's Hover: Markdown contents and the range in the document's positions.
struct Hover {
  std::string markdown;
  Range range;
};
void to_json(Json& json, const Hover& hover);

// One LaTeX document as hover reads it: its tree, model and signatures in scope (borrowed), its
// path, and the database for the project's bibliographies, labels and `.aux` files.
struct HoverDocument {
  const incremental::Snapshot& snapshot;
  tree::SyntaxNode root;
  const semantic::SemanticModel& model;
  const semantic::SignatureDb& signatures;
  std::string path;
  const BuildSettings& build;
};

// The answer of textDocument/hover (`params` a HoverParams): a Hover, or null when the cursor
// stands on nothing to show.
Json hover(const incremental::Snapshot& snapshot, const DocumentRequest& request,
           const Json& params, const BuildSettings& build);

// The hover at a byte offset of the open document: the database's analysis of the file when its
// text is the open text, else an analysis of the open text itself.
std::optional<Hover> hover_in_snapshot(const incremental::Snapshot& snapshot,
                                       const DocumentRequest& request, std::size_t offset,
                                       const BuildSettings& build);

// The hover text at a byte offset: the first kind of target that applies decides, in the order
// package metadata, command or environment, package or class name, citation, label.
std::optional<HoverText> hover_at(const HoverDocument& document, std::size_t offset);

} // namespace quorvel::lsp
