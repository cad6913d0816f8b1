/*
 * Answers a diagnostics pull by computing the complete list first, then digesting it and comparing
 * the digest with the one the client sent back. A match therefore saves sending the items, not
 * computing them. The list comes from the database or, failing that, from the open text, and a
 * cancellation on the way leads to a source that needs less of the snapshot.
 */
#include "lsp/pull_diagnostics.hpp"

#include "lsp/document_diagnostics.hpp"
#include "lsp/siphash.hpp"

#include <optional>

namespace quorvel::lsp {

namespace {

// An absent or non-string id gives none, and an empty optional never equals a string in the later
// comparison, so a first pull gets a full report.
std::optional<std::string> previous_result_id(const Json& params) {
  if (!params.is_object()) return std::nullopt;
  const auto found = params.find("previousResultId");
  if (found == params.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// The diagnostics of the open text, when the database gave none.
std::vector<Diagnostic> from_open_text(const incremental::Snapshot& snapshot,
                                       const DocumentRequest& request,
                                       const linter::RuleSelection& selection) {
  const std::string path = request.path.string();
  try {
    return open_text_diagnostics(path, *request.buffer, request.kind, selection,
                                 snapshot.declarations());
  } catch (const incremental::Cancelled&) {
    // Not even the configured declarations could be read: the text is linted without them.
    return open_text_diagnostics(path, *request.buffer, request.kind, selection, {});
  }
}

} // namespace

std::string diagnostic_result_id(const std::vector<Diagnostic>& diagnostics) {
  std::string text;
  try {
    // An empty list is written as "[]" and has a digest like any other, so a document without
    // problems can be answered as unchanged too.
    text = serialise(Json(diagnostics));
  } catch (const Json::exception&) {
    text.clear(); // a list that cannot be written hashes as empty input
  }
  return std::to_string(length_prefixed_siphash13(text));
}

Json pull_diagnostics(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                      const Json& params, const linter::RuleSelection& selection) {
  std::optional<std::vector<Diagnostic>> diagnostics;
  try {
    diagnostics = document_diagnostics(snapshot, request.path.string(), request.kind, selection,
                                       request.buffer->encoding());
  } catch (const incremental::Cancelled&) {
    // Cancellation and a file the database does not have end in the same empty state, which the
    // next step fills.
    diagnostics.reset();
  }
  if (!diagnostics) diagnostics = from_open_text(snapshot, request, selection);

  std::string result_id = diagnostic_result_id(*diagnostics);
  if (previous_result_id(params) == result_id) {
    return Json{{"kind", "unchanged"}, {"resultId", std::move(result_id)}};
  }
  return Json{{"kind", "full"}, {"resultId", std::move(result_id)}, {"items", *diagnostics}};
}

Json respond_empty_diagnostic_report(const Json& id) {
  return response(id, Json{{"kind", "full"}, {"items", Json::array()}});
}

} // namespace quorvel::lsp
