/*
 * Answers a go-to-definition request by trying several kinds of target in a fixed order.
 * goto_definition turns the position into a byte offset, and definitions_at asks first for a label
 * or citation reference, then for a user-defined symbol, and last for a document link. A label or
 * citation reference ends the search even when its result is empty, while a symbol without
 * definitions still falls through to the link. The lookups for labels, citations and symbols
 * gather optional locations and pass them through unique_locations.
 */
#include "lsp/definition.hpp"

#include "lsp/cursor_tokens.hpp"
#include "lsp/document_links.hpp"
#include "lsp/document_view.hpp"
#include "lsp/installation_index.hpp"
#include "lsp/reference_at.hpp"
#include "lsp/related_documents.hpp"
#include "lsp/request_position.hpp"
#include "lsp/uri.hpp"
#include "semantic/define/definitions.hpp"

#include <algorithm>

namespace quorvel::lsp {

namespace {

// The directory of a document's path; none when the path has no parent.
std::optional<std::string> document_directory(const std::filesystem::path& path) {
  if (!path.has_parent_path()) return std::nullopt;
  return path.parent_path().string();
}

// Unlike std::tolower, this does not depend on the locale and accepts negative char values, so the
// bytes of non-ASCII letters pass through unchanged.
char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool keys_match(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has. Knuth84 matches knuth84, but a key that differs in the case of an accented letter
  // does not match.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

std::vector<Location> label_definitions(const incremental::Snapshot& snapshot,
                                        const project::ResolvedLabels& labels,
                                        std::string_view path,
                                        const std::vector<std::string>& names,
                                        text::PositionEncoding encoding) {
  std::vector<std::optional<Location>> found;
  for (const auto& name : names) {
    for (const auto& file : labels.definitions(path, name)) {
      const auto facts = snapshot.latex(file);
      const auto positions = FilePositions::of(snapshot, file, encoding);
      // A file needs both its parsed facts and its text positions to give a location; one that
      // lacks either is skipped and the search goes on.
      if (!facts || !positions) continue;
      const auto uri = path_to_uri(std::filesystem::path(file));
      // The resolved labels only say which files define the name, so the file's labels are
      // searched again for the ranges. Label names must match exactly, including case, unlike
      // citation keys.
      for (const auto& label : facts->model.labels)
        if (label.key.view() == name)
          found.push_back(uri ? std::optional(Location{*uri, positions->range(label.range)})
                              : std::nullopt);
    }
  }
  return unique_locations(found);
}

std::vector<Location> citation_definitions(const incremental::Snapshot& snapshot,
                                           const project::ResolvedCitations& citations,
                                           std::string_view path,
                                           const std::vector<std::string>& keys,
                                           text::PositionEncoding encoding) {
  std::vector<std::optional<Location>> found;
  for (const auto& file : citations.entries_for(path)) {
    const auto facts = snapshot.bib(file);
    const auto positions = FilePositions::of(snapshot, file, encoding);
    if (!facts || !positions) continue;
    const auto uri = path_to_uri(std::filesystem::path(file));
    for (const auto& entry : facts->model.entries) {
      // any_of asks once per entry, so an entry that matches two of the cited keys, say Knuth84
      // and knuth84, is still added once.
      const bool cited = std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
        return keys_match(entry.key, key);
      });
      if (cited)
        found.push_back(uri ? std::optional(Location{*uri, positions->range(entry.key_range)})
                            : std::nullopt);
    }
  }
  return unique_locations(found);
}

std::vector<Location> link_definition(const tree::SyntaxNode& root,
                                      const std::optional<std::string>& directory,
                                      std::size_t offset, const project::texmf::TexmfIndex& index) {
  const auto at = tree_offset(offset);
  for (const auto& link : file_links(root, directory, index)) {
    // The end of the range counts as inside: for a link over 7 to 12, offsets 7 and 12 both hit.
    // Where two links touch, the first in the list wins.
    if (!link.range.contains_inclusive(at)) continue;
    auto uri = path_to_uri(std::filesystem::path(link.target));
    if (!uri) return {};
    return {Location{std::move(*uri), Range{}}};
  }
  return {};
}

std::vector<Location> definitions_at(const incremental::Snapshot& snapshot, std::string_view path,
                                     const TextBuffer& buffer, std::size_t offset,
                                     const std::optional<std::string>& directory,
                                     const project::texmf::TexmfIndex& index) {
  const auto encoding = buffer.encoding();
  // The view supplies the model, the syntax tree and the path used below, so the offset is tested
  // against one and the same state of the document.
  const auto view = document_view(snapshot, path, buffer.shared());
  const auto reference = reference_at(*view.model, offset);
  switch (reference.kind) {
  case ReferenceAtCursor::Kind::Labels:
    return label_definitions(snapshot, snapshot.resolved_labels(), view.path, reference.names,
                             encoding);
  case ReferenceAtCursor::Kind::Citations:
    return citation_definitions(snapshot, snapshot.resolved_citations(), view.path, reference.names,
                                encoding);
  case ReferenceAtCursor::Kind::Nothing:
    break;
  }
  const auto definitions = semantic::define::collect_definitions(view.root);
  if (const auto symbol = symbol_at(view.root, offset, definitions)) {
    std::vector<std::optional<Location>> found;
    for (const auto& place : user_definitions(snapshot, snapshot.resolved_labels(),
                                              snapshot.package_graph(), view.path, *symbol))
      found.push_back(definition_location(snapshot, encoding, place.path, place.range));
    auto locations = unique_locations(found);
    // A symbol may be known at the cursor and yet have no user definition, as with a command that
    // comes from elsewhere; the link lookup then gets its turn.
    if (!locations.empty()) return locations;
  }
  return link_definition(view.root, directory, offset, index);
}

Json goto_definition(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                     const Json& params, const TexmfConfig& texmf) {
  try {
    // The offset is computed by the same buffer whose encoding is later used for the resulting
    // ranges, so positions are read and written in the same units.
    const auto offset = request.buffer->offset_of(request_position(params));
    return locations_json(definitions_at(snapshot, request.path.string(), *request.buffer, offset,
                                         document_directory(request.path),
                                         installation_index(texmf)));
  } catch (const incremental::Cancelled&) {
    return Json::array();
  }
}

} // namespace quorvel::lsp
