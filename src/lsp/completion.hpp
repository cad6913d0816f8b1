#pragma once

#include "database/database.hpp"
#include "lsp/messages.hpp"
#include "lsp/request.hpp"

// The job of textDocument/completion.
namespace quorvel::lsp {

// Answers textDocument/completion at the params' position in the open text: a CompletionList
// (always incomplete) of the commands, environments, labels, citation and glossary keys, file
// names, packages, colours and argument values that fit there, or of entry types, field names
// and macros in a `.bib` document. `texmf` is the editor's setting for the TeX installation,
// whose index is built at the first completion of a package or class name.
Json completion(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                const Json& params, const TexmfConfig& texmf);

} // namespace quorvel::lsp
