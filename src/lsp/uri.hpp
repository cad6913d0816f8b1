#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::lsp {

// The local path of a `file:` URI: an authority (host) is dropped, percent escapes of two
// hexadecimal digits decoded, invalid UTF-8 replaced, and "/C:/x" read as "C:/x". Nothing for
// another scheme or a URI without a path.
std::optional<std::filesystem::path> uri_to_path(std::string_view uri);

// The path that identifies a document: its local path, or the URI's text for a document that
// is no local file (an untitled buffer).
std::filesystem::path document_path(std::string_view uri);

// The `file:` URI of a path: "/" put in front of a relative one, backslashes made slashes, and
// every byte but letters, digits and "-._~/:" escaped. Nothing when the result is no URI.
std::optional<std::string> path_to_uri(const std::filesystem::path& path);

// The absolute path of a `file:` URI with no host or "localhost"; nothing for another scheme,
// another host, a broken escape, an escaped NUL or a relative path. Stricter than
// `uri_to_path`: used where a path from outside must name exactly one local file.
std::optional<std::filesystem::path> path_of_uri(std::string_view uri);

// The `file:` URI of an absolute path: every byte but the unreserved ones and "/" escaped.
std::string uri_of_path(const std::filesystem::path& path);

} // namespace quorvel::lsp
