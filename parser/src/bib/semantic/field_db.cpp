/*
 * Answers name lookups in the field database and fills it from the embedded document. Lookups
 * lower-case the name they are given, and the loader passes its keys through lower_key(), so both
 * sides fold case the same way. builtin() runs load_builtin() on its first call and returns the
 * same object from then on.
 */
#include "bib/semantic/field_db.hpp"

#include "data/embedded.hpp"
#include "base/internal_error.hpp"
#include "unicode/lowercase.hpp"

namespace quorvel::bib {

namespace {

// Returns a pointer into the map, or null when the name is absent; it is valid only as long as
// that element stays in the map.
template <class Map>
const typename Map::mapped_type* find_lower(const Map& map, std::string_view name) {
  const std::string key = unicode::lowercase_full(name);
  auto it = map.find(std::string_view(key));
  return it == map.end() ? nullptr : &it->second;
}

} // namespace

const BibFieldDb& BibFieldDb::builtin() {
  static const BibFieldDb db = signature::load_builtin();
  return db;
}

const BibEntryType* BibFieldDb::entry_type(std::string_view name) const {
  return find_lower(entries_, name);
}

const BibFieldDef* BibFieldDb::field(std::string_view name) const {
  return find_lower(fields_, name);
}

BibFieldCategory BibFieldDb::field_category(std::string_view name) const {
  const BibFieldDef* def = field(name);
  return def ? def->category : BibFieldCategory::Literal;
}

std::string BibFieldDb::canonical_field(std::string_view name) const {
  std::string key = unicode::lowercase_full(name);
  // One step only: the result is not looked up again, so an alias must map straight to its final
  // name.
  if (auto it = aliases_.find(std::string_view(key)); it != aliases_.end()) return it->second.str();
  return key;
}

void BibFieldDb::reserve(std::size_t entries, std::size_t fields, std::size_t aliases) {
  entries_.reserve(entries);
  fields_.reserve(fields);
  aliases_.reserve(aliases);
}

void BibFieldDb::insert_entry_type(tree::CompactString name, BibEntryType type) {
  // A repeated key replaces the earlier value, here and in the two inserts below.
  entries_.insert_or_assign(std::move(name), std::move(type));
}

void BibFieldDb::insert_field(tree::CompactString name, BibFieldDef def) {
  fields_.insert_or_assign(std::move(name), def);
}

void BibFieldDb::insert_alias(tree::CompactString alias, tree::CompactString canonical) {
  aliases_.insert_or_assign(std::move(alias), std::move(canonical));
}

namespace signature {

tree::CompactString lower_key(std::string_view name) {
  return tree::CompactString(unicode::lowercase_full(name));
}

BibFieldDb load_builtin() {
  FieldDocument document = read_field_document(data::bib_fields_json());
  if (!document.db) {
    base::internal_error("bundled data/bib_fields.json must be valid: " + document.error);
  }
  return std::move(*document.db);
}

} // namespace signature

} // namespace quorvel::bib
