/*
 * Turns the outline of an open LaTeX or BibTeX buffer into nested JSON symbols. The request is
 * routed by file kind; a LaTeX one gets its tree from the snapshot, its items from the semantic
 * pass and, for an absolute path, its numbers from the auxiliary data. A single cursor into the
 * contents entries runs through the whole recursion, so items have to be converted in document
 * order, each parent before its children.
 */
#include "lsp/document_symbols.hpp"

#include "lsp/aux_labels.hpp"
#include "lsp/outline_symbol_kind.hpp"
#include "lsp/protocol.hpp"
#include "lsp/text_range.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <string>
#include <string_view>

namespace quorvel::lsp {

namespace {

using semantic::OutlineItem;
using semantic::OutlineItemKind;

// The text with every White_Space character removed: a heading and its contents entry are
// compared this way, since LaTeX rewrites the spacing of the title it writes out.
std::string without_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const unicode::Decoded decoded = unicode::decode_at(text, pos);
    // White space is judged by code point, so a two-byte no-break space goes too, and what stays
    // is copied with all its bytes.
    if (!unicode::is_white_space(decoded.code_point)) out.append(text.substr(pos, decoded.length));
    pos += decoded.length;
  }
  return out;
}

// The number of the first numbered contents entry from the cursor on whose title is the
// section's; the cursor moves past it. Sections meet the cursor in document order, so two
// sections of one title take the first and the second entry.
std::optional<std::string>
section_number(const std::string& name, const project::auxfile::AuxData& aux, std::size_t& cursor) {
  const std::string wanted = without_white_space(name);
  // A title of blanks alone would equal any entry title that also strips to nothing, so it gets no
  // number and the cursor stays.
  if (wanted.empty()) return std::nullopt;
  const auto& entries = aux.toc_entries;
  // Entries that do not match are skipped for good once a later one does: with titles A, B, C and
  // the cursor at 1, section C takes entry 2 and sets the cursor to 3, after which B is no longer
  // found. A search without a match leaves the cursor alone, so an unnumbered section does not
  // cost later ones their entries.
  for (std::size_t i = std::min(cursor, entries.size()); i < entries.size(); ++i) {
    if (!entries[i].number || without_white_space(entries[i].title) != wanted) continue;
    cursor = i + 1;
    return entries[i].number;
  }
  return std::nullopt;
}

std::optional<std::string> label_number(const std::string& label,
                                        const project::auxfile::AuxData& aux) {
  const auto found = aux.label_numbers.find(label);
  if (found == aux.label_numbers.end()) return std::nullopt;
  return found->second;
}

// A float or theorem is numbered by its first label only.
std::optional<std::string> first_label_number(const OutlineItem& item,
                                              const project::auxfile::AuxData& aux) {
  // Only direct children count, and the search ends at the first label even when that one has no
  // number; a second label is not tried.
  for (const OutlineItem& child : item.children)
    if (child.kind == OutlineItemKind::Label) return label_number(child.name, aux);
  return std::nullopt;
}

Json latex_symbols(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                   const BuildSettings& build) {
  const std::string path = request.path.string();
  // The buffer's own text is passed, and the same buffer gives the mapper below, so byte ranges
  // and positions belong to one text.
  const auto facts = snapshot.latex_of_text(path, request.buffer->shared());
  Json symbols = Json::array();
  if (!facts) return symbols;
  const std::vector<OutlineItem> items = semantic::document_symbols(facts->root());
  // With nothing to number, the auxiliary data is not looked up.
  if (items.empty()) return symbols;
  // A document that is no local file (an untitled buffer) was never compiled.
  std::optional<project::auxfile::AuxData> aux;
  if (request.path.is_absolute())
    aux = aux_label_numbers(snapshot, snapshot.resolved_labels(),
                            incremental::IncrementalDb::normalize_path(path), build.aux_dir);
  std::size_t toc_cursor = 0;
  for (const OutlineItem& item : items)
    symbols.push_back(
        outline_symbol(item, request.buffer->mapper(), aux ? &*aux : nullptr, toc_cursor));
  return symbols;
}

Json bib_symbols(const incremental::Snapshot& snapshot, const DocumentRequest& request) {
  const auto facts = snapshot.bib_of_text(request.path.string(), request.buffer->shared());
  Json symbols = Json::array();
  if (!facts) return symbols;
  for (const bib::semantic::Entry& entry : facts->model.entries)
    symbols.push_back(bib_entry_symbol(entry, request.buffer->mapper()));
  return symbols;
}

} // namespace

Json outline_symbol(const OutlineItem& item, const text::PositionMapper& mapper,
                    const project::auxfile::AuxData* aux, std::size_t& toc_cursor) {
  std::string name = item.name;
  std::optional<std::string> detail;
  // Without auxiliary data names stay as written and no detail is set. With it, a section
  // "Results" numbered 2.1 becomes "2.1 Results", while the other numbered kinds keep their name
  // and carry the number as detail.
  if (aux) {
    switch (item.kind) {
    case OutlineItemKind::Section:
      if (const auto number = section_number(item.name, *aux, toc_cursor))
        name = *number + " " + item.name;
      break;
    case OutlineItemKind::Label:
      detail = label_number(item.name, *aux);
      break;
    case OutlineItemKind::Float:
    case OutlineItemKind::Theorem:
      detail = first_label_number(item, *aux);
      break;
    default:
      break;
    }
  }
  Json symbol{{"name", std::move(name)},
              {"kind", symbol_kind(item.kind)},
              {"range", range_of(mapper, item.range)},
              {"selectionRange", range_of(mapper, item.selection_range)}};
  // The key is left out, not set to null, when no number was found.
  if (detail) symbol["detail"] = std::move(*detail);
  if (!item.children.empty()) {
    Json children = Json::array();
    // The item has taken its own number by now, so a section uses its contents entry before its
    // subsections search from the moved cursor.
    for (const OutlineItem& child : item.children)
      children.push_back(outline_symbol(child, mapper, aux, toc_cursor));
    symbol["children"] = std::move(children);
  }
  return symbol;
}

Json bib_entry_symbol(const bib::semantic::Entry& entry, const text::PositionMapper& mapper) {
  return Json{{"name", entry.key},
              {"detail", entry.entry_type},
              {"kind", 14},
              {"range", range_of(mapper, entry.range)},
              {"selectionRange", range_of(mapper, entry.key_range)}};
}

Json document_symbols(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                      const BuildSettings& build) {
  // Every kind other than BibTeX takes the LaTeX route.
  if (request.kind == discovery::FileKind::Bib) return bib_symbols(snapshot, request);
  return latex_symbols(snapshot, request, build);
}

} // namespace quorvel::lsp
