#pragma once

#include "lsp/messages.hpp"
#include "lsp/protocol.hpp"
#include "text/position.hpp"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace quorvel::lsp {

// The edits of a workspace edit, by document URI: the `changes` of a WorkspaceEdit.
using EditMap = std::map<std::string, std::vector<TextEdit>>;

// Appends an edit replacing bytes [start, end) of the document, whose positions `mapper`
// converts, with `new_text`.
void push_edit(EditMap& edits, const std::string& uri, const text::PositionMapper& mapper,
               std::size_t start, std::size_t end, const std::string& new_text);

// Sorts every document's edits by where they start and then where they end (equal ones keep
// their order), drops an edit equal to the one before it and documents left without edits.
void normalize_edits(EditMap& edits);

// The map as a JSON object of URI to edit arrays.
Json changes_json(const EditMap& edits);

} // namespace quorvel::lsp
