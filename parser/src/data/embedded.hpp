#pragma once

#include <string_view>

// Data documents compiled into the executable at build time (see cmake/embed.cmake).
namespace quorvel::data {

// The text of data/bib_fields.json: the BibTeX and BibLaTeX entry types and fields.
std::string_view bib_fields_json();

// Completion data (see semantic/completion.hpp): TikZ and PGF libraries, colour names and
// models, argument values, and the class-name and package-name lists.
std::string_view tikz_libraries_json();
std::string_view colors_json();
std::string_view arg_enums_json();
std::string_view class_names_txt();
std::string_view package_names_txt();

} // namespace quorvel::data
