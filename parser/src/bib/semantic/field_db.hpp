#pragma once

#include "tree/compact_string.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvel::bib {

// What a field's value is, as far as the formatter cares.
enum class BibFieldCategory : std::uint8_t {
  Name = 0,     // an "and"-separated name list
  Date = 1,     // a date or one of its parts
  Verbatim = 2, // never reshaped (URLs, DOIs, file names)
  Literal = 3,  // everything else, and every field the database does not list
};

// One required element of an entry type: one field name, or alternatives of which any one
// satisfies it. Names are lower case.
struct BibRequirement {
  std::vector<tree::CompactString> names;
  bool alternatives = false; // written as a list of names

  friend bool operator==(const BibRequirement&, const BibRequirement&) = default;
};

struct BibEntryType {
  std::vector<BibRequirement> required;      // in the document's order
  std::vector<tree::CompactString> optional; // in the document's curated order
};

struct BibFieldDef {
  BibFieldCategory category = BibFieldCategory::Literal;
};

template <class V>
using BibNameMap =
    std::unordered_map<tree::CompactString, V, tree::CompactStringHash, tree::CompactStringEq>;

// The entry types and fields of BibTeX and BibLaTeX that the formatter and the linter know, and
// the classic field names that stand for BibLaTeX ones. Keys are lower case; every lookup
// lower-cases the name it is asked for (full Unicode mapping). Never changed once built.
class BibFieldDb {
public:
  // The process-wide database from the embedded data/bib_fields.json, built by the first caller
  // (concurrent first callers wait for it) and read without locks afterwards.
  static const BibFieldDb& builtin();

  const BibEntryType* entry_type(std::string_view name) const;
  const BibFieldDef* field(std::string_view name) const;
  // The category of `field(name)`; `Literal` for a field the database does not list.
  BibFieldCategory field_category(std::string_view name) const;
  // The canonical name of an alias, else the lower-cased name itself.
  std::string canonical_field(std::string_view name) const;

  const BibNameMap<BibEntryType>& entry_types() const { return entries_; }
  const BibNameMap<BibFieldDef>& fields() const { return fields_; }
  const BibNameMap<tree::CompactString>& aliases() const { return aliases_; }

  // For the loader: keys and values must already be lower case.
  void reserve(std::size_t entries, std::size_t fields, std::size_t aliases);
  void insert_entry_type(tree::CompactString name, BibEntryType type);
  void insert_field(tree::CompactString name, BibFieldDef def);
  void insert_alias(tree::CompactString alias, tree::CompactString canonical);

private:
  BibNameMap<BibEntryType> entries_;
  BibNameMap<BibFieldDef> fields_;
  BibNameMap<tree::CompactString> aliases_;
};

namespace signature {

// The name in lower case: the full Unicode lower-case mapping, final sigma included.
tree::CompactString lower_key(std::string_view name);

// Reads a document in the schema of data/bib_fields.json. The error is the reader's message.
struct FieldDocument {
  std::optional<BibFieldDb> db;
  std::string error; // empty when `db` holds the database
};
FieldDocument read_field_document(std::string_view text);

// Builds the database from the embedded data/bib_fields.json; a malformed document is a broken
// invariant and aborts with "bundled data/bib_fields.json must be valid: <reason>".
BibFieldDb load_builtin();

} // namespace signature

} // namespace quorvel::bib
