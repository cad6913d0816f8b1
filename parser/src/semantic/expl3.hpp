#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Reading expl3 function names: the argument signature after the name's last colon.
namespace quorvel::semantic::expl3 {

enum class ArgShape : std::uint8_t {
  SingleToken = 0,   // N, V
  Braced = 1,        // c, e, f, n, o, v, x
  Branch = 2,        // a T or F in the trailing run
  ParameterText = 3, // p
};

// The shapes of the letters after the last `:` of a command name (without backslash); nothing
// without a colon or with an unsupported letter. A name ending in `:` gives an empty list.
std::optional<std::vector<ArgShape>> signature_args(std::string_view name);

// The number of trailing T/F letters of the signature; nothing when there are none.
std::optional<std::size_t> branch_suffix_len(std::string_view name);

} // namespace quorvel::semantic::expl3
