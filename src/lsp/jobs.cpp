/*
 * Runs one request against a snapshot and reports the outcome through to_main. run_request_job
 * finds the method in a table of small adapters with one common signature; each takes from the
 * task what its feature needs, supplies defaults where there is no configuration, and returns the
 * JSON result. Commands take a path of their own because they can produce an edit in place of a
 * response. push_diagnostics_json stands apart from requests: it has no id to answer and returns
 * its result to the caller.
 */
#include "lsp/jobs.hpp"

#include "lsp/change_environment.hpp"
#include "lsp/code_actions.hpp"
#include "lsp/completion.hpp"
#include "lsp/completion_resolve.hpp"
#include "lsp/definition.hpp"
#include "lsp/document_diagnostics.hpp"
#include "lsp/document_highlight.hpp"
#include "lsp/document_links.hpp"
#include "lsp/document_symbols.hpp"
#include "lsp/folding_ranges.hpp"
#include "lsp/format_options.hpp"
#include "lsp/formatting_requests.hpp"
#include "lsp/hover.hpp"
#include "lsp/prepare_rename.hpp"
#include "lsp/pull_diagnostics.hpp"
#include "lsp/references.hpp"
#include "lsp/rename.hpp"
#include "lsp/request_position.hpp"
#include "lsp/selection_ranges.hpp"
#include "lsp/signature_help.hpp"
#include "lsp/workspace_symbols.hpp"

#include <string_view>
#include <unordered_map>

namespace quorvel::lsp {

namespace {

// The rules of the request's document configuration; the default selection without one.
const linter::RuleSelection& rules_of(const RequestTask& task) {
  // Built on the first call, which C++ guards against concurrent entry, and only read afterwards.
  // Being static, it can be returned by reference; the other branch refers to the task's rules, so
  // the task must outlive the use of the result.
  static const linter::RuleSelection defaults = linter::rules::resolve_selection(std::nullopt, {});
  return task.rules ? *task.rules : defaults;
}

// Starts from the configured format, or the default one, and lets request_format_options combine
// it with the request's own parameters. Without a configuration the indent counts as not fixed.
FormatOptions format_options_of(const RequestTask& task) {
  const config::FormatConfig format =
      task.config ? task.config->config.format : config::FormatConfig{};
  return request_format_options(configured_format_options(format),
                                task.config && task.config->indent_fixed, task.params);
}

// The encoding has no name here because only workspace_symbols_job uses it; the parameter stays so
// that the function fits the Feature type.
Json formatting_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                    text::PositionEncoding) {
  // The document is optional, and this test must come before it is dereferenced. Each adapter that
  // reads the document begins the same way and gives null without one.
  if (!task.document) return nullptr;
  return formatting(snapshot, *task.document, format_options_of(task));
}

Json range_formatting_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                          text::PositionEncoding) {
  if (!task.document) return nullptr;
  // The parameters serve twice: format_options_of reads the formatting options from them, and
  // range_formatting receives them for the range.
  return range_formatting(snapshot, *task.document, format_options_of(task), task.params);
}

Json on_type_formatting_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                            text::PositionEncoding) {
  if (!task.document) return nullptr;
  return on_type_formatting(snapshot, *task.document, format_options_of(task), task.params);
}

Json pull_diagnostics_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                          text::PositionEncoding) {
  if (!task.document) return nullptr;
  return pull_diagnostics(snapshot, *task.document, task.params, rules_of(task));
}

// Takes its rules from rules_of just as pull_diagnostics_job does, so actions and pulled
// diagnostics start from the same selection under one configuration.
Json code_actions_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                      text::PositionEncoding) {
  if (!task.document) return nullptr;
  return code_actions(snapshot, *task.document, task.params, rules_of(task));
}

// Depends on the task's forward_search field and not on its document, so its null case is the
// absence of that field.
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
  // A default BuildSettings made here lives until the whole call has returned. That is long enough
  // for hover, which keeps only a reference to it while it works.
  return hover(snapshot, *task.document, task.params,
               task.config ? task.config->build : BuildSettings{});
}

Json signature_help_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                        text::PositionEncoding) {
  if (!task.document) return nullptr;
  return signature_help(snapshot, *task.document, task.params);
}

// Needs no document: in the protocol the parameters are the completion item itself.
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

// The request covers the workspace and brings no document whose buffer could convert positions, so
// the encoding has to be passed on explicitly.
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

Json definition_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                    text::PositionEncoding) {
  if (!task.document) return nullptr;
  return goto_definition(snapshot, *task.document, task.params, task.texmf);
}

Json references_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                    text::PositionEncoding) {
  if (!task.document) return nullptr;
  return find_references(snapshot, *task.document, task.params);
}

