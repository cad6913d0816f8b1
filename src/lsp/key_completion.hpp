#pragma once

#include "bib/semantic/model.hpp"
#include "lsp/completion_item.hpp"
#include "tree/compact_string.hpp"

#include <string>
#include <string_view>
#include <vector>

// Completion of the keys that live in other files of the project: citation keys from the
// bibliographies a document sees, and glossary keys from the documents of its project.
namespace quorvel::lsp {

// Every entry key of the bibliographies (in the order given), each once: a key that differs
// from an earlier one only in case is left out. Sorted by key; the typed prefix is not applied,
// since the editor filters by the filter text (key, title and author). Each item carries the
// resolve data of its key and the document.
std::vector<CompletionItem>
citation_completion_items(const std::vector<const bib::semantic::Model*>& bibliographies,
                          const std::string& document_path);

// The glossary keys of the project's documents that start with the prefix, sorted by bytes,
// each once.
std::vector<CompletionItem>
glossary_completion_items(const std::vector<const std::vector<tree::CompactString>*>& documents,
                          std::string_view prefix);

} // namespace quorvel::lsp
