#include "semantic/signature.hpp"

namespace quorvel::semantic {

const ArgSpec* match_next_arg(std::span<const ArgSpec> args, std::size_t& position,
                              ArgKind wanted) {
  while (position < args.size()) {
    const ArgSpec& spec = args[position];
    if (spec.kind == wanted) {
      ++position;
      return &spec;
    }
    // A mandatory argument of the other kind cannot be left out: the group does not belong
    // to this signature at this point.
    if (spec.required) return nullptr;
    ++position;
  }
  return nullptr;
}

} // namespace quorvel::semantic
