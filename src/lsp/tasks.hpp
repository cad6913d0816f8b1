#pragma once

#include "database/database.hpp"
#include "discovery/exclude_matcher.hpp"
#include "linter/selection.hpp"
#include "lsp/document_config.hpp"
#include "lsp/forward_search.hpp"
#include "lsp/messages.hpp"
#include "lsp/request.hpp"
#include "parser/edit.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The messages between the main loop, the worker thread and the jobs on the task pool.
namespace quorvel::lsp {

// A new state of an open document.
struct DocumentTask {
  std::filesystem::path path;
  std::shared_ptr<const linter::RuleSelection> rules;
  std::shared_ptr<const discovery::ExcludeMatcher> exclude; // none without patterns
  // The changes applied since the last state; none when the text was replaced whole.
  std::optional<std::vector<parser::Edit>> edits;
  std::string uri;
  SharedBuffer buffer;
  std::int32_t version = 0;
  discovery::FileKind kind = discovery::FileKind::Tex;
};

struct DeclarationsTask {
  std::shared_ptr<const declarations::ResolvedDeclarations> declarations;
};

struct RemoveFileTask {
  std::filesystem::path path;
};

// A watched file changed on disk.
struct FileChangedTask {
  std::filesystem::path path;
  bool deleted = false;
};

// A request for a job: its id and parameters as received, and what the main loop adds.
struct RequestTask {
  std::string method;
  Json id;
  Json params;
  // The open document the request names (none for requests about no open document).
  std::optional<DocumentRequest> document;
  std::shared_ptr<const DocumentConfig> config;
  std::shared_ptr<const linter::RuleSelection> rules;
  TexmfConfig texmf;
  // Forward search: the document, its line counted from 1 and the viewer.
  std::optional<ForwardSearchTask> forward_search;
};

// The client asked for `shutdown`: the worker answers with `SettledMessage` once every earlier
// task, request job and push-diagnostics run has sent what it had to send.
struct SettleTask {};

using Task = std::variant<DocumentTask, DeclarationsTask, RemoveFileTask, FileChangedTask,
                          RequestTask, SettleTask>;

// A push-diagnostics job ended.
struct DiagnosticsDone {
  std::string uri;
  std::int32_t version = 0;
};

// What the worker and the jobs send to the main loop.
struct DiagnosticsMessage {
  std::string uri;
  std::int32_t version = 0;
  Json diagnostics; // an array of LSP diagnostics
};
struct ResponseMessage {
  Json message; // a complete response for the client
};
struct ApplyEditMessage {
  Json params; // `ApplyWorkspaceEditParams`
  Json request_id;
};
struct FilesChangedMessage {};
struct SettledMessage {};

using WorkerMessage = std::variant<DiagnosticsMessage, ResponseMessage, ApplyEditMessage,
                                   FilesChangedMessage, SettledMessage>;

} // namespace quorvel::lsp
