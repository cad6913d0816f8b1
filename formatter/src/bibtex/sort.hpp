#pragma once

#include "bib/semantic/field_db.hpp"
#include "bibtex/green_access.hpp"
#include "tree/cursor.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The canonical order of a `.bib` file: entries sorted by key within runs of adjacent entries,
// and the fields of each entry in its type's declared order. Both sorts are stable.
namespace quorvel::bib::formatter {

// The child nodes of a BibTeX ROOT in output order. Every run of adjacent ENTRY nodes is sorted
// by lower-cased key, unless one of its entries has a `crossref` or `xdata` field (BibTeX
// resolves those in file order). An entry right after `@comment` entries of which one carries a
// `skip` directive is pinned: it stays where it is and ends the run before it.
// Junk that is only white space (a stray vertical tab, say) is left out: it lays out as nothing,
// so it must neither split a run nor break a pin, or the next format would order differently.
std::vector<tree::SyntaxNode> sort_entries(const tree::SyntaxNode& root);

// Whether the node is JUNK made only of white space.
bool is_blank_junk(const tree::SyntaxNode& node);

// The field orders of the entry types met during one format call, each built once.
class FieldOrders {
public:
  explicit FieldOrders(const BibFieldDb& db) : db_(db) {}

  // The FIELD children of an ENTRY in output order: the fields the type declares (required,
  // then optional, each name at its first place), then the others by lower-cased name.
  // Aliases are not mapped: `journal` sits where the type's lists put `journal`.
  std::vector<tree::SyntaxNode> sort_fields(const tree::SyntaxNode& entry);
  // The same over the entry's fields in source order (`fields_of`), for an entry of the type
  // (as written).
  std::vector<FieldRef> sort(std::vector<FieldRef> fields, const std::string& type);

  const BibFieldDb& db() const { return db_; }

private:
  using Order = std::unordered_map<std::string, std::size_t>;
  const Order* order_of(const std::string& type);

  const BibFieldDb& db_;
  std::unordered_map<std::string, Order> orders_;
};

// `FieldOrders(db).sort_fields(entry)`.
std::vector<tree::SyntaxNode> sort_fields(const tree::SyntaxNode& entry, const BibFieldDb& db);

} // namespace quorvel::bib::formatter
