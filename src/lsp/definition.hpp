#pragma once

#include "database/database.hpp"
#include "lsp/location.hpp"
#include "lsp/messages.hpp"
#include "lsp/request.hpp"
#include "lsp/symbol_at.hpp"
#include "project/citations.hpp"
#include "project/labels.hpp"
#include "project/texmf_index.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::lsp {

// textDocument/definition: the array of locations that define what stands at the request's
// position (empty when nothing is found or the computation is cancelled).
Json goto_definition(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                     const Json& params, const TexmfConfig& texmf);

// The definitions of what stands at a byte offset of the open document: the labels a label
// reference names, the bibliography entries of cited keys, the user definitions of a command or
// environment in the related documents, or else the file of a document link.
std::vector<Location> definitions_at(const incremental::Snapshot& snapshot, std::string_view path,
                                     const TextBuffer& buffer, std::size_t offset,
                                     const std::optional<std::string>& directory,
                                     const project::texmf::TexmfIndex& index);

// The `\label` commands that define the names, in the files the resolved labels give.
std::vector<Location> label_definitions(const incremental::Snapshot& snapshot,
                                        const project::ResolvedLabels& labels,
                                        std::string_view path,
                                        const std::vector<std::string>& names,
                                        text::PositionEncoding encoding);

// The keys of the bibliography entries the document can see whose key equals a cited key,
// ASCII letters compared without regard to case; each entry once.
std::vector<Location> citation_definitions(const incremental::Snapshot& snapshot,
                                           const project::ResolvedCitations& citations,
                                           std::string_view path,
                                           const std::vector<std::string>& keys,
                                           text::PositionEncoding encoding);

// The start of the file that the first found document link at the offset names; empty when no
// link with a found file holds the offset or its path makes no URI.
std::vector<Location> link_definition(const tree::SyntaxNode& root,
                                      const std::optional<std::string>& directory,
                                      std::size_t offset, const project::texmf::TexmfIndex& index);

// Whether two keys are equal with ASCII letters compared without regard to case.
bool keys_match(std::string_view a, std::string_view b);

} // namespace quorvel::lsp
