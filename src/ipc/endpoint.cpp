/*
 * Answers inverse-search positions on a thread of its own. `open` sets up the listener and starts
 * `listener_main` with a callback that gets a verdict from `answer` and writes it with `respond`.
 * So `reveal` runs on the listener's thread, one request at a time. `State` owns the thread and
 * shares the listener with it, and destroying it ends both.
 */
#include "ipc/inverse_search.hpp"
#include "ipc/listener.hpp"
#include "ipc/workspace.hpp"

#include <fmt/format.h>
#include <system_error>
#include <thread>

namespace quorvel::ipc {

struct Endpoint::State {
  std::shared_ptr<IpcListener> listener;
  std::thread thread;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    // The thread is not joinable when `open` failed to start it. The signal must come before the
    // join, since an idle listener polls without a timeout. The join also waits for a `reveal`
    // call in progress.
    if (thread.joinable()) {
      stop_listener(*listener);
      thread.join();
    }
  }
};

namespace {

// The answer to one position: refused outside the workspace, else whatever `reveal` says.
InverseSearchResponse answer(const std::vector<std::filesystem::path>& workspace,
                             const RevealHandler& reveal, const InverseSearchRequest& request) {
  // Dots are resolved by text alone before the containment test: "/w/../x/a.tex" is tested as
  // "/x/a.tex".
  const std::filesystem::path file = std::filesystem::path(request.path).lexically_normal();
  if (!containing_depth(workspace, file)) {
    return InverseSearchResponse{false, "outside this server's workspace"};
  }
  // An exception that left the thread's function would terminate the process, so each one becomes
  // a refusal.
  try {
    const auto shown = reveal(Position{file, request.line, request.character});
    if (shown) return InverseSearchResponse{true, std::nullopt};
    return InverseSearchResponse{false, shown.error()};
  } catch (const std::exception& error) {
    return InverseSearchResponse{false,
                                 fmt::format("the language server failed: {}", error.what())};
  } catch (...) {
    return InverseSearchResponse{false, "the language server failed"};
  }
}

} // namespace

Endpoint::Endpoint(std::unique_ptr<State> state) : state_(std::move(state)) {}
Endpoint::Endpoint(Endpoint&&) noexcept = default;
Endpoint& Endpoint::operator=(Endpoint&&) noexcept = default;
Endpoint::~Endpoint() = default;

tl::expected<Endpoint, std::string> Endpoint::open(const std::filesystem::path& dir,
                                                   std::vector<std::filesystem::path> workspace,
                                                   RevealHandler reveal) {
  auto opened = open_listener(dir, workspace);
  if (!opened) {
    if (opened.error().empty()) return tl::unexpected(std::string("inverse search: no listener"));
    return tl::unexpected(opened.error());
  }
  auto state = std::make_unique<State>();
  state->listener = std::move(*opened);
  try {
    state->thread =
        std::thread(listener_main, state->listener,
                    [workspace = std::move(workspace), reveal = std::move(reveal)](
                        InverseSearchRequest request, Connection connection) {
                      respond(std::move(connection), answer(workspace, reveal, request));
                      return true;
                    });
  } catch (const std::system_error& error) {
    // Returning drops `state`, and with it the listener, which removes its socket and
    // advertisement.
    return tl::unexpected(fmt::format("cannot start the inverse-search thread: {}", error.what()));
  }
  return Endpoint(std::move(state));
}

} // namespace quorvel::ipc
