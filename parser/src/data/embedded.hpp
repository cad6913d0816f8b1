#pragma once

#include <string_view>

// Data documents compiled into the executable at build time (see cmake/embed.cmake).
namespace quorvel::data {

// The text of data/signatures.json: the built-in command and environment signatures.
std::string_view signatures_json();

// The text of data/bib_fields.json: the BibTeX and BibLaTeX entry types and fields.
std::string_view bib_fields_json();

} // namespace quorvel::data
