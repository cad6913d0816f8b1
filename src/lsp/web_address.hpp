#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::lsp {

// An http or https address as a link target: none unless it has one of those schemes and a
// well-formed host (with an optional port of at most 65535); bytes that may not stand in a
// URI (controls, blanks, non-ASCII, `"<>\^`{|}`) are percent-encoded in the rest.
std::optional<std::string> web_address(std::string_view text);

} // namespace quorvel::lsp
