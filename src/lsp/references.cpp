/*
 * Finds the uses of whatever stands at a cursor, across the documents of the snapshot.
 * references_at decides what that is: in a `.bib` file an entry key, elsewhere a label or citation
 * first, then a label definition, and last a command or environment. It hands the names to the
 * matching search, which walks the related documents, compares names and gathers locations that
 * are made unique at the end. The cursor is resolved against the open buffer, while the searches
 * read the stored facts and positions of the snapshot.
 */
#include "lsp/references.hpp"

#include "bib/parse.hpp"
#include "bib/semantic/model.hpp"
#include "discovery/file_kind.hpp"
#include "lsp/cursor_tokens.hpp"
#include "lsp/definition.hpp"
#include "lsp/document_view.hpp"
#include "lsp/reference_at.hpp"
#include "lsp/related_documents.hpp"
#include "lsp/request_position.hpp"
#include "lsp/uri.hpp"
#include "semantic/define/definitions.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"

#include <algorithm>

namespace quorvel::lsp {

namespace {

std::optional<std::string> uri_of(std::string_view path) {
  return path_to_uri(std::filesystem::path(path));
}

bool names_one_of(std::string_view name, const std::vector<std::string>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Keys go through keys_match while labels are compared exactly: "Knuth84" and "knuth84" name one
// entry, but "Fig" and "fig" are two labels.
bool matches_a_key(std::string_view key, const std::vector<std::string>& keys) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](const std::string& other) { return keys_match(key, other); });
}

// Adds the location of a byte range of a file (no URI: an entry that will be dropped).
void add(std::vector<std::optional<Location>>& found, const std::optional<std::string>& uri,
         const FilePositions& positions, tree::TextRange range) {
  found.push_back(uri ? std::optional(Location{*uri, positions.range(range)}) : std::nullopt);
}

// A missing or wrongly typed member at any level counts as false, so malformed params leave the
// definitions out instead of failing the request.
bool include_declaration_param(const Json& params) {
  if (!params.is_object()) return false;
  const auto context = params.find("context");
  if (context == params.end() || !context->is_object()) return false;
  const auto flag = context->find("includeDeclaration");
  return flag != context->end() && flag->is_boolean() && flag->get<bool>();
}

} // namespace

std::optional<BibEntryAtCursor> bib_entry_at(const incremental::Snapshot& snapshot,
                                             std::string_view path,
                                             const incremental::SharedText& text,
                                             std::size_t offset) {
  const auto at = tree_offset(offset);
  // Shared by both paths below, so stored facts and a fresh parse are searched by the same rule:
  // the first entry in model order wins.
  auto first_at = [&](const bib::semantic::Model& model) -> std::optional<BibEntryAtCursor> {
    for (const auto& entry : model.entries)
      if (entry.key_range.contains_inclusive(at))
        return BibEntryAtCursor{entry.key, entry.key_range};
    return std::nullopt;
  };
  const auto stored = snapshot.text(path);
  // The stored model may be used only if it was built from the text the offset refers to;
  // otherwise its byte ranges would be shifted against the buffer. Comparing the handles first
  // avoids comparing the contents when both are the same text.
  if (stored && (stored == text || *stored == *text))
    if (const auto facts = snapshot.bib(path)) return first_at(facts->model);
  // Reached when the buffer differs from the stored text or the database has no facts for the
  // file, so an unsaved key is found as well.
  const auto parse = bib::parse(*text);
  return first_at(bib::semantic::Model::build(parse.syntax()));
}

std::vector<Location> label_references(const incremental::Snapshot& snapshot,
                                       const project::ResolvedLabels& labels, std::string_view path,
                                       const std::vector<std::string>& names,
                                       bool include_declaration, text::PositionEncoding encoding) {
  std::vector<std::optional<Location>> found;
  for (const auto& document : labels.project_documents(path)) {
    const auto facts = snapshot.latex(document);
    const auto positions = FilePositions::of(snapshot, document, encoding);
    // A document without LaTeX facts or positions is passed over, and the others still give their
    // results.
    if (!facts || !positions) continue;
    const auto uri = uri_of(document);
    for (const auto& reference : facts->model.references)
      if (names_one_of(reference.key.view(), names)) add(found, uri, *positions, reference.range);
    // This runs inside the document loop, so the definitions of one file come before the
    // references of the next.
    if (include_declaration)
      for (const auto& label : facts->model.labels)
        if (names_one_of(label.key.view(), names)) add(found, uri, *positions, label.range);
  }
  // Two matching references that share one command's range give the same location twice, which is
  // reduced to one here.
  return unique_locations(found);
}

