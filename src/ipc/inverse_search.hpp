#pragma once

#include "dirs/environment.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace quorvel::ipc {

// Inverse search: a PDF viewer runs `quorvel inverse-search` with a position in a `.tex` file,
// and that process hands the position to a running language server whose workspace holds the
// file; the server asks its editor to show it. The servers advertise themselves in one
// directory per user (listener.hpp).

// The directory of the advertisements: `QUORVEL_IPC_DIR` when it is set (whatever its value),
// else the runtime directory or, without one, the temporary directory (`TMPDIR`, else "/tmp"),
// joined with "quorvel-" and the real user id.
std::filesystem::path default_dir(const dirs::Environment& env);

// A position handed over by `inverse-search`: the file (absolute, symbolic links resolved where
// they could be), its line counting from 1 and its character counting from 0.
struct Position {
  std::filesystem::path file;
  std::uint32_t line = 1;
  std::uint32_t character = 0;
};

// Why no server took the position.
struct InverseSearchError {
  enum class Kind { NoServer, NotInWorkspace, DirectoryUnreadable };
  Kind kind = Kind::NoServer;
  std::string detail; // the path (NotInWorkspace) or the system's error (DirectoryUnreadable)

  // The text that the command prints after "quorvel: ".
  std::string message() const;
};

// Hands the position to the running language servers advertised in `dir`, the most fitting
// first, until one accepts it.
tl::expected<void, InverseSearchError> inverse_search(const std::filesystem::path& dir,
                                                      const Position& position);

// What a server does with a position that reached it: nothing when it was shown, else the text
// of the refusal.
using RevealHandler = std::function<tl::expected<void, std::string>(const Position&)>;

// A listener with its own thread that answers each position itself: positions in the workspace
// go to `reveal`, others are refused. For a server without a main loop of its own to answer
// inverse searches; destroying it stops the thread and removes what it created.
class Endpoint {
public:
  static tl::expected<Endpoint, std::string> open(const std::filesystem::path& dir,
                                                  std::vector<std::filesystem::path> workspace,
                                                  RevealHandler reveal);
  Endpoint(Endpoint&&) noexcept;
  Endpoint& operator=(Endpoint&&) noexcept;
  ~Endpoint();

private:
  struct State;
  explicit Endpoint(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

} // namespace quorvel::ipc
