#pragma once

#include "database/database.hpp"
#include "incremental/parse_latex.hpp"
#include "semantic/signature.hpp"

#include <optional>

// A registered document read with what is declared around it. The database parses each file
// with the configured declarations and its own; but a verbatim environment that a package in the
// document's scope defines, or that a document including it defines (a code listing of a
// chapter defined in the main file's preamble), changes how the text reads: its body is no
// LaTeX to lay out or to lint.
namespace quorvel::lsp {

struct Surroundings {
  // The signatures in the document's scope: its packages', its own and the configured ones,
  // over those of the documents that include it when the text names an environment that these
  // do not know.
  semantic::SignatureDb scope;
  // The text parsed again with them, when they change how it reads; otherwise the database's
  // parse stands.
  std::optional<incremental::ParsedLatex> reparsed;
};

// Throws `incremental::Cancelled` as the snapshot does.
Surroundings read_with_surroundings(const incremental::Snapshot& snapshot,
                                    const incremental::LatexFacts& facts);

} // namespace quorvel::lsp
