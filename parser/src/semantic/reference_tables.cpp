/*
 * Sorts LaTeX command names into references, citations, glossary definitions and glossary uses by
 * looking them up in constant tables. The lookups are case-sensitive linear scans that keep no
 * state, so they can be called in any order. is_tracked_command joins the separate classifiers and
 * adds a few names of its own, while classified_names lists the names behind three of them.
 */
#include "semantic/reference_tables.hpp"

#include <algorithm>
#include <array>

namespace quorvel::semantic {

namespace {

using namespace std::string_view_literals;

// Indexed by ReferenceKind.
constexpr std::array kReferenceCommands = {
    "ref"sv,  "pageref"sv, "eqref"sv, "autoref"sv, "nameref"sv,
    "cref"sv, "Cref"sv,    "vref"sv,  "Vref"sv,    "cpageref"sv,
};

// `nocite` is left out because citation_kind tests it first and gives it a kind of its own.
constexpr std::array kCitingCommands = {
    "cite"sv,           "Cite"sv,           "citep"sv,        "Citep"sv,        "citet"sv,
    "Citet"sv,          "citealt"sv,        "Citealt"sv,      "citealp"sv,      "Citealp"sv,
    "citenum"sv,        "citeurl"sv,        "citeyear"sv,     "footcite"sv,     "Footcite"sv,
    "textcite"sv,       "Textcite"sv,       "autocite"sv,     "Autocite"sv,     "fullcite"sv,
    "citedate"sv,       "notecite"sv,       "Notecite"sv,     "citename"sv,     "citelist"sv,
    "parencite"sv,      "Parencite"sv,      "smartcite"sv,    "Smartcite"sv,    "supercite"sv,
    "citetitle"sv,      "Citetitle"sv,      "pnotecite"sv,    "Pnotecite"sv,    "fnotecite"sv,
    "Fnotecite"sv,      "citefield"sv,      "citeauthor"sv,   "Citeauthor"sv,   "citetalias"sv,
    "citepalias"sv,     "citeyearpar"sv,    "footcitetext"sv, "Footcitetext"sv, "footfullcite"sv,
    "citefullauthor"sv, "Citefullauthor"sv,
};

constexpr std::array kGlossaryReferences = {
    "gls"sv,
    "Gls"sv,
    "GLS"sv,
    "glspl"sv,
    "Glspl"sv,
    "GLSpl"sv,
    "glstext"sv,
    "Glstext"sv,
    "glsfirst"sv,
    "Glsfirst"sv,
    "glsplural"sv,
    "Glsplural"sv,
    "glsfirstplural"sv,
    "Glsfirstplural"sv,
    "glsdesc"sv,
    "Glsdesc"sv,
    "glsname"sv,
    "Glsname"sv,
    "glssymbol"sv,
    "Glssymbol"sv,
    "glslink"sv,
    "glsdisp"sv,
    "glsadd"sv,
    "glsxtrshort"sv,
    "Glsxtrshort"sv,
    "glsxtrlong"sv,
    "Glsxtrlong"sv,
    "glsxtrfull"sv,
    "Glsxtrfull"sv,
};

// \acrshort, \Acrlongpl, \ACRfull, ...: one prefix followed by one form.
constexpr std::array kAcronymPrefixes = {"acr"sv, "Acr"sv, "ACR"sv};
constexpr std::array kAcronymForms = {"short"sv,   "long"sv,   "full"sv,
                                      "shortpl"sv, "longpl"sv, "fullpl"sv};

constexpr std::array kColourDefinitions = {"definecolor"sv, "providecolor"sv, "colorlet"sv};

template <std::size_t N>
constexpr bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  // string_view equality compares lengths first, so most candidates cost one comparison.
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Splits the name after its third character and looks up both halves. `Acrlongpl` gives `Acr` and
// `longpl` and matches; `acrshorts` fails on `shorts`.
bool is_acronym_reference(std::string_view name) {
  // The length test also keeps substr(3) in range, since substr throws when its start lies past
  // the end. `acrlong` has exactly 3 + 4 = 7 characters.
  if (name.size() < 7) return false; // the shortest is a prefix and "long"
  return contains(kAcronymPrefixes, name.substr(0, 3)) && contains(kAcronymForms, name.substr(3));
}

} // namespace

ReferenceKind reference_kind(std::string_view name) {
  for (std::size_t i = 0; i < kReferenceCommands.size(); ++i) {
    // The position is the enum value, so the table and ReferenceKind must keep the same order:
    // `cref` stands at index 5, which is ReferenceKind::Cref.
    if (kReferenceCommands[i] == name) return static_cast<ReferenceKind>(i);
  }
  return ReferenceKind::None;
}

bool splits_keys_at_commas(ReferenceKind kind) {
  // Relies on the enum's numbering: Cref to Cpageref are 5 to 9 without a gap. Eqref (2) lies
  // below and None (255) above, so both give false.
  return kind >= ReferenceKind::Cref && kind <= ReferenceKind::Cpageref;
}

CitationKind citation_kind(std::string_view name) {
  if (name == "nocite") return CitationKind::Nocite;
  return contains(kCitingCommands, name) ? CitationKind::Cite : CitationKind::None;
}

// classified_names repeats these names as literals. A name added here must be added there too, or
// a filter built from that list would miss it.
GlossaryEntryKind glossary_definition_kind(std::string_view name) {
  if (name == "newglossaryentry" || name == "longnewglossaryentry" ||
      name == "provideglossaryentry" || name == "longprovideglossaryentry") {
    return GlossaryEntryKind::Entry;
  }
  if (name == "newacronym") return GlossaryEntryKind::Acronym;
  if (name == "newabbreviation") return GlossaryEntryKind::Abbreviation;
  return GlossaryEntryKind::None;
}

bool is_glossary_reference(std::string_view name) {
  return contains(kGlossaryReferences, name) || is_acronym_reference(name);
}

// The views point at string literals, so they outlive the returned vector.
std::vector<std::string_view> classified_names() {
  std::vector<std::string_view> out(kReferenceCommands.begin(), kReferenceCommands.end());
  out.insert(out.end(), kCitingCommands.begin(), kCitingCommands.end());
  out.insert(out.end(),
             {"nocite"sv, "newglossaryentry"sv, "longnewglossaryentry"sv, "provideglossaryentry"sv,
              "longprovideglossaryentry"sv, "newacronym"sv, "newabbreviation"sv});
  return out;
}

bool is_tracked_command(std::string_view name) {
  return name == "tag" || name == "hyperref" || name == "label" ||
         reference_kind(name) != ReferenceKind::None || citation_kind(name) != CitationKind::None ||
         is_glossary_reference(name) || glossary_definition_kind(name) != GlossaryEntryKind::None ||
         contains(kColourDefinitions, name);
}

} // namespace quorvel::semantic
