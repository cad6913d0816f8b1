/*
 * Writes the message to stderr with an explicit length, since a string_view need not end in NUL,
 * then aborts.
 */
#include "tree/invariant.hpp"

#include <cstdio>
#include <cstdlib>

namespace quorvel::tree {

void invariant_failed(std::string_view message) noexcept {
  std::fprintf(stderr, "quorvel: internal error: %.*s\n", static_cast<int>(message.size()),
               message.data());
  std::fflush(stderr);
  std::abort();
}

} // namespace quorvel::tree