Json document_highlight_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                            text::PositionEncoding) {
  if (!task.document) return nullptr;
  return document_highlight(snapshot, *task.document, task.params);
}

Json rename_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                text::PositionEncoding) {
  if (!task.document) return nullptr;
  return rename(snapshot, *task.document, task.params);
}

Json prepare_rename_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                        text::PositionEncoding) {
  if (!task.document) return nullptr;
  return prepare_rename(snapshot, *task.document, task.params);
}

using Feature = Json (*)(const incremental::Snapshot&, const RequestTask&, text::PositionEncoding);

// Maps a protocol method to its adapter. The keys are views of string literals, which last as long
// as the program, and the table is not changed once built, so jobs can look methods up without a
// lock. A method without an entry is answered with null by run_request_job, so a new feature needs
// a line here.
const std::unordered_map<std::string_view, Feature>& features() {
  static const std::unordered_map<std::string_view, Feature> table{
      {"textDocument/formatting", formatting_job},
      {"textDocument/rangeFormatting", range_formatting_job},
      {"textDocument/onTypeFormatting", on_type_formatting_job},
      {"textDocument/diagnostic", pull_diagnostics_job},
      {"textDocument/codeAction", code_actions_job},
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
      {"textDocument/definition", definition_job},
      {"textDocument/references", references_job},
      {"textDocument/documentHighlight", document_highlight_job},
      {"textDocument/rename", rename_job},
      {"textDocument/prepareRename", prepare_rename_job},
  };
  return table;
}

// The change-environment command: an edit for the client to apply, which the main loop sends
// before it answers the command, or the command's error.
void run_change_environment(const incremental::Snapshot& snapshot, const RequestTask& task,
                            const ToMain& to_main) {
  const Json& argument = task.params["arguments"][0];
  // A task without a document becomes a command error here, unlike the null that the adapters
  // give, so the user learns why nothing changed.
  ChangeEnvironmentOutcome outcome =
      task.document ? change_environment(snapshot, *task.document, request_position(argument),
                                         argument["newName"].get<std::string>())
                    : ChangeEnvironmentOutcome{CommandError{error_code::kRequestFailed,
                                                            "no environment around the cursor"}};
  // The edit message carries the task's id because the command is still unanswered at this point.
  // Returning at once keeps an error response from being sent for it as well.
  if (auto* edit = std::get_if<ApplyEdit>(&outcome)) {
    to_main(ApplyEditMessage{std::move(edit->params), task.id});
    return;
  }
  // The outcome is not an edit, so it has to be the error; std::get would throw if a third
  // alternative were added without a case here.
  const auto& error = std::get<CommandError>(outcome);
  to_main(ResponseMessage{error_response(task.id, error.code, error.message)});
}

} // namespace

// A request that goes through the table ends in one ResponseMessage: the adapter's JSON, an error,
// or null. Null covers a missing document, a cancelled job and a method that the table lacks
// alike.
void run_request_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                     text::PositionEncoding encoding, const ToMain& to_main) {
  // Tested before the lookup because an adapter can only return a result, while this command must
  // be able to send an edit. The method is not in the table, so without this branch it would be
  // answered with null and do nothing.
  if (task.method == "workspace/executeCommand") {
    run_change_environment(snapshot, task, to_main);
    return;
  }
  Json result = nullptr;
  const auto found = features().find(task.method);
  if (found != features().end()) {
    try {
      result = found->second(snapshot, task, encoding);
    } catch (const incremental::Cancelled&) {
      // This handler has to stay ahead of the general one, so that a job stopped by cancellation
      // ends in null and is not reported as an internal error.
      result = nullptr;
    } catch (const std::exception& error) {
      // Every request is answered, also when its job fails.
      to_main(ResponseMessage{error_response(task.id, error_code::kInternalError, error.what())});
      return;
    }
  }
  // Sent outside the try block, so an exception from to_main itself is not caught above and turned
  // into a second message for the same id.
  to_main(ResponseMessage{response(task.id, std::move(result))});
}

// Having no result is kept apart from an empty list: in the protocol, publishing an empty list
// clears the diagnostics shown for a document.
std::optional<Json> push_diagnostics_json(const incremental::Snapshot& snapshot,
                                          const DocumentTask& document,
                                          text::PositionEncoding encoding) {
  // The same default selection as in rules_of, so pushed and pulled diagnostics use equal rules
  // when there is no configuration.
  static const linter::RuleSelection defaults = linter::rules::resolve_selection(std::nullopt, {});
  auto diagnostics = push_diagnostics(snapshot, document.path.native(), document.kind,
                                      document.rules ? *document.rules : defaults, encoding);
  if (!diagnostics) return std::nullopt;
  return Json(*diagnostics);
}

} // namespace quorvel::lsp
