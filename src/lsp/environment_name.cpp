/*
 * Two scans decide: one demands a non-blank character, the other rules out forbidden ones.
 */
#include "lsp/environment_name.hpp"

namespace quorvel::lsp {

bool is_valid_environment_name(std::string_view name) {
  if (name.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos) return false;
  return name.find_first_of("\n\r#$%&,\\^{}~") == std::string_view::npos;
}

} // namespace quorvel::lsp
