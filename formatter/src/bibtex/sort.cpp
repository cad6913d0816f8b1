/*
 * Puts top-level nodes, and the fields of an entry, in the order they are laid out in.
 * `sort_entries` drops blank junk, pins entries that a skip directive governs, then sorts each run
 * of neighbouring free entries on its own, so no entry crosses a pinned one or a node of another
 * kind. `FieldOrders` ranks fields by the place of their name in the database's entry type and
 * keeps the ranking per type, so reusing one object saves work.
 */
#include "bibtex/sort.hpp"

#include "bibtex/directive.hpp"
#include "syntax/bibtex/nodes.hpp"
#include "unicode/lowercase.hpp"
#include "unicode/properties.hpp"

#include <algorithm>
#include <optional>
#include <span>

namespace quorvel::bib::formatter {

namespace {

using bib::syntax::kind_of;
using tree::SyntaxNode;

// Whether any entry of the run has a field whose lower-cased name is `crossref` or `xdata`.
bool has_cross_reference(std::span<const SyntaxNode> run) {
  // One such field keeps the source order of the whole run: BibTeX needs a `crossref` target to
  // stand after the entries that refer to it.
  for (const SyntaxNode& entry : run) {
    for (const FieldRef& field : fields_of(entry)) {
      const std::string lower = unicode::lowercase_full(field.name());
      if (lower == "crossref" || lower == "xdata") return true;
    }
  }
  return false;
}

// Sorts a run of entries by lower-cased key (byte order, a prefix first), keeping the source
// order of equal keys. Keys are lower-cased once, not at every comparison.
void sort_run(std::span<const SyntaxNode> run, std::vector<SyntaxNode>& out) {
  struct Key {
    std::string key;
    std::size_t position;
  };
  std::vector<Key> keys;
  keys.reserve(run.size());
  for (std::size_t i = 0; i < run.size(); ++i) {
    const auto key = bib::syntax::Entry::key(run[i]);
    // An entry without a key gets an empty one and so sorts first.
    keys.push_back({key ? unicode::lowercase_full(key->text) : std::string(), i});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (const int c = a.key.compare(b.key); c != 0) return c < 0;
    // std::sort is not stable; the position decides between equal keys, such as `Abc1` and `abc1`
    // once lower-cased.
    return a.position < b.position;
  });
  for (const Key& key : keys)
    out.push_back(run[key.position]);
}

} // namespace

bool is_blank_junk(const SyntaxNode& node) {
  if (kind_of(node) != SyntaxKind::JUNK) return false;
  return unicode::trim_white_space(node.text()).empty();
}

std::vector<SyntaxNode> sort_entries(const SyntaxNode& root) {
  std::vector<SyntaxNode> nodes;
  for (const SyntaxNode& child : root.children()) {
    // Blank junk goes before runs are formed; left in, the white space between two entries would
    // end a run.
    if (!is_blank_junk(child)) nodes.push_back(child);
  }
  if (nodes.empty()) return nodes;

  std::vector<bool> pinned(nodes.size(), false);
  bool pending = false;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const SyntaxKind kind = kind_of(nodes[i]);
    // A comment entry between a skip and its entry leaves `pending` set, any other node clears it:
    // skip, @comment, entry pins the entry; skip, @string, entry pins nothing.
    if (kind == SyntaxKind::COMMENT_ENTRY) {
      if (comment_directive(nodes[i]) == directives::DirectiveVerb::Skip) pending = true;
      continue;
    }
    if (pending && kind == SyntaxKind::ENTRY) pinned[i] = true;
    pending = false;
  }

  std::vector<SyntaxNode> out;
  out.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size();) {
    if (kind_of(nodes[i]) != SyntaxKind::ENTRY || pinned[i]) {
      out.push_back(nodes[i++]);
      continue;
    }
    std::size_t end = i + 1;
    while (end < nodes.size() && kind_of(nodes[end]) == SyntaxKind::ENTRY && !pinned[end])
      ++end;
    const std::span<const SyntaxNode> run(nodes.data() + i, end - i);
    if (run.size() < 2 || has_cross_reference(run)) {
      out.insert(out.end(), run.begin(), run.end());
    } else {
      sort_run(run, out);
    }
    i = end;
  }
  return out;
}

const FieldOrders::Order* FieldOrders::order_of(const std::string& type) {
  if (auto it = orders_.find(type); it != orders_.end()) return &it->second;
  const BibEntryType* declared = db_.entry_type(type);
  if (!declared) return nullptr;
  Order order;
  // A repeated name does not grow the map, so places have no gaps: author, title, author, year get
  // 0, 1 and 2.
  auto add = [&order](const tree::CompactString& name) {
    order.emplace(name.str(), order.size()); // a name keeps its first place
  };
  for (const BibRequirement& requirement : declared->required)
    for (const tree::CompactString& name : requirement.names)
      add(name);
  for (const tree::CompactString& name : declared->optional)
    add(name);
  return &orders_.emplace(type, std::move(order)).first->second;
}

std::vector<FieldRef> FieldOrders::sort(std::vector<FieldRef> fields, const std::string& type) {
  if (fields.size() < 2) return fields;
  // Without a type, or with one the database lacks, `order` is null and the fields sort by name
  // alone.
  const Order* order = type.empty() ? nullptr : order_of(unicode::lowercase_full(type));
  struct Key {
    bool declared;
    std::size_t position;
    std::string name; // undeclared fields only
    std::size_t source;
  };
  std::vector<Key> keys;
  keys.reserve(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string lower = unicode::lowercase_full(fields[i].name());
    if (order) {
      if (auto it = order->find(lower); it != order->end()) {
        keys.push_back({true, it->second, {}, i});
        continue;
      }
    }
    keys.push_back({false, 0, std::move(lower), i});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    // Declared fields come first by place, the rest by lower-cased name. With only author (0) and
    // title (1) declared, note, title, abstract, author become author, title, abstract, note.
    if (a.declared != b.declared) return a.declared;
    if (a.declared) {
      if (a.position != b.position) return a.position < b.position;
    } else if (const int c = a.name.compare(b.name); c != 0) {
      return c < 0;
    }
    return a.source < b.source;
  });
  std::vector<FieldRef> out;
  out.reserve(fields.size());
  for (const Key& key : keys)
    out.push_back(fields[key.source]);
  return out;
}

std::vector<SyntaxNode> FieldOrders::sort_fields(const SyntaxNode& entry) {
  const std::string type = bib::syntax::Entry::type_name(entry).value_or("");
  std::vector<SyntaxNode> out;
  // `index` counts all children of the entry, not just its fields, as `child_at` needs.
  for (const FieldRef& field : sort(fields_of(entry), type))
    out.push_back(entry.child_at(field.index).node());
  return out;
}

std::vector<SyntaxNode> sort_fields(const SyntaxNode& entry, const BibFieldDb& db) {
  return FieldOrders(db).sort_fields(entry);
}

} // namespace quorvel::bib::formatter
