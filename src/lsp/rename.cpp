/*
 * Turns a rename request into text edits grouped by document URI. rename converts the position to
 * an offset and hands over to rename_edits, which decides what stands there and calls the matching
 * rename function; that one walks the documents concerned and pushes into the shared EditMap. The
 * checks run in a fixed order: a bibliography file first, then labels and cite keys, then
 * user-defined commands and environments. Edits are gathered raw and normalised once, in rename,
 * before they become JSON.
 */
#include "lsp/rename.hpp"

#include "discovery/file_kind.hpp"
#include "lsp/definition.hpp"
#include "lsp/document_view.hpp"
#include "lsp/environment_name.hpp"
#include "lsp/location.hpp"
#include "lsp/reference_at.hpp"
#include "lsp/related_documents.hpp"
#include "lsp/request_position.hpp"
#include "lsp/uri.hpp"
#include "project/paths.hpp"

#include <algorithm>
#include <set>

namespace quorvel::lsp {

namespace {

// A document that edits can go to: the database has it and its path makes a URI.
struct EditTarget {
  std::string uri;
  FilePositions positions;

  // The range counts bytes of this target's own text, so it must come from facts of the same
  // snapshot that the positions were built from.
  void push(EditMap& edits, tree::TextRange range, const std::string& new_text) const {
    push_edit(edits, uri, positions.mapper(), range.start(), range.end(), new_text);
  }
};

std::optional<EditTarget> edit_target(const incremental::Snapshot& snapshot, std::string_view path,
                                      text::PositionEncoding encoding) {
  auto positions = FilePositions::of(snapshot, path, encoding);
  if (!positions) return std::nullopt;
  auto uri = path_to_uri(std::filesystem::path(path));
  if (!uri) return std::nullopt;
  return EditTarget{std::move(*uri), std::move(*positions)};
}

// Compares through keys_match rather than `==`, so entries and citations are held to one notion of
// equal keys. An empty list matches nothing.
bool matches_a_key(std::string_view key, const std::vector<std::string>& keys) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](const std::string& other) { return keys_match(key, other); });
}

// Plain range tests, because std::isalpha follows the locale and is undefined for negative char
// values.
bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The documents whose citations a key rename must follow. From a `.bib` file, those whose
// bibliography includes it. From a LaTeX document, those of its project and also every other
// document that cites from the bibliography files whose keys the rename changes: they would
// otherwise be left citing a key that no longer exists.
std::vector<std::string> citing_documents(const project::ResolvedCitations& citations,
                                          std::string_view path, CitationSource source) {
  if (source == CitationSource::Bibtex) return citations.documents(path);
  auto documents = citations.project_documents(path);
  // Seeded with the project's documents, so one that is also reached through a bibliography, or
  // through two of them, is listed once and its citations are not edited twice.
  std::set<std::string> seen;
  for (const auto& document : documents)
    seen.insert(project::paths::key(document));
  for (const auto& bib_path : citations.entries_for(path))
    for (auto& document : citations.documents(bib_path))
      if (seen.insert(project::paths::key(document)).second)
        documents.push_back(std::move(document));
  return documents;
}

