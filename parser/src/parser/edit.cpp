/*
 * Splices replacement text into a byte range and tests whether the range suits the text.
 */
#include "parser/edit.hpp"

#include "unicode/utf8.hpp"

namespace quorvel::parser {

std::string Edit::apply(std::string_view text) const {
  std::string out;
  out.reserve(text.size() - (end - start) + insert.size());
  out.append(text.substr(0, start));
  out.append(insert);
  out.append(text.substr(end));
  return out;
}

bool Edit::fits(std::string_view text) const {
  // Order and length are tested first, so boundary checks get offsets within the text.
  return start <= end && end <= text.size() && unicode::is_char_boundary(text, start) &&
         unicode::is_char_boundary(text, end);
}

} // namespace quorvel::parser
