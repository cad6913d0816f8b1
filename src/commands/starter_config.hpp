#pragma once

#include <string_view>

namespace quorvel::commands {

// The commented starter `quorvel.toml` that `init` writes: every key commented out with its
// default value (1560 bytes, 35 lines, each ended by a line feed).
std::string_view starter_config();

} // namespace quorvel::commands