// A missing or non-string name reads as empty, which is_valid_command_name refuses.
std::string new_name_param(const Json& params) {
  if (!params.is_object()) return {};
  const auto it = params.find("newName");
  return it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

bool is_valid_command_name(std::string_view new_name, std::string_view old_name) {
  if (new_name.empty()) return false;
  // TeX reads `@`, `:` and `_` as part of a command name only where their category codes make them
  // letters. An old name that holds one shows that its uses stand in such places. Renaming
  // `foo@bar` to `my@cmd` is accepted, while `my_cmd` is refused because the old name has no `_`.
  return std::all_of(new_name.begin(), new_name.end(), [&](char c) {
    if (is_ascii_letter(c)) return true;
    return (c == '@' || c == ':' || c == '_') && old_name.find(c) != std::string_view::npos;
  });
}

bool is_user_defined(const incremental::Snapshot& snapshot, std::string_view path,
                     std::span<const semantic::define::Definition> definitions,
                     const SymbolAtCursor& symbol) {
  // The definitions the caller has already collected are tried first, so the costly walk over
  // related documents runs only when none of them matches.
  for (const auto& definition : definitions)
    if (definition.target == symbol.kind && definition.name.view() == symbol.name) return true;
  return !user_definitions(snapshot, snapshot.resolved_labels(), snapshot.package_graph(), path,
                           symbol)
              .empty();
}

void rename_label(EditMap& edits, const incremental::Snapshot& snapshot,
                  const project::ResolvedLabels& labels, std::string_view path,
                  std::string_view name, const std::string& new_name,
                  text::PositionEncoding encoding) {
  for (const auto& document : labels.project_documents(path)) {
    const auto facts = snapshot.latex(document);
    const auto target = edit_target(snapshot, document, encoding);
    if (!facts || !target) continue;
    // Labels are compared exactly, unlike cite keys, which go through matches_a_key. References
    // and definitions change together, or the references would point to a missing label.
    for (const auto& reference : facts->model.references)
      if (reference.key.view() == name) target->push(edits, reference.key_range, new_name);
    for (const auto& label : facts->model.labels)
      if (label.key.view() == name) target->push(edits, label.key_range, new_name);
  }
}

void rename_bib_keys(EditMap& edits, const incremental::Snapshot& snapshot,
                     std::string_view bib_path, const std::vector<std::string>& keys,
                     const std::string& new_name, text::PositionEncoding encoding) {
  const auto facts = snapshot.bib(bib_path);
  const auto target = edit_target(snapshot, bib_path, encoding);
  if (!facts || !target) return;
  // There is no stop at the first match: if a file holds the key twice, both entries are renamed.
  for (const auto& entry : facts->model.entries)
    if (matches_a_key(entry.key, keys)) target->push(edits, entry.key_range, new_name);
}

void rename_citation(EditMap& edits, const incremental::Snapshot& snapshot,
                     const project::ResolvedCitations& citations, std::string_view path,
                     CitationSource source, const std::vector<std::string>& keys,
                     const std::string& new_name, text::PositionEncoding encoding) {
  // The meaning of `path` depends on the source: the bibliography file itself for Bibtex, the
  // citing document for Latex.
  for (const auto& document : citing_documents(citations, path, source)) {
    const auto facts = snapshot.latex(document);
    const auto target = edit_target(snapshot, document, encoding);
    if (!facts || !target) continue;
    for (const auto& citation : facts->model.citations)
      if (matches_a_key(citation.key.view(), keys))
        target->push(edits, citation.key_range, new_name);
  }
  if (source == CitationSource::Bibtex) {
    rename_bib_keys(edits, snapshot, path, keys, new_name, encoding);
    return;
  }
  // These are the same bibliography files from which citing_documents found further documents, so
  // entries and citations stay in step. Change the two together.
  for (const auto& bib_path : citations.entries_for(path))
    rename_bib_keys(edits, snapshot, bib_path, keys, new_name, encoding);
}

void rename_command(EditMap& edits, const incremental::Snapshot& snapshot, std::string_view path,
                    std::string_view old_name, const std::string& new_name,
                    text::PositionEncoding encoding) {
  for (const auto& document :
       related_documents(snapshot.resolved_labels(), snapshot.package_graph(), path)) {
    const auto facts = snapshot.latex(document);
    const auto target = edit_target(snapshot, document, encoding);
    if (!facts || !target) continue;
    // The occurrence starts at the backslash, which stays in place. For `\foo` at bytes 10 to 14
    // the edit covers 11 to 14, so `new_name` must come without a backslash.
    for (const auto range : command_occurrences(facts->root(), old_name))
      target->push(edits, tree::TextRange(range.start() + 1, range.end()), new_name);
  }
}

void rename_environment(EditMap& edits, const incremental::Snapshot& snapshot,
                        std::string_view path, const SymbolAtCursor& symbol,
                        const std::string& new_name, text::PositionEncoding encoding) {
  const auto& labels = snapshot.resolved_labels();
  const auto& packages = snapshot.package_graph();
  for (const auto& document : related_documents(labels, packages, path)) {
    const auto facts = snapshot.latex(document);
    const auto target = edit_target(snapshot, document, encoding);
    if (!facts || !target) continue;
    for (const auto range : environment_name_occurrences(facts->root(), symbol.name))
      target->push(edits, range, new_name);
  }
  // The names inside the definitions come from user_definitions, not from the occurrence search,
  // so they are added in a second pass.
  for (const auto& place : user_definitions(snapshot, labels, packages, path, symbol))
    if (const auto target = edit_target(snapshot, place.path, encoding))
      target->push(edits, place.range, new_name);
}

EditMap rename_edits(const incremental::Snapshot& snapshot, std::string_view path,
                     const std::string& new_name, const TextBuffer& buffer, std::size_t offset) {
  const auto encoding = buffer.encoding();
  const auto& labels = snapshot.resolved_labels();
  const auto& citations = snapshot.resolved_citations();
  EditMap edits;

  // Decided by the path alone, before a LaTeX view is built. Entry keys, cite keys and labels all
  // share the name check used for environments.
  if (discovery::file_kind_from_path_opt(std::filesystem::path(path)) == discovery::FileKind::Bib) {
    if (!is_valid_environment_name(new_name)) return edits;
    const auto entry = bib_entry_at(snapshot, path, buffer.shared(), offset);
    if (!entry) return edits;
    // The project data is asked with the spelling the snapshot has registered; the request's own
    // path serves only when there is none.
    const std::string bib_path = snapshot.registered(path).value_or(std::string(path));
    rename_citation(edits, snapshot, citations, bib_path, CitationSource::Bibtex, {entry->key},
                    new_name, encoding);
    return edits;
  }

  const auto view = document_view(snapshot, path, buffer.shared());
  // A label or cite key at the offset settles the request: if the new name is refused, the result
  // is empty and no command or environment is tried.
  if (const auto target = highlight_target_at(*view.model, offset)) {
    if (!is_valid_environment_name(new_name)) return edits;
    if (target->kind == HighlightTarget::Kind::Label)
      rename_label(edits, snapshot, labels, view.path, target->name, new_name, encoding);
    else
      rename_citation(edits, snapshot, citations, view.path, CitationSource::Latex, {target->name},
                      new_name, encoding);
    return edits;
  }

  const auto definitions = semantic::define::collect_definitions(view.root);
  const auto symbol = symbol_at(view.root, offset, definitions);
  // Without a definition among the documents searched, only the uses could be renamed, and they
  // would then name something undefined.
  if (!symbol || !is_user_defined(snapshot, view.path, definitions, *symbol)) return edits;
  if (symbol->kind == SymbolKind::Environment) {
    if (is_valid_environment_name(new_name))
      rename_environment(edits, snapshot, view.path, *symbol, new_name, encoding);
    return edits;
  }
  // The user may type `\foo` or `foo`. Only one leading backslash is dropped, so `\\foo` becomes
  // `\foo` and is_valid_command_name refuses it.
  const std::string command = new_name.starts_with('\\') ? new_name.substr(1) : new_name;
  if (is_valid_command_name(command, symbol->name))
    rename_command(edits, snapshot, view.path, symbol->name, command, encoding);
  return edits;
}

Json rename(const incremental::Snapshot& snapshot, const DocumentRequest& request,
            const Json& params) {
  // Cancellation drops the edits gathered so far, so the client does not receive half a rename.
  // Other exceptions pass on to the caller.
  try {
    const auto offset = request.buffer->offset_of(request_position(params));
    auto edits = rename_edits(snapshot, request.path.string(), new_name_param(params),
                              *request.buffer, offset);
    normalize_edits(edits);
    if (edits.empty()) return nullptr;
    return Json{{"changes", changes_json(edits)}};
  } catch (const incremental::Cancelled&) {
    return nullptr;
  }
}

} // namespace quorvel::lsp
