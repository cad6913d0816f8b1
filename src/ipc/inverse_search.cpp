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

} // namespace quorvel::ipc
