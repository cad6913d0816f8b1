#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::parser {

// One text change: the bytes in [start, end) of the text before the change are replaced by
// `insert`. The unit of the incremental reparse.
struct Edit {
  std::string insert;
  std::size_t start = 0;
  std::size_t end = 0;

  // The text after the change. The caller guarantees start <= end <= text.size() and that both
  // lie on character boundaries (`fits`).
  std::string apply(std::string_view text) const;
  // Whether the edit may be applied to the text: offsets in order, inside it and on character
  // boundaries.
  bool fits(std::string_view text) const;
  // The length change the edit makes.
  std::ptrdiff_t delta() const {
    return static_cast<std::ptrdiff_t>(insert.size()) - static_cast<std::ptrdiff_t>(end - start);
  }

  friend bool operator==(const Edit&, const Edit&) = default;
};

} // namespace quorvel::parser
