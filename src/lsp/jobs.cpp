#include "lsp/jobs.hpp"

#include "lsp/completion.hpp"
#include "lsp/completion_resolve.hpp"
#include "lsp/diagnostics.hpp"
#include "lsp/formatting.hpp"
#include "lsp/document_links.hpp"
#include "lsp/document_symbols.hpp"
#include "lsp/folding_ranges.hpp"
#include "lsp/hover.hpp"
#include "lsp/selection_ranges.hpp"
#include "lsp/workspace_symbols.hpp"
#include "lsp/signature_help.hpp"

#include <string_view>
#include <unordered_map>

namespace quorvel::lsp {

namespace {

// A document as the formatter and linter entry points of the commands take it.
Document document_of(const DocumentRequest& request) {
  Document document;
  document.uri = request.uri;
  if (request.path.is_absolute()) document.path = request.path;
  document.kind = request.kind;
  document.text = request.buffer->text();
  return document;
}

config::LoadedConfig loaded_of(const RequestTask& task) {
  config::LoadedConfig loaded;
  if (task.config) loaded.config = task.config->config;
  return loaded;
}

Json formatting(const incremental::Snapshot&, const RequestTask& task, text::PositionEncoding) {
  if (!task.document) return nullptr;
  auto edits = format_document(document_of(*task.document), loaded_of(task));
  if (!edits || edits->empty()) return nullptr;
  return Json(*edits);
}

Json forward_search(const incremental::Snapshot& snapshot, const RequestTask& task,
                    text::PositionEncoding) {
  if (!task.forward_search) return nullptr;
  return handle_forward_search(snapshot, *task.forward_search);
}

Json completion_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                    text::PositionEncoding) {
  if (!task.document) return nullptr;
  return completion(snapshot, *task.document, task.params, task.texmf);
}

Json hover_job(const incremental::Snapshot& snapshot, const RequestTask& task,
               text::PositionEncoding) {
  if (!task.document) return nullptr;
  return hover(snapshot, *task.document, task.params,
               task.config ? task.config->build : BuildSettings{});
}

Json signature_help_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                        text::PositionEncoding) {
  if (!task.document) return nullptr;
  return signature_help(snapshot, *task.document, task.params);
}

Json completion_resolve_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                            text::PositionEncoding) {
  return completion_resolve(snapshot, task.params);
}

Json document_symbols_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                          text::PositionEncoding) {
  if (!task.document) return nullptr;
  return document_symbols(snapshot, *task.document,
                          task.config ? task.config->build : BuildSettings{});
}

Json workspace_symbols_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                           text::PositionEncoding encoding) {
  return workspace_symbols(snapshot, task.params, encoding);
}

Json folding_ranges_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                        text::PositionEncoding) {
  if (!task.document) return nullptr;
  return folding_ranges(snapshot, *task.document);
}

Json selection_ranges_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                          text::PositionEncoding) {
  if (!task.document) return nullptr;
  return selection_ranges(snapshot, *task.document, task.params);
}

Json document_links_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                        text::PositionEncoding) {
  if (!task.document) return nullptr;
  return document_links(snapshot, *task.document, task.texmf);
}

using Feature = Json (*)(const incremental::Snapshot&, const RequestTask&, text::PositionEncoding);

const std::unordered_map<std::string_view, Feature>& features() {
  static const std::unordered_map<std::string_view, Feature> table{
      {"textDocument/formatting", formatting},
      {"textDocument/forwardSearch", forward_search},
      {"textDocument/completion", completion_job},
      {"completionItem/resolve", completion_resolve_job},
      {"textDocument/hover", hover_job},
      {"textDocument/signatureHelp", signature_help_job},
      {"textDocument/documentSymbol", document_symbols_job},
      {"workspace/symbol", workspace_symbols_job},
      {"textDocument/foldingRange", folding_ranges_job},
      {"textDocument/selectionRange", selection_ranges_job},
      {"textDocument/documentLink", document_links_job},
  };
  return table;
}

} // namespace

void run_request_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                     text::PositionEncoding encoding, const ToMain& to_main) {
  Json result = nullptr;
  const auto found = features().find(task.method);
  if (found != features().end()) {
    try {
      result = found->second(snapshot, task, encoding);
    } catch (const incremental::Cancelled&) {
      result = nullptr;
    } catch (const std::exception& error) {
      // Every request is answered, also when its job fails.
      to_main(ResponseMessage{error_response(task.id, error_code::kInternalError, error.what())});
      return;
    }
  }
  to_main(ResponseMessage{response(task.id, std::move(result))});
}

std::optional<Json> document_diagnostics(const incremental::Snapshot& snapshot,
                                         const DocumentTask& document, text::PositionEncoding) {
  const auto text = snapshot.text(document.path.native());
  if (!text) return std::nullopt;
  Document open;
  open.uri = document.uri;
  if (document.path.is_absolute()) open.path = document.path;
  open.kind = document.kind;
  open.text = *text;
  config::LoadedConfig loaded;
  std::vector<Diagnostic> diagnostics = diagnose_document(open, loaded);
  if (document.rules) {
    std::erase_if(diagnostics, [&](const Diagnostic& diagnostic) {
      return !document.rules->is_enabled(diagnostic.code);
    });
  }
  return Json(diagnostics);
}

} // namespace quorvel::lsp
