#pragma once

#include "linter/finding.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <string_view>

// Edits that BibTeX rules attach to their findings.
namespace quorvel::bib::linter::rules::edits {

// A safe fix that deletes one FIELD of an ENTRY with the separator that belongs to it: the only
// field goes from the end of the key to the closing delimiter (commas, blanks and comments
// between them too); the last of several from the end of the field before it (taking the comma
// before it); any other from its start to the start of the next field. Nothing when the field
// is not a field of an ENTRY, or when the entry has no key or closing delimiter to anchor the
// deletion of its only field.
std::optional<::quorvel::linter::Fix> delete_field(const tree::SyntaxNode& field,
                                                   std::string_view description);

} // namespace quorvel::bib::linter::rules::edits
