#pragma once

#include "database/database.hpp"
#include "lsp/messages.hpp"
#include "lsp/request.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvel::lsp {

// The environment around a cursor: the name written in its `\begin` and the name groups of its
// own `\begin` and `\end`, in the order they stand.
struct EnclosingEnvironment {
  std::string name;
  std::vector<tree::TextRange> name_ranges;

  friend bool operator==(const EnclosingEnvironment&, const EnclosingEnvironment&) = default;
};

// The innermost environment whose node holds the offset; none when there is none, its `\begin`
// gives no name, or one of its `\begin` and `\end` has no name group.
std::optional<EnclosingEnvironment> environment_at(const tree::SyntaxNode& root,
                                                   std::size_t offset);

// The same on the database's tree of the document when its text equals the open text, else on
// the open text parsed with the document's own declarations only.
std::optional<EnclosingEnvironment> environment_at_cursor(const incremental::Snapshot& snapshot,
                                                          std::string_view path,
                                                          const incremental::SharedText& text,
                                                          std::size_t offset);

// What the change-environment command does: send the editor this workspace/applyEdit request
// (its parameters: `label` and `edit`) and then answer the command with null...
struct ApplyEdit {
  Json params;
};
// ...or answer the command with this error.
struct CommandError {
  int code = error_code::kRequestFailed;
  std::string message;
};
using ChangeEnvironmentOutcome = std::variant<ApplyEdit, CommandError>;

// The job of "quorvel.changeEnvironment": renames the environment around `position` in the open
// document to `new_name`, in its own `\begin` and `\end` only. `request.uri` is the argument's
// URI, which the edit names; the main loop has checked the new name.
ChangeEnvironmentOutcome change_environment(const incremental::Snapshot& snapshot,
                                            const DocumentRequest& request,
                                            const text::Position& position,
                                            const std::string& new_name);

} // namespace quorvel::lsp
