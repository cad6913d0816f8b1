#pragma once

#include "bibtex/comments.hpp"
#include "tree/green.hpp"

#include <cstdint>
#include <span>

// What BibTeX reads of an entry, where the grammar is more lenient than BibTeX: the layout must
// not turn an entry that BibTeX reads only in part into one it reads otherwise.
namespace quorvel::bib::formatter {

// Whether the entry has a comma between the key and the first field and one comma, no more,
// between two fields, as the layout writes them. The grammar also takes an entry without that
// first comma or with commas in a row, where BibTeX stops reading it with an error (and takes a
// field name right after the opening delimiter for the key).
bool commas_as_bibtex_reads(const tree::GreenNode& entry);

// Whether the fields in `order` (their source positions) put the same fields before the first
// `%` comment as the source order does. Inside an entry a `%` is no comment to BibTeX but an
// error that skips the rest of the entry: it reads the fields before the first comment only.
bool reads_same_fields(std::span<const std::uint32_t> order, const CommentPlacement& comments);

} // namespace quorvel::bib::formatter
