#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::text {
class LineIndex;
}

// A renderer of annotated source snippets for diagnostics:
//
//   warning: rule-id
//    --> path.tex:3:5
//     |
//   2 | context line
//   3 | {\bf text}
//     |  ^^^ message of the primary annotation
//   4 | context line
//     |
//
// Primary annotations are drawn with `^`, context annotations with `-`; an annotation that
// spans lines is drawn with a connecting line in a lane left of the text. Long stretches of
// lines without annotations are folded into "...", and a line longer than 1,024 bytes shows
// only the text around its marks, with "..." where text is left out. Everything taken from the
// source, the labels and the origin is escaped so that control characters cannot reach the
// terminal.
namespace quorvel::snippet {

enum class Level : std::uint8_t { Error = 0, Warning = 1, Info = 2, Help = 3 };

struct Annotation {
  // Byte offsets into the snippet's source (clamped into it).
  std::size_t start = 0;
  std::size_t end = 0;
  std::string_view label;
  bool primary = true;
};

struct Snippet {
  // Whole lines of a file, starting at the beginning of a line.
  std::string_view source;
  // The 1-based number of the source's first line in its file.
  std::size_t first_line = 1;
  std::string_view origin;
  std::vector<Annotation> annotations;
  bool fold = true;
  // The line index of the whole text the source was cut from, and where the source starts in
  // it. Optional; with it, rendering a snippet of a long line costs the part shown rather than
  // a scan of the line, so the findings of a one-line paragraph render in linear time.
  const text::LineIndex* index = nullptr;
  std::size_t index_base = 0;
  // The 1-based character column of the origin (the first primary annotation's start, else the
  // first annotation's), when the caller has counted it; 0: counted here from the line's start.
  std::size_t origin_column = 0;
};

struct Message {
  Level level = Level::Error;
  std::string_view title;
  std::vector<Snippet> snippets;
};

// Appends the rendered message; `styled` adds terminal colours.
void render_to(std::string& out, const Message& message, bool styled);

inline std::string render(const Message& message, bool styled) {
  std::string out;
  render_to(out, message, styled);
  return out;
}

} // namespace quorvel::snippet
