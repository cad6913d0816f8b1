#include "ipc/inverse_search.hpp"

#include "dirs/user_dirs.hpp"

#include <unistd.h>

namespace quorvel::ipc {

std::filesystem::path default_dir(const dirs::Environment& env) {
  if (const auto set = env.non_empty("QUORVEL_IPC_DIR")) return std::filesystem::path(*set);
  std::filesystem::path base;
  if (const auto runtime = dirs::runtime_dir(env)) {
    base = *runtime;
  } else {
    std::error_code error;
    base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
  }
  return base / ("quorvel-" + std::to_string(::getuid()));
}

// No endpoint is built yet: no server listens, and none can be opened.
struct Endpoint::State {};

Endpoint::Endpoint(std::unique_ptr<State> state) : state_(std::move(state)) {}
Endpoint::Endpoint(Endpoint&&) noexcept = default;
Endpoint& Endpoint::operator=(Endpoint&&) noexcept = default;
Endpoint::~Endpoint() = default;

tl::expected<Endpoint, std::string>
Endpoint::open(const std::filesystem::path&, std::vector<std::filesystem::path>, RevealHandler) {
  return tl::unexpected(std::string("inverse search is not available in this build"));
}

tl::expected<void, std::string> inverse_search(const std::filesystem::path&, const Position&) {
  return tl::unexpected(std::string(
      "no quorvel language server is listening for inverse search (is your editor running one, "
      "and does it support window/showDocument?)"));
}

} // namespace quorvel::ipc