std::vector<Location> citation_references(const incremental::Snapshot& snapshot,
                                          const project::ResolvedCitations& citations,
                                          std::string_view path, CitationSource source,
                                          const std::vector<std::string>& keys,
                                          bool include_declaration,
                                          const std::optional<Location>& declaration,
                                          text::PositionEncoding encoding) {
  // The meaning of `path` depends on the source: the `.bib` file itself, or the LaTeX document the
  // search starts from.
  const auto documents = source == CitationSource::Bibtex ? citations.documents(path)
                                                          : citations.project_documents(path);
  std::vector<std::optional<Location>> found;
  for (const auto& document : documents) {
    const auto facts = snapshot.latex(document);
    const auto positions = FilePositions::of(snapshot, document, encoding);
    if (!facts || !positions) continue;
    const auto uri = uri_of(document);
    for (const auto& citation : facts->model.citations)
      if (matches_a_key(citation.key.view(), keys)) add(found, uri, *positions, citation.range);
  }
  // Made unique before any declaration is added, so the uses keep their place at the front and the
  // declarations are simply appended.
  auto locations = unique_locations(found);
  if (!include_declaration) return locations;
  // From a `.bib` file the caller already knows the one entry under the cursor. From LaTeX the
  // entries are looked up by key, there may be several, and `declaration` is not read.
  if (source == CitationSource::Bibtex) {
    if (declaration) locations.push_back(*declaration);
  } else {
    auto entries = citation_definitions(snapshot, citations, path, keys, encoding);
    locations.insert(locations.end(), entries.begin(), entries.end());
  }
  return locations;
}

std::vector<tree::TextRange> environment_name_occurrences(const tree::SyntaxNode& root,
                                                          std::string_view name) {
  std::vector<tree::TextRange> ranges;
  for (const auto& node : root.descendants()) {
    const auto kind = node.raw_kind();
    if (kind != syntax::to_raw(syntax::SyntaxKind::BEGIN) &&
        kind != syntax::to_raw(syntax::SyntaxKind::END))
      continue;
    const auto written = syntax::begin_end_name(node);
    // White space around the written name is ignored, so `\begin{ figure }` counts for "figure".
    // The name passed in is not trimmed and has to come without such space.
    if (!written || unicode::trim_white_space(*written) != name) continue;
    // The same name_range serves both node kinds, so a `\begin` and its `\end` each give an entry.
    if (const auto range = syntax::End::name_range(node)) ranges.push_back(*range);
  }
  return ranges;
}

std::vector<tree::TextRange> command_occurrences(const tree::SyntaxNode& root,
                                                 std::string_view name) {
  std::vector<tree::TextRange> ranges;
  for (const auto& element : root.descendants_with_tokens()) {
    const auto* token = element.as_token();
    if (!token || token->raw_kind() != syntax::to_raw(syntax::SyntaxKind::CONTROL_WORD)) continue;
    const auto text = token->text();
    // For "foo" the token must have four characters: `\foo` fits, `\foobar` does not. The size
    // test comes first and also ensures that front() is not called on an empty token.
    if (text.size() == name.size() + 1 && text.front() == '\\' && text.substr(1) == name)
      ranges.push_back(token->text_range());
  }
  return ranges;
}

