/*
 * Answers a symbol search by walking the outlines of the workspace's files. workspace_symbols
 * folds the query once, then gathers outline, URI and position mapper file by file and hands them
 * to collect_workspace_symbols, which appends the matches to one shared JSON array. The query has
 * to be lower-cased before that call, since only the item names are folded there.
 */
#include "lsp/workspace_symbols.hpp"

#include "lsp/outline_symbol_kind.hpp"
#include "lsp/protocol.hpp"
#include "lsp/text_range.hpp"
#include "lsp/uri.hpp"
#include "project/paths.hpp"
#include "unicode/utf8.hpp"

namespace quorvel::lsp {

namespace {

using semantic::OutlineItem;

// Bytes outside A to Z pass through unchanged, so multi-byte UTF-8 sequences stay intact.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// An empty or invalid UTF-8 stem gives no container, and the file's symbols then go out without
// `containerName`.
std::optional<std::string> container_of(std::string_view path) {
  const std::optional<std::string_view> stem = project::paths::stem(path);
  if (!stem || stem->empty() || !unicode::is_valid_utf8(*stem)) return std::nullopt;
  return std::string(*stem);
}

} // namespace

void collect_workspace_symbols(const std::vector<OutlineItem>& items, std::string_view query,
                               const WorkspaceSymbolFile& file, Json& out) {
  // Pre-order with a stack of pending items, children pushed in reverse.
  std::vector<const OutlineItem*> pending;
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    pending.push_back(&*it);
  while (!pending.empty()) {
    // The reference points into the outline, not into the stack, so it survives the pop and the
    // pushes below.
    const OutlineItem& item = *pending.back();
    pending.pop_back();
    if (query.empty() || ascii_lower(item.name).find(query) != std::string::npos) {
      Json symbol{{"name", item.name},
                  {"kind", symbol_kind(item.kind)},
                  {"location",
                   {{"uri", file.uri}, {"range", range_of(file.mapper, item.selection_range)}}}};
      if (file.container) symbol["containerName"] = *file.container;
      out.push_back(std::move(symbol));
    }
    for (auto it = item.children.rbegin(); it != item.children.rend(); ++it)
      pending.push_back(&*it);
  }
}

Json workspace_symbols(const incremental::Snapshot& snapshot, const Json& params,
                       text::PositionEncoding encoding) {
  std::string query;
  // A missing or non-string query leaves `query` empty, which matches every item.
  if (params.is_object())
    if (const auto found = params.find("query"); found != params.end() && found->is_string())
      query = ascii_lower(found->get<std::string>());
  Json symbols = Json::array();
  for (const incremental::ProjectFile& file : snapshot.workspace_project()) {
    if (file.kind == discovery::FileKind::Bib) continue;
    const auto facts = snapshot.latex(file.path);
    const std::optional<std::string> uri = path_to_uri(file.path);
    if (!facts || !facts->text || !uri) continue;
    const std::vector<OutlineItem> items = semantic::document_symbols(facts->root());
    // Files without outline items are skipped before a mapper is made for them.
    if (items.empty()) continue;
    const text::PositionMapper mapper(*facts->text, encoding);
    collect_workspace_symbols(items, query, {*uri, container_of(file.path), mapper}, symbols);
  }
  return symbols;
}

} // namespace quorvel::lsp
