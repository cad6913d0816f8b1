/*
 * Lower-cases a whole text with rules that can depend on context. Pure ASCII input is copied and
 * changed in place; other input is first decoded into a vector of code points, then mapped and
 * re-encoded one by one. The vector exists for the sigma rule, which has to look both backward and
 * forward from a position.
 */
#include "unicode/lowercase.hpp"

#include "unicode/utf8.hpp"

#include <utf8proc.h>
#include <vector>

namespace quorvel::unicode {

namespace {

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kFinalSigma = 0x03C2;
constexpr char32_t kCapitalIWithDot = 0x0130;

// A digit or an uncased letter does not count, so the sigma in "1Σ" has no cased letter before it
// and becomes the ordinary σ.
bool is_cased(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
  case UTF8PROC_CATEGORY_LU:
  case UTF8PROC_CATEGORY_LL:
  case UTF8PROC_CATEGORY_LT:
    return true;
  default:
    return false;
  }
}

// Marks, format characters, modifiers and the word-internal punctuation that case mapping
// looks through ("." and "'" among them).
bool is_case_ignorable(char32_t c) {
  // Apostrophe and full stop are in category Po, which the category switch below does not accept,
  // so they have to be listed by value.
  switch (c) {
  case 0x0027:
  case 0x002E:
  case 0x003A:
  case 0x005E:
  case 0x0060:
  case 0x00A8:
  case 0x00AD:
  case 0x00AF:
  case 0x00B4:
  case 0x00B7:
  case 0x00B8:
  case 0x0387:
  case 0x2018:
  case 0x2019:
  case 0x2024:
  case 0x2027:
    return true;
  default:
    break;
  }
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
  case UTF8PROC_CATEGORY_MN:
  case UTF8PROC_CATEGORY_ME:
  case UTF8PROC_CATEGORY_CF:
  case UTF8PROC_CATEGORY_LM:
  case UTF8PROC_CATEGORY_SK:
    return true;
  default:
    return false;
  }
}

void append_utf8(std::string& out, char32_t c) {
  utf8proc_uint8_t buffer[4];
  const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buffer);
  out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

// A capital sigma becomes final when a cased letter comes before it and none after it, looking
// through case-ignorable characters on both sides.
bool is_final_sigma(const std::vector<char32_t>& chars, std::size_t at) {
  std::size_t before = at;
  while (before > 0 && is_case_ignorable(chars[before - 1]))
    --before;
  // A sigma on its own stops here with before == 0 and is not final. In "ΟΔΟΣ" at is 3, chars[2]
  // is cased and after reaches 4, the size, so the answer is true.
  if (before == 0 || !is_cased(chars[before - 1])) return false;
  std::size_t after = at + 1;
  while (after < chars.size() && is_case_ignorable(chars[after]))
    ++after;
  return after == chars.size() || !is_cased(chars[after]);
}

} // namespace

std::string lowercase_full(std::string_view text) {
  // Names and keys are mostly ASCII: map those bytes directly.
  std::size_t ascii = 0;
  while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80)
    ++ascii;
  // Empty text also ends here. One non-ASCII byte anywhere sends the whole text, its ASCII prefix
  // included, through the slower path from position 0.
  if (ascii == text.size()) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return out;
  }
  std::vector<char32_t> chars;
  chars.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const unicode::Decoded d = unicode::decode_at(text, pos);
    chars.push_back(d.code_point);
    pos += d.length;
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    } else if (c == kCapitalIWithDot) {
      // One code point becomes two: the bytes CC 87 encode U+0307. Two input bytes grow to three,
      // so the reserve above is only an estimate.
      out += "i\xCC\x87";
    } else if (c == kCapitalSigma && is_final_sigma(chars, i)) {
      append_utf8(out, kFinalSigma);
    } else {
      append_utf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
    }
  }
  return out;
}

} // namespace quorvel::unicode
