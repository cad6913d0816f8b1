#pragma once

#include <cstdint>

namespace quorvel::formatter::core {

// What the driver lays out: the whole document, or only the elements that a half-open byte
// range of the document touches (range formatting).
struct FormatMode {
  enum class Tag : std::uint32_t { Document = 0, Range = 1 };

  Tag tag = Tag::Document;
  std::uint32_t start = 0; // meaningful only for `Range`
  std::uint32_t end = 0;

  static constexpr FormatMode document() { return {}; }
  static constexpr FormatMode range(std::uint32_t start, std::uint32_t end) {
    return {Tag::Range, start, end};
  }

  friend constexpr bool operator==(const FormatMode&, const FormatMode&) = default;
};

} // namespace quorvel::formatter::core
