/*
 * Turns whichever alternative `detail` holds into its message text, with one lambda for each. A
 * further alternative needs a lambda here before the visit compiles. The texts carry neither the
 * program's prefix nor a closing line feed.
 */
#include "config/error.hpp"

#include "base/overloaded.hpp"
#include "io/display_path.hpp"

#include <fmt/format.h>

namespace quorvel::config {

std::string ConfigError::message() const {
  return std::visit(
      base::Overloaded{
          [](const Read& e) {
            return fmt::format("failed to read {}: {}", io::display_path(e.path), e.error);
          },
          [](const Parse& e) {
            return fmt::format("{}:{}:{}: {}", io::display_path(e.path), e.line, e.column,
                               e.message);
          },
          [](const Invalid& e) {
            // Without a path the message starts at the key, as in "invalid `line-width`: must be
            // between 1 and 1000, got 0".
            if (!e.path) return fmt::format("invalid `{}`: {}", e.key, e.message);
            return fmt::format("{}: invalid `{}`: {}", io::display_path(*e.path), e.key, e.message);
          },
          [](const Declarations& e) {
            // The declaration error writes the key and names out with their control
            // characters escaped.
            if (!e.path) return e.error.message();
            return fmt::format("{}: {}", io::display_path(*e.path), e.error.message());
          },
      },
      detail);
}

} // namespace quorvel::config
