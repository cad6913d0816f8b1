#pragma once

#include "config/config.hpp"

#include <filesystem>
#include <tl/expected.hpp>

namespace quorvel::config {

// Whether a `pdf-filename` is a bare file name: exactly one path component, and not "/", "."
// or "..", which name no file.
bool is_bare_file_name(std::string_view name);

// The checks made after a file decodes, in order: the widths, `pdf-filename`, then the
// `commands` and `environments` declarations. The first failure is the result.
tl::expected<void, ConfigError> check_config(const Config& config,
                                             const std::filesystem::path& path);

} // namespace quorvel::config
