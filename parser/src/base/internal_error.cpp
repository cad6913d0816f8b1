#include "base/internal_error.hpp"

#include <cstdio>
#include <cstdlib>

namespace quorvel::base {

void internal_error(std::string_view message) noexcept {
  std::fprintf(stderr, "quorvel: internal error: %.*s\n", static_cast<int>(message.size()),
               message.data());
  std::fflush(stderr);
  std::abort();
}

} // namespace quorvel::base
