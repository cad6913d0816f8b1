/*
 * Opens a document's PDF in the viewer named by the editor settings, in two steps. The first
 * checks the request and gives either a final status or a task, whose build settings the caller
 * must fill in before the second step names the PDF, checks that it exists and launches the
 * viewer.
 */
#include "lsp/forward_search.hpp"

#include "log/log.hpp"
#include "lsp/forward_search_pdf.hpp"
#include "lsp/uri.hpp"
#include "lsp/viewer_launch.hpp"

#include <fmt/format.h>
#include <limits>
#include <system_error>

namespace quorvel::lsp {

namespace {

constexpr std::string_view kTarget = "quorvel::lsp::forward_search";

// The `error_code` overload does not throw on a file system error; such a path counts as no PDF.
bool is_pdf_file(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

} // namespace

Json ForwardSearchResult::serialize() const {
  return Json{{"status", static_cast<unsigned>(status)}};
}

ForwardSearchStart start_forward_search(const ForwardSearchSettings& settings, std::string_view uri,
                                        std::uint32_t line0) {
  ForwardSearchStart start;
  // Tested before the URI, so missing settings win over a URI that is no local file. Only unset
  // values count: an empty argument list that is set passes.
  if (!settings.executable || !settings.args) {
    start.answer = ForwardSearchResult{ForwardSearchResult::NotConfigured};
    return start;
  }
  auto path = uri_to_path(uri);
  if (!path) {
    start.answer = ForwardSearchResult{ForwardSearchResult::NoPdf};
    return start;
  }
  start.task.path = std::move(*path);
  // The last line stays the last rather than wrapping round to 0.
  start.task.line = line0 == std::numeric_limits<std::uint32_t>::max() ? line0 : line0 + 1;
  start.task.executable = *settings.executable;
  start.task.args = *settings.args;
  return start;
}

Json open_pdf_of(const std::filesystem::path& tex, const ForwardSearchTask& task) {
  const auto pdf = forward_search::pdf_path(tex, task.build);
  if (!pdf) return ForwardSearchResult{ForwardSearchResult::NoPdf}.serialize();
  if (!is_pdf_file(*pdf)) {
    log::info(kTarget, fmt::format("forward search: no PDF at {} (has the document been compiled?)",
                                   pdf->string()));
    return ForwardSearchResult{ForwardSearchResult::NoPdf}.serialize();
  }
  // The viewer gets `task.path`, not `tex`: for a chapter included by a root file, the PDF is the
  // root's but the line number belongs to the chapter.
  const auto launched = forward_search::launch_viewer(
      task.executable, task.args, forward_search::launch_context(task.path, *pdf, task.line));
  return ForwardSearchResult{launched == forward_search::LaunchStatus::Started
                                 ? ForwardSearchResult::Started
                                 : ForwardSearchResult::LaunchFailed}
      .serialize();
}

} // namespace quorvel::lsp
