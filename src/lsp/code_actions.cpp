/*
 * Builds the list of code actions for one request. The requested range becomes byte offsets in the
 * open text, lint findings are turned into fix actions around those offsets, and for a LaTeX file
 * a table action may follow, found in a tree parsed from the same text. The filter on kinds runs
 * last, so it applies to both sources alike.
 */
#include "lsp/code_actions.hpp"

#include "commands/parse_source.hpp"
#include "incremental/parse_latex.hpp"
#include "lsp/code_action_fixes.hpp"
#include "lsp/document_findings.hpp"
#include "lsp/position_params.hpp"
#include "lsp/table_column.hpp"

#include <algorithm>

namespace quorvel::lsp {

namespace {

// An absent or malformed `only` gives no value, which retain_requested_kinds takes as no filter at
// all. An empty array is different: it gives an empty list, and then every action with a string
// kind is dropped. Entries that are not strings are skipped.
std::optional<std::vector<std::string>> requested_kinds(const Json& params) {
  if (!params.is_object()) return std::nullopt;
  const auto context = params.find("context");
  if (context == params.end() || !context->is_object()) return std::nullopt;
  const auto only = context->find("only");
  if (only == context->end() || !only->is_array()) return std::nullopt;
  std::vector<std::string> kinds;
  for (const Json& kind : *only) {
    if (kind.is_string()) kinds.push_back(kind.get<std::string>());
  }
  return kinds;
}

std::vector<linter::Finding> findings_of(const incremental::Snapshot& snapshot,
                                         const DocumentRequest& request,
                                         const linter::RuleSelection& selection) {
  const std::string path = request.path.string();
  if (auto findings = document_findings(snapshot, path, request.kind, selection)) {
    return std::move(*findings);
  }
  TextLint lint = lint_text(path, request.buffer->text(), request.kind, snapshot.declarations());
  // lint_text is not given the selection, unlike document_findings above, so the disabled rules
  // have to be removed here.
  retain_enabled_findings(lint.findings, selection);
  return std::move(lint.findings);
}

} // namespace

bool kind_matches(std::string_view kind, std::string_view requested) {
  // The length test comes first so that the index below stays in range. The dot keeps whole
  // segments apart: for "refactor" the character at index 8 of "refactor.rewrite" is a dot, while
  // "refactoring" has an "i" there and does not match.
  return kind == requested || (kind.size() > requested.size() && kind.starts_with(requested) &&
                               kind[requested.size()] == '.');
}

void retain_requested_kinds(std::vector<Json>& actions,
                            const std::optional<std::vector<std::string>>& only) {
  if (!only) return;
  std::erase_if(actions, [&](const Json& action) {
    const auto kind = action.find("kind");
    if (kind == action.end() || !kind->is_string()) return false;
    // get_ref needs a string value, so the test above has to come first.
    const std::string& name = kind->get_ref<const std::string&>();
    return std::none_of(only->begin(), only->end(), [&](const std::string& requested) {
      return kind_matches(name, requested);
    });
  });
}

Json code_actions(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                  const Json& params, const linter::RuleSelection& selection) {
  const TextBuffer& buffer = *request.buffer;
  // Parameters that are no object, or that have no range, reach range_from_json as a null value,
  // since value() may only be called on an object.
  const Range range = range_from_json(params.is_object() ? params.value("range", Json()) : Json());
  const std::size_t start = buffer.offset_of(range.start);
  const std::size_t end = buffer.offset_of(range.end);
  const std::string path = request.path.string();
  const bool latex = discovery::is_latex(request.kind);

  const code_action::Document document{path, request.uri, buffer.mapper(), latex};
  const code_action::FileLookup lookup = [&](std::string_view other) {
    return registered_file_text(snapshot, other);
  };
  std::vector<Json> actions = code_action::fix_actions(
      findings_of(snapshot, request, selection), start, end, document, lookup, buffer.encoding());

  if (latex) {
    // The tree comes from the open text and not from the snapshot, so that `start`, which counts
    // bytes in that text, points at the right place. The end of the range plays no part in the
    // table action.
    const incremental::ParsedLatex parsed = incremental::parse_latex(
        buffer.text(), commands::parse_flags(request.kind), snapshot.declarations());
    if (auto action = table::add_column_at_end(parsed.output.syntax(), start, buffer.text(),
                                               buffer.mapper(), request.uri)) {
      actions.push_back(std::move(*action));
    }
  }
  retain_requested_kinds(actions, requested_kinds(params));
  return Json(std::move(actions));
}

} // namespace quorvel::lsp
