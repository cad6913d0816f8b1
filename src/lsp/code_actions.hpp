#pragma once

#include "database/database.hpp"
#include "linter/selection.hpp"
#include "lsp/messages.hpp"
#include "lsp/request.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The answer to textDocument/codeAction: the quick fixes of the lint findings that touch the
// requested range, then the table refactor "Add column at end".
namespace quorvel::lsp {

// Whether an action's kind is the requested kind or one of its sub-kinds ("refactor" matches
// "refactor.rewrite").
bool kind_matches(std::string_view kind, std::string_view requested);

// Keeps the actions whose kind matches an entry of `only`; an action without a kind stays.
// Without an `only` list every action stays.
void retain_requested_kinds(std::vector<Json>& actions,
                            const std::optional<std::vector<std::string>>& only);

// The array of CodeAction for `params` (its `range` and `context.only`). Findings come from
// the database's view of the file when it has one (texts not compared), else from the open
// text alone.
Json code_actions(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                  const Json& params, const linter::RuleSelection& selection);

} // namespace quorvel::lsp
