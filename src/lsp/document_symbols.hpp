#pragma once

#include "bib/semantic/model.hpp"
#include "database/database.hpp"
#include "lsp/messages.hpp"
#include "lsp/request.hpp"
#include "project/auxfile.hpp"
#include "semantic/outline.hpp"
#include "text/position.hpp"

#include <cstddef>

namespace quorvel::lsp {

// textDocument/documentSymbol: the outline of the open document as nested DocumentSymbols
// (one per entry for a `.bib` file); sections are numbered and labels, floats and theorems get
// their numbers as detail from the `.aux` files of the build (`build.aux_dir`) when there are.
Json document_symbols(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                      const BuildSettings& build);

// One outline item with its children as a DocumentSymbol. `toc_cursor` is the index of the
// first table-of-contents entry a section may still take its number from; the conversion of
// one request shares it, and a numbered section moves it past its entry.
Json outline_symbol(const semantic::OutlineItem& item, const text::PositionMapper& mapper,
                    const project::auxfile::AuxData* aux, std::size_t& toc_cursor);

// One BibTeX entry as a DocumentSymbol: its key, with its type as detail.
Json bib_entry_symbol(const bib::semantic::Entry& entry, const text::PositionMapper& mapper);

} // namespace quorvel::lsp
