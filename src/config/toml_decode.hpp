#pragma once

#include "config/config.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace quorvel::config {

// Why a text does not decode into a `Config`: the TOML reader's message, and the byte offset
// where the offending key or value starts (none when the reader gives no position).
struct DecodeError {
  std::string message;
  std::optional<std::size_t> offset;
  friend bool operator==(const DecodeError&, const DecodeError&) = default;
};

// Decodes a TOML text (valid UTF-8) into a `Config`: every table accepts only its own keys,
// and every value must have its key's type. The first problem in document order is the
// result. The checks made after decoding (widths, `pdf-filename`, declarations) are not run.
tl::expected<Config, DecodeError> decode_config(std::string_view text);

} // namespace quorvel::config
