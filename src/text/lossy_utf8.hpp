#pragma once

#include <string>
#include <string_view>

namespace quorvel::text {

// The bytes as UTF-8 text: well-formed sequences are kept, every other byte becomes U+FFFD.
std::string lossy_utf8(std::string_view bytes);

} // namespace quorvel::text
