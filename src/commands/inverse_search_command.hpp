#pragma once

#include "dirs/environment.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace quorvel::commands {

// What `inverse-search` was given on its command line.
struct InverseSearchRun {
  std::filesystem::path input;
  std::optional<std::uint32_t> line;  // counting from 1
  std::optional<std::uint32_t> line0; // counting from 0
  std::uint32_t character = 0;
  std::optional<std::filesystem::path> ipc_dir;
};

// Hands the viewer's position to a running language server whose workspace holds the file.
// Prints nothing and returns 0 when a server accepted it; otherwise prints "quorvel: " and the
// reason on standard error and returns 2, also when neither line option was given (then no IPC
// directory is looked at).
int run_inverse_search(const InverseSearchRun& run, const dirs::Environment& env);

} // namespace quorvel::commands
