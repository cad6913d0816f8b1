#pragma once

#include <string>
#include <string_view>

namespace quorvel::lsp {

// The text with its first character in upper case (which may take several characters, as
// "ß" becomes "SS"); the rest copied unchanged. An empty text stays empty.
std::string capitalize_first(std::string_view text);

} // namespace quorvel::lsp
