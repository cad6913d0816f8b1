#include "lsp/environment_name.hpp"

namespace quorvel::lsp {

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_forbidden(char c) {
  switch (c) {
  case '\n':
  case '\r':
  case '#':
  case '$':
  case '%':
  case '&':
  case ',':
  case '\\':
  case '^':
  case '{':
  case '}':
  case '~':
    return true;
  default:
    return false;
  }
}

} // namespace

bool is_valid_environment_name(std::string_view name) {
  bool has_text = false;
  for (char c : name) {
    if (is_forbidden(c)) return false;
    if (!is_space(c)) has_text = true;
  }
  return has_text;
}

} // namespace quorvel::lsp
