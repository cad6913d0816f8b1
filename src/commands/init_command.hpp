#pragma once

#include <filesystem>

namespace quorvel::commands {

// Writes the starter `quorvel.toml` into the directory and reports "Wrote {}" on standard
// output. Refuses (status 2) when something already exists there and `force` is not given;
// a failed write is reported with status 2 and leaves any existing file as it was.
int run_init(const std::filesystem::path& current_dir, bool force);

} // namespace quorvel::commands
