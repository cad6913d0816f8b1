/*
 * Answers a completion request by turning the cursor position into a byte offset and choosing a
 * path by file kind. A bibliography file is completed from its text alone. For other files a
 * syntax tree is obtained, the context at the offset is worked out, and the items are built from
 * it. Citation and glossary keys are collected here because they come from the facts of several
 * files; the remaining contexts go to latex_completion_items.
 */
#include "lsp/completion.hpp"

#include "lsp/bib_completion.hpp"
#include "lsp/completion_context.hpp"
#include "lsp/completion_item.hpp"
#include "lsp/installation_index.hpp"
#include "lsp/key_completion.hpp"
#include "lsp/latex_completion.hpp"
#include "lsp/request_position.hpp"
#include "lsp/uri.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quorvel::lsp {

namespace {

std::vector<CompletionItem> citation_items(const incremental::Snapshot& snapshot,
                                           const std::string& path) {
  // These shared pointers keep the facts alive while `models` holds plain pointers into them, so
  // they must last until the items are built. Files without facts in the snapshot are skipped.
  std::vector<std::shared_ptr<const incremental::BibFacts>> files;
  for (const std::string& file : snapshot.resolved_citations().entries_for(path))
    if (auto facts = snapshot.bib(file)) files.push_back(std::move(facts));
  std::vector<const bib::semantic::Model*> models;
  for (const auto& facts : files)
    models.push_back(&facts->model);
  return citation_completion_items(models, path);
}

std::vector<CompletionItem> glossary_items(const incremental::Snapshot& snapshot,
                                           const std::string& path, std::string_view prefix) {
  // As in citation_items, this vector owns the facts that the pointers in `keys` refer to. The
  // keys come from all the project documents found for `path`, not just from the open one.
  std::vector<std::shared_ptr<const incremental::LatexFacts>> files;
  for (const std::string& document : snapshot.resolved_labels().project_documents(path))
    if (auto facts = snapshot.latex(document)) files.push_back(std::move(facts));
  std::vector<const std::vector<tree::CompactString>*> keys;
  for (const auto& facts : files)
    keys.push_back(&facts->glossary_keys);
  return glossary_completion_items(keys, prefix);
}

std::vector<CompletionItem> latex_items(const incremental::Snapshot& snapshot,
                                        const DocumentRequest& request, std::size_t offset,
                                        const TexmfConfig& texmf) {
  // The database's facts when it holds the text the editor shows, with the signatures of the
  // packages the document loads; else the open text parsed now, with its own definitions.
  std::shared_ptr<const incremental::LatexFacts> facts = snapshot.latex(request.path.string());
  // The offset was counted in the open text, so a tree of any other text would put the cursor in
  // the wrong place. The contents are compared, not just the presence of the file.
  const bool in_database = facts && facts->text && *facts->text == request.buffer->text();
  if (!in_database) facts = snapshot.latex_of_text(request.path.string(), request.buffer->shared());
  if (!facts) return {};
  const std::string path = in_database ? facts->path : request.path.string();

  const CompletionContext context =
      completion_context(facts->root(), offset, snapshot.declarations());
  if (context.kind == ContextKind::Citation) return citation_items(snapshot, path);
  if (context.kind == ContextKind::GlossaryKey)
    return glossary_items(snapshot, path, context.prefix);

  // Text parsed on its own has only the signatures found in itself; the wider set for the file's
  // scope is used when the database's facts match the open text.
  const semantic::SignatureDb signatures =
      in_database ? snapshot.scope_signatures(path) : facts->signatures;
  std::optional<std::filesystem::path> document_path;
  // The URI only decides whether there is a document path; the value stored is the path chosen
  // above. Without it the inputs carry no document path.
  if (uri_to_path(request.uri)) document_path = path;
  const LatexCompletionInputs inputs{
      signatures, facts->model, snapshot.declarations(), std::move(document_path),
      [&texmf]() -> const project::texmf::TexmfIndex& { return installation_index(texmf); }};
  return latex_completion_items(context, inputs);
}

} // namespace

Json completion(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                const Json& params, const TexmfConfig& texmf) {
  const std::size_t offset = request.buffer->offset_of(request_position(params));
  if (request.kind == discovery::FileKind::Bib)
    return completion_list(bib_completion(request.buffer->text(), offset));
  return completion_list(latex_items(snapshot, request, offset, texmf));
}

} // namespace quorvel::lsp