std::vector<Location> symbol_references(const incremental::Snapshot& snapshot,
                                        const project::ResolvedLabels& labels,
                                        const project::graph::PackageGraph& packages,
                                        std::string_view path, const SymbolAtCursor& symbol,
                                        bool include_declaration, text::PositionEncoding encoding) {
  std::vector<std::optional<Location>> found;
  for (const auto& document : related_documents(labels, packages, path)) {
    const auto facts = snapshot.latex(document);
    const auto positions = FilePositions::of(snapshot, document, encoding);
    if (!facts || !positions) continue;
    const auto uri = uri_of(document);
    const auto root = facts->root();
    // Definitions are collected anew for each document, because their ranges are offsets in that
    // document's own tree.
    const auto definitions = semantic::define::collect_definitions(root);
    std::vector<tree::TextRange> defined;
    for (const auto& definition : definitions)
      if (definition.target == symbol.kind && definition.name.view() == symbol.name)
        defined.push_back(definition.name_range);

    // The two kinds treat definitions in opposite ways. An environment's name in its definition is
    // not part of a `\begin` or `\end`, so the scan misses it and it has to be added. A command's
    // name in its definition is itself a control word, so the scan finds it and it has to be
    // filtered out when declarations are not wanted.
    if (symbol.kind == SymbolKind::Environment) {
      for (const auto range : environment_name_occurrences(root, symbol.name))
        add(found, uri, *positions, range);
      if (include_declaration)
        for (const auto range : defined)
          add(found, uri, *positions, range);
      continue;
    }
    for (const auto range : command_occurrences(root, symbol.name)) {
      // Recognised by equal ranges: the definition's name range has to cover exactly the control
      // word, backslash included.
      const bool is_definition = std::find(defined.begin(), defined.end(), range) != defined.end();
      if (!include_declaration && is_definition) continue;
      add(found, uri, *positions, range);
    }
  }
  // Also removes the doubles that arise if an environment's definition name was already among the
  // scanned occurrences.
  return unique_locations(found);
}

std::vector<Location> references_at(const incremental::Snapshot& snapshot, std::string_view path,
                                    const TextBuffer& buffer, std::size_t offset,
                                    bool include_declaration) {
  const auto encoding = buffer.encoding();
  const auto& labels = snapshot.resolved_labels();
  const auto& citations = snapshot.resolved_citations();
  const auto kind = discovery::file_kind_from_path_opt(std::filesystem::path(path));

  if (kind == discovery::FileKind::Bib) {
    const auto entry = bib_entry_at(snapshot, path, buffer.shared(), offset);
    if (!entry) return {};
    // The search uses the spelling under which the database registered the file, or the given path
    // if it has none. The declaration's URI is made from the same spelling.
    const std::string bib_path = snapshot.registered(path).value_or(std::string(path));
    std::optional<Location> declaration;
    // The entry's range was measured in the open text, so the buffer's own mapper has to convert
    // it; stored positions could belong to an older text.
    if (include_declaration)
      if (auto uri = uri_of(bib_path))
        declaration = Location{std::move(*uri), range_of(buffer.mapper(), entry->range)};
    return citation_references(snapshot, citations, bib_path, CitationSource::Bibtex, {entry->key},
                               include_declaration, declaration, encoding);
  }

  const auto view = document_view(snapshot, path, buffer.shared());
  auto reference = reference_at(*view.model, offset);
  // Tried only when the cursor is on no reference or citation. Anywhere in a label definition's
  // command counts, not just its name, and the result then takes the same route as a label
  // reference.
  if (reference.kind == ReferenceAtCursor::Kind::Nothing) {
    const auto at = tree_offset(offset);
    for (const auto& label : view.model->labels)
      if (label.range.contains_inclusive(at)) reference.names.push_back(label.key.str());
    if (!reference.names.empty()) reference.kind = ReferenceAtCursor::Kind::Labels;
  }
  switch (reference.kind) {
  case ReferenceAtCursor::Kind::Labels:
    return label_references(snapshot, labels, view.path, reference.names, include_declaration,
                            encoding);
  case ReferenceAtCursor::Kind::Citations:
    // No declaration is passed, since the search finds the bibliography entries itself when it
    // starts from LaTeX.
    return citation_references(snapshot, citations, view.path, CitationSource::Latex,
                               reference.names, include_declaration, std::nullopt, encoding);
  case ReferenceAtCursor::Kind::Nothing:
    break;
  }
  // Commands and environments come last: a cursor on the control word of a label reference or
  // citation therefore asks for the label or key, not for uses of that command.
  const auto definitions = semantic::define::collect_definitions(view.root);
  const auto symbol = symbol_at(view.root, offset, definitions);
  if (!symbol) return {};
  return symbol_references(snapshot, labels, snapshot.package_graph(), view.path, *symbol,
                           include_declaration, encoding);
}

Json find_references(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                     const Json& params) {
  try {
    // The offset is computed from the same buffer that is passed on, so both speak of one text.
    // The conversion and the search share the try block, and a cancellation in either drops
    // partial results.
    const auto offset = request.buffer->offset_of(request_position(params));
    return locations_json(references_at(snapshot, request.path.string(), *request.buffer, offset,
                                        include_declaration_param(params)));
  } catch (const incremental::Cancelled&) {
    return Json::array();
  }
}

} // namespace quorvel::lsp
