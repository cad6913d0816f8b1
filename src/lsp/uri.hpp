#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::lsp {

// The absolute path of a `file:` URI: no host or "localhost", percent escapes decoded. Nothing
// for another scheme, another host, a broken escape, an escaped NUL or a relative path.
std::optional<std::filesystem::path> path_of_uri(std::string_view uri);

// The `file:` URI of an absolute path: every byte but the unreserved ones and "/" escaped.
std::string uri_of_path(const std::filesystem::path& path);

} // namespace quorvel::lsp
