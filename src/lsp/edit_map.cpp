/*
 * Collects text edits per document, turning byte offsets into positions, and writes them out as
 * JSON. Sorting and removing duplicates is a separate step that neither of the others performs.
 */
#include "lsp/edit_map.hpp"

#include <algorithm>
#include <tuple>

namespace quorvel::lsp {

namespace {

auto start_and_end(const TextEdit& edit) {
  const auto& [start, end] = edit.range;
  return std::tuple(start.line, start.character, end.line, end.character);
}

bool same_edit(const TextEdit& a, const TextEdit& b) {
  return start_and_end(a) == start_and_end(b) && a.new_text == b.new_text;
}

} // namespace

void push_edit(EditMap& edits, const std::string& uri, const text::PositionMapper& mapper,
               std::size_t start, std::size_t end, const std::string& new_text) {
  edits[uri].push_back(
      TextEdit{Range{mapper.position_of(start), mapper.position_of(end)}, new_text});
}

void normalize_edits(EditMap& edits) {
  for (auto it = edits.begin(); it != edits.end();) {
    auto& list = it->second;
    std::stable_sort(list.begin(), list.end(), [](const TextEdit& a, const TextEdit& b) {
      return start_and_end(a) < start_and_end(b);
    });
    // Only neighbours are compared: insertions A, B, A at one position all stay.
    list.erase(std::unique(list.begin(), list.end(), same_edit), list.end());
    // Erasing returns the next entry, which keeps the loop's iterator valid.
    it = list.empty() ? edits.erase(it) : std::next(it);
  }
}

Json changes_json(const EditMap& edits) {
  Json changes = Json::object();
  for (const auto& [uri, list] : edits)
    changes[uri] = list;
  return changes;
}

} // namespace quorvel::lsp
