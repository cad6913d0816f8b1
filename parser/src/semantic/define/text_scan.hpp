#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Small readers of raw document text shared by the definition scan's text passes.
namespace quorvel::semantic::define::text_scan {

inline constexpr std::string_view kCatcodeMarkers[] = {"\\@makeother", "\\@sanitize",
                                                       "\\dospecials"};
inline constexpr std::string_view kCatcode = "\\catcode";
inline constexpr std::string_view kSectioningHelpers[] = {"@startsection", "@sect", "@ssect",
                                                          "secdef", "@dblarg"};

inline bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

// The offset of the next "\" at or after `from`; the text's size when there is none.
std::size_t next_backslash(std::string_view text, std::size_t from);
// The offset of the next "\", "{" or "}" at or after `from`; the text's size when none.
std::size_t next_special(std::string_view text, std::size_t from);

// The length of the run of ASCII letters and "@" at the start of the text.
std::size_t name_run(std::string_view text);
// The length of the run of ASCII letters at the start of the text.
std::size_t letter_run(std::string_view text);

// At `after`, just past a "\catcode": the offset just past the "12" when the text goes on to
// assign category code 12 (the first "=" within 64 characters, optional white space, "12");
// whether a digit follows is the caller's to judge. Nothing otherwise, and nothing when a
// letter, ":", "@" or "_" follows "\catcode" directly (another control word).
std::optional<std::size_t> catcode12_end(std::string_view text, std::size_t after);

} // namespace quorvel::semantic::define::text_scan
