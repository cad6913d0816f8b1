/*
 * Claims one nesting level for a recursive production, or refuses at the cap with depth unchanged
 * and one error per parse.
 */
#include "parser/grammar/helpers.hpp"

#include <fmt/format.h>

namespace quorvel::parser::grammar {

bool enter_nesting(Parser& p) {
  if (p.depth >= kMaxNesting) {
    if (!p.nesting_reported) {
      p.nesting_reported = true;
      p.error(fmt::format("nesting exceeds {} levels", kMaxNesting));
    }
    return false;
  }
  ++p.depth;
  return true;
}

} // namespace quorvel::parser::grammar
