#pragma once

#include <string_view>

// Data documents compiled into the executable at build time (see cmake/embed.cmake).
namespace quorvel::data {

// The text of data/signatures.json: the built-in command and environment signatures.
std::string_view signatures_json();

} // namespace quorvel::data
