/*
 * Builds dotted TOML key paths for error messages, quoting a segment only when it cannot stand
 * bare.
 */
#include "declarations/key_path.hpp"

#include "declarations/display_text.hpp"

#include <algorithm>

namespace quorvel::declarations {

namespace {

bool is_bare_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

void append_segment(std::string& out, std::string_view segment) {
  // The emptiness test is needed because all_of is true for an empty range, which would write no
  // segment at all.
  if (!segment.empty() && std::all_of(segment.begin(), segment.end(), is_bare_key_char)) {
    out.append(segment);
    return;
  }
  out += '"';
  std::size_t run = 0; // start of the text not yet copied
  for (std::size_t i = 0; i < segment.size(); ++i) {
    const char c = segment[i];
    if (c != '\\' && c != '"') continue;
    // Flushes the run before the special character, then writes that character with its backslash:
    // a"b becomes "a\"b". Escapes added for control characters go straight to the output, so their
    // backslashes are not doubled.
    append_escaping_controls(out, segment.substr(run, i - run));
    out += '\\';
    out += c;
    run = i + 1;
  }
  append_escaping_controls(out, segment.substr(run));
  out += '"';
}

} // namespace

std::string entry_path(std::string_view table, std::string_view name) {
  std::string out;
  append_segment(out, table);
  out += '.';
  append_segment(out, name);
  return out;
}

std::string field_path(std::string_view table, std::string_view name, std::string_view field) {
  std::string out = entry_path(table, name);
  out += '.';
  append_segment(out, field);
  return out;
}

} // namespace quorvel::declarations
