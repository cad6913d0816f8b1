#pragma once

#include "database/database.hpp"
#include "lsp/messages.hpp"
#include "lsp/request.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::lsp {

// The answer to "textDocument/forwardSearch": {"status": n}.
struct ForwardSearchResult {
  enum Status : std::uint8_t {
    Started = 0,       // the viewer process was started
    LaunchFailed = 1,  // the viewer could not be started
    NoPdf = 2,         // the document is no local file, or its PDF cannot be named or is missing
    NotConfigured = 3, // the editor settings name no viewer executable or no arguments
  };
  Status status = Started;

  Json serialize() const;
};

// What a forward-search job needs: the document's path, the line (from 1: the request's line
// plus 1), the document's `build` settings and the viewer from the editor settings.
struct ForwardSearchTask {
  std::filesystem::path path;
  std::uint32_t line = 1;
  BuildSettings build;
  std::string executable;
  std::vector<std::string> args;
};

// The main loop's part: status 3 when the settings lack the executable or the arguments, status
// 2 when the URI names no local file; else the task to send (without its `build` settings,
// which the caller takes from the document's configuration). `line0` is the request's line.
struct ForwardSearchStart {
  std::optional<ForwardSearchResult> answer; // set: answer at once with this
  ForwardSearchTask task;                    // otherwise: spawn the job with this
};
ForwardSearchStart start_forward_search(const ForwardSearchSettings& settings, std::string_view uri,
                                        std::uint32_t line0);

// The project's root document for a document: the first of its project's documents (or the
// document alone) that the database has and marks as a document root; none when there is none.
std::optional<std::filesystem::path> forward_search_root(const incremental::Snapshot& snapshot,
                                                         const std::filesystem::path& path);

// The forward search once the TeX file is known: the status of opening its PDF (named by the
// task's `build` settings) in the viewer.
Json open_pdf_of(const std::filesystem::path& tex, const ForwardSearchTask& task);

// Answers "textDocument/forwardSearch": finds the PDF of the document's project (`build.root`,
// else the root document, else the document itself) and starts the viewer on it; the result
// is `ForwardSearchResult::serialize`, never an error. `incremental::Cancelled` passes through.
Json handle_forward_search(const incremental::Snapshot& snapshot, const ForwardSearchTask& task);

} // namespace quorvel::lsp
