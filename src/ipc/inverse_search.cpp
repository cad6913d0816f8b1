/*
 * Works out the IPC directory from the environment and turns a failed inverse search into text for
 * the user.
 */
#include "ipc/inverse_search.hpp"

#include "dirs/user_dirs.hpp"

#include <fmt/format.h>
#include <unistd.h>

namespace quorvel::ipc {

std::filesystem::path default_dir(const dirs::Environment& env) {
  // An empty value still counts as set here, while an empty `TMPDIR` falls through to "/tmp".
  if (const auto set = env.get("QUORVEL_IPC_DIR")) return std::filesystem::path(*set);
  std::filesystem::path base;
  if (const auto runtime = dirs::runtime_dir(env)) {
    base = *runtime;
  } else if (const auto temporary = env.non_empty("TMPDIR")) {
    base = *temporary;
  } else {
    base = "/tmp";
  }
  // The user id keeps users apart in a shared directory: user 1000 may get "/tmp/quorvel-1000".
  return base / fmt::format("quorvel-{}", ::getuid());
}

std::string InverseSearchError::message() const {
  switch (kind) {
  case Kind::NoServer:
    return "no quorvel language server is listening for inverse search (is your editor running "
           "one, and does it support window/showDocument?)";
  case Kind::NotInWorkspace:
    return fmt::format("no listening quorvel language server has {} in its workspace", detail);
  case Kind::DirectoryUnreadable:
    return fmt::format("could not read the IPC directory: {}", detail);
  }
  return {};
}

} // namespace quorvel::ipc
