/*
 * Accepts a text as a web link only if its scheme and authority hold up, then escapes what
 * follows. The authority is split into host and port, each checked on its own, and is copied
 * unchanged; only the part from the first "/", "?" or "#" on is rewritten.
 */
#include "lsp/web_address.hpp"

#include <cctype>
#include <fmt/format.h>

namespace quorvel::lsp {

namespace {

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "@" is not among these, which is what rules out a user part.
bool is_host_char(char c) {
  return is_ascii_alnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
}

// A registered name or dotted address, or a bracketed IPv6 literal; no user part.
bool is_host(std::string_view host) {
  if (host.empty()) return false;
  // Checks the brackets and the characters between them, not the grouping of the address.
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    for (const char c : host.substr(1, host.size() - 2))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
  }
  for (const char c : host)
    if (!is_host_char(c)) return false;
  return true;
}

bool is_port(std::string_view port) {
  // An empty port passes, as in "host:". Five digits at most keep the value within 99999, so the
  // sum below cannot overflow.
  if (port.empty() || port.size() > 5) return port.empty();
  unsigned value = 0;
  for (const char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value <= 65535;
}

bool is_authority(std::string_view authority) {
  std::string_view host = authority;
  std::string_view port;
  const std::size_t colon = authority.rfind(':');
  // A colon with "]" after it belongs to the IPv6 literal: "[::1]" is all host, while "[::1]:80"
  // splits at the last colon.
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  return is_host(host) && is_port(port);
}

// "%" is not listed, so an escape already in the text, such as "%20", is not escaped twice.
bool needs_escape(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return true;
  switch (c) {
  case '"':
  case '<':
  case '>':
  case '\\':
  case '^':
  case '`':
  case '{':
  case '|':
  case '}':
    return true;
  default:
    return false;
  }
}

} // namespace

std::optional<std::string> web_address(std::string_view text) {
  std::size_t after_scheme = 0;
  if (text.starts_with("https://")) {
    after_scheme = 8;
  } else if (text.starts_with("http://")) {
    after_scheme = 7;
  } else {
    return std::nullopt;
  }
  const std::size_t authority_end = text.find_first_of("/?#", after_scheme);
  const std::string_view authority = text.substr(
      after_scheme, authority_end == std::string_view::npos ? std::string_view::npos
                                                            : authority_end - after_scheme);
  if (!is_authority(authority)) return std::nullopt;
  std::string address(text.substr(0, after_scheme + authority.size()));
  for (const char c : text.substr(address.size())) {
    if (needs_escape(static_cast<unsigned char>(c))) {
      address += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      address += c;
    }
  }
  return address;
}

} // namespace quorvel::lsp
