#pragma once

#include <cstdint>

namespace quorvel::formatter::core {

// What the driver lays out: the whole document, or only the elements that a half-open byte
// range of the document touches (range formatting); and whether the text was parsed as a
// documented source (a `.dtx` may hold no margin at all, yet its indented comments are code
// that must keep its indentation).
struct FormatMode {
  enum class Tag : std::uint32_t { Document = 0, Range = 1 };

  Tag tag = Tag::Document;
  std::uint32_t start = 0; // meaningful only for `Range`
  std::uint32_t end = 0;
  bool documented_source = false;

  static constexpr FormatMode document(bool documented_source = false) {
    return {Tag::Document, 0, 0, documented_source};
  }
  static constexpr FormatMode range(std::uint32_t start, std::uint32_t end,
                                    bool documented_source = false) {
    return {Tag::Range, start, end, documented_source};
  }

  friend constexpr bool operator==(const FormatMode&, const FormatMode&) = default;
};

} // namespace quorvel::formatter::core
