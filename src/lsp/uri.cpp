/*
 * Converts between `file:` URIs and paths in two separate ways. `uri_to_path` and `path_to_uri`
 * are lenient: they repair invalid UTF-8, and the first keeps broken escapes as text and ignores
 * the host. `path_of_uri` and `uri_of_path` work on the path's bytes unchanged, and the first
 * refuses what it cannot decode exactly.
 */
#include "lsp/uri.hpp"

#include "text/lossy_utf8.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace quorvel::lsp {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool unreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The same set as `unreserved` plus the colon, which keeps a drive such as "C:" readable.
bool kept_in_uri(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
}

} // namespace

std::optional<std::filesystem::path> uri_to_path(std::string_view uri) {
  if (!uri.starts_with("file://")) return std::nullopt;
  std::string_view rest = uri.substr(7);
  if (!rest.starts_with('/')) {
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(slash);
  }
  std::string decoded;
  decoded.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // Both digits must lie inside the text. A cut-off "%4" or a wrong "%zz" falls through and is
    // copied as it stands.
    if (rest[i] == '%' && i + 2 < rest.size()) {
      const int high = hex_value(rest[i + 1]);
      const int low = hex_value(rest[i + 2]);
      if (high >= 0 && low >= 0) {
        // A NUL would cut the path short where the system reads it, naming another file.
        if (high == 0 && low == 0) return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    decoded += rest[i];
  }
  // Done after decoding, because the bytes of one character may come from several escapes.
  std::string path = text::lossy_utf8(decoded);
  // "/C:" and "/C:/x" lose their first slash; "/C:x" keeps it, as no separator follows the colon.
  if (path.size() >= 3 && path[0] == '/' && is_ascii_letter(path[1]) && path[2] == ':' &&
      (path.size() == 3 || path[3] == '/' || path[3] == '\\')) {
    path.erase(0, 1);
  }
  return std::filesystem::path(path);
}

std::filesystem::path document_path(std::string_view uri) {
  if (auto path = uri_to_path(uri)) return std::move(*path);
  return std::filesystem::path(std::string(uri));
}

std::optional<std::string> path_to_uri(const std::filesystem::path& path) {
  std::string text = text::lossy_utf8(path.native());
  std::replace(text.begin(), text.end(), '\\', '/');
  // "C:/x" becomes "/C:/x", so the URI has an empty host and `uri_to_path` can take the slash off
  // again.
  if (text.empty() || text.front() != '/') text.insert(text.begin(), '/');
  std::string uri = "file://";
  uri.reserve(uri.size() + text.size());
  for (const char c : text) {
    if (kept_in_uri(c)) {
      uri += c;
    } else {
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return uri;
}

std::optional<std::filesystem::path> path_of_uri(std::string_view uri) {
  if (!starts_with_ignoring_case(uri, "file://")) return std::nullopt;
  uri.remove_prefix(7);
  // The query and fragment are not part of the path.
  uri = uri.substr(0, uri.find_first_of("?#"));
  const std::size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = uri.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  const std::string_view encoded = uri.substr(slash);

  std::string path;
  path.reserve(encoded.size());
  // The query and fragment were cut before this decoding, so an escaped "%3F" or "%23" still puts
  // "?" or "#" into the path.
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      path += encoded[i];
      continue;
    }
    // The second digit would be at `i + 2`; an escape cut off by the end makes the whole URI fail.
    if (i + 2 >= encoded.size()) return std::nullopt;
    const int high = hex_value(encoded[i + 1]);
    const int low = hex_value(encoded[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return std::filesystem::path(path);
}

std::string uri_of_path(const std::filesystem::path& path) {
  std::string uri = "file://";
  for (const char c : path.native()) {
    if (unreserved(c)) {
      uri += c;
    } else {
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return uri;
}

} // namespace quorvel::lsp
