/*
 * Builds completion items from keys already collected elsewhere in the project. The citation path
 * walks the entries of the bibliography models, drops repeats by lowercased key and gives each
 * item a filter text and resolve data. The glossary path filters by prefix, sorts and drops exact
 * repeats. Both take lists of pointers that are dereferenced unchecked, so none may be null.
 */
#include "lsp/key_completion.hpp"

#include "lsp/completion_resolve_data.hpp"
#include "unicode/lowercase.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <unordered_set>

namespace quorvel::lsp {

namespace {

constexpr std::size_t kFilterTextLimit = 128;

// The key, then the title and the author (or editor), so that the editor matches any of them;
// cut to at most 128 bytes, at a character boundary.
std::string filter_text(const bib::semantic::Entry& entry) {
  std::string text = entry.key;
  if (entry.title) {
    text += ' ';
    text += *entry.title;
  }
  if (entry.author) {
    text += ' ';
    text += *entry.author;
  }
  if (text.size() > kFilterTextLimit) {
    std::size_t cut = kFilterTextLimit;
    // Steps back out of a character that the limit would split: when a two-byte character starts
    // at byte 127, byte 128 is inside it and the text is cut to 127 bytes.
    while (cut > 0 && !unicode::is_char_boundary(text, cut))
      --cut;
    text.resize(cut);
  }
  return text;
}

} // namespace

std::vector<CompletionItem>
citation_completion_items(const std::vector<const bib::semantic::Model*>& bibliographies,
                          const std::string& document_path) {
  std::vector<CompletionItem> items;
  std::unordered_set<std::string> seen;
  for (const bib::semantic::Model* model : bibliographies)
    for (const bib::semantic::Entry& entry : model->entries) {
      // The lowered key is both the identity for dropping repeats and the sort text. The set
      // stores its own copy, so the string can still be moved into the item.
      std::string lower = unicode::lowercase_full(entry.key);
      if (!seen.insert(lower).second) continue;
      CompletionItem item = item_of(entry.key, item_kind::kReference);
      item.sort_text = std::move(lower);
      item.filter_text = filter_text(entry);
      item.data = CompletionResolveData{CompletionResolveData::Citation{document_path, entry.key}}
                      .to_value();
      items.push_back(std::move(item));
    }
  std::stable_sort(
      items.begin(), items.end(),
      [](const CompletionItem& a, const CompletionItem& b) { return a.label < b.label; });
  return items;
}

std::vector<CompletionItem>
glossary_completion_items(const std::vector<const std::vector<tree::CompactString>*>& documents,
                          std::string_view prefix) {
  std::vector<std::string> keys;
  for (const std::vector<tree::CompactString>* document : documents)
    for (const tree::CompactString& key : *document)
      if (key.view().starts_with(prefix)) keys.emplace_back(key.view());
  // `std::unique` removes only neighbouring repeats, so the keys must be sorted first.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<CompletionItem> items;
  items.reserve(keys.size());
  for (std::string& key : keys)
    items.push_back(item_of(std::move(key), item_kind::kReference));
  return items;
}

} // namespace quorvel::lsp
