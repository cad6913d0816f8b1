#include "io/display_path.hpp"

#include "unicode/utf8.hpp"

namespace quorvel::io {

std::string display_path(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  if (unicode::is_valid_utf8(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t length = unicode::decode_at(bytes, pos).length;
    if (unicode::is_valid_utf8(std::string_view(bytes).substr(pos, length))) {
      out.append(bytes, pos, length);
      pos += length;
    } else {
      out += "\xEF\xBF\xBD";
      ++pos;
    }
  }
  return out;
}

} // namespace quorvel::io
