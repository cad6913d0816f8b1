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
// directory per user.

// The directory of the endpoints: `QUORVEL_IPC_DIR` when it is set, else the runtime directory
// or, without one, the temporary directory, joined with "quorvel-" and the user id.
std::filesystem::path default_dir(const dirs::Environment& env);

// A position handed over by `inverse-search`: the file (absolute, symbolic links resolved where
// they could be), its line counting from 1 and its character counting from 0.
struct Position {
  std::filesystem::path file;
  std::uint32_t line = 1;
  std::uint32_t character = 0;
};

// Hands the position to a running language server whose workspace holds the file. The error's
// text is the one the command prints after "quorvel: ".
tl::expected<void, std::string> inverse_search(const std::filesystem::path& dir,
                                               const Position& position);

// What a server does with a position that reached it: nothing when it was shown, else the text
// of the refusal. Called on the endpoint's own thread.
using RevealHandler = std::function<tl::expected<void, std::string>(const Position&)>;

// A running server's endpoint in the directory: it advertises the server's workspace folders and
// answers inverse searches on a thread of its own until it is destroyed, which removes what it
// created.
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
