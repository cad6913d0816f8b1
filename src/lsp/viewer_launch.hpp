#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quorvel::lsp::forward_search {

// What the placeholders of the viewer's arguments stand for: the document the request was made
// in, the PDF and the line (from 1). The paths are text, with bytes that are not UTF-8 shown
// as U+FFFD.
struct LaunchContext {
  std::string document;
  std::string pdf;
  std::uint32_t line = 1;
};

// The launch context of two paths and a line. A path that would begin with "-" gets "./" in
// front, so that no file name can pass for an option of the viewer.
LaunchContext launch_context(const std::filesystem::path& document,
                             const std::filesystem::path& pdf, std::uint32_t line);

// How starting the viewer went: the values are the statuses of a forward search.
enum class LaunchStatus : std::uint8_t { Started = 0, Failed = 1 };

// Starts the viewer: `executable` as configured (found on `PATH` when it has no "/"), with each
// of `args` expanded (`expand_arg`) into exactly one argument, never through a shell; its
// standard streams on the null device. The viewer runs on its own: a thread
// "quorvel-viewer-reap" waits for it to exit. Does not wait for the viewer.
LaunchStatus launch_viewer(const std::string& executable, const std::vector<std::string>& args,
                           const LaunchContext& context);

// The body of a viewer's reaper thread: waits until the child `pid` exits and collects it, so
// that it leaves no zombie; a failing wait ends it too.
void reaper_main(pid_t pid);

} // namespace quorvel::lsp::forward_search
