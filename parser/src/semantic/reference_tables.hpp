#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Fixed tables of the commands that refer to labels, cite, define or use glossary entries, and
// of the commands that the semantic model tracks. Names are compared exactly, without backslash.
namespace quorvel::semantic {

// Which reference command a name is; the number is the command's 8-bit kind.
enum class ReferenceKind : std::uint8_t {
  Ref = 0,
  Pageref = 1,
  Eqref = 2,
  Autoref = 3,
  Nameref = 4,
  Cref = 5,
  CapitalCref = 6, // \Cref
  Vref = 7,
  CapitalVref = 8, // \Vref
  Cpageref = 9,
  None = 255, // not a reference command
};

enum class CitationKind : std::uint8_t {
  Cite = 0,   // a citing command
  Nocite = 1, // \nocite
  None = 2,   // any other name
};

enum class GlossaryEntryKind : std::uint8_t {
  Entry = 0,        // \newglossaryentry and its long and provide forms
  Acronym = 1,      // \newacronym
  Abbreviation = 2, // \newabbreviation
  None = 255,
};

ReferenceKind reference_kind(std::string_view name);
// Whether the reference command takes a comma-separated list of keys (the cleveref and varioref
// families) rather than a single key.
bool splits_keys_at_commas(ReferenceKind kind);

CitationKind citation_kind(std::string_view name);

GlossaryEntryKind glossary_definition_kind(std::string_view name);

// The glossaries commands that print or refer to an entry (\gls, \Glspl, \acrshort, ...).
bool is_glossary_reference(std::string_view name);

// Every name that reference_kind, citation_kind (citing commands and `nocite`) and
// glossary_definition_kind classify, for building quick look-up filters.
std::vector<std::string_view> classified_names();

// Commands the semantic model records: labels, references, citations, glossary definitions and
// references, and colour definitions.
bool is_tracked_command(std::string_view name);

} // namespace quorvel::semantic
