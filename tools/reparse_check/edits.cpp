/*
 * Builds pseudo-random text edits from a caller-owned generator, which advances with the draws, so
 * results depend on the order of calls. `random_edits` works on a private copy of the text: it
 * asks `random_edit` for one edit, applies it, and draws the next against the result.
 * `random_edit` picks an operation and a position, either uniform or close to LaTeX syntax, and
 * the helpers turn these into byte ranges. Offsets count bytes, so computed positions are moved
 * back to a character boundary before use.
 */
#include "edits.hpp"

#include "unicode/utf8.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace quorvel::reparse_check {
namespace {

// The space is listed twice, so it is drawn 2 times in 40, twice as often as any other entry.
constexpr std::array<std::string_view, 40> kTyped = {"a",    "e",
                                                     "x",    "Q",
                                                     "1",    " ",
                                                     " ",    "\n",
                                                     "\n\n", "\t",
                                                     ".",    ",",
                                                     ";",    "*",
                                                     "$",    "{",
                                                     "}",    "[",
                                                     "]",    "%",
                                                     "\\",   "&",
                                                     "^",    "_",
                                                     "~",    "#",
                                                     "@",    ":",
                                                     "`",    "'",
                                                     "|",    "é",
                                                     "中",   "\xF0\x9F\x98\x80",
                                                     "-",    "(",
                                                     ")",    "=",
                                                     "/",    "!"};

constexpr std::array<std::string_view, 16> kSnippets = {
    "\\alpha", "$x$",       "{a}",       "\\begin{itemize}", "\\end{itemize}", "% note\n",
    "\\\\",    "\\verb|x|", "word word", "\\[y\\]",          "\\emph{z}",      "\n%",
    "\\fi",    "\\left(",   "\\right)",  "x_{1}^2"};

constexpr std::array<std::string_view, 12> kLandmarks = {
    "$", "\\begin", "\\end", "%", "{", "}", "\\verb", "verbatim", "\n%", "\\[", "\\item", "\\\\"};

std::size_t below(Random& random, std::size_t n) {
  // The zero case keeps `n - 1` from wrapping to the largest value; it draws nothing from the
  // generator.
  return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
}

std::size_t boundary_at_or_before(std::string_view text, std::size_t pos) {
  // Callers may pass a position past the end, such as start plus length; it is clamped here.
  pos = std::min(pos, text.size());
  while (pos > 0 && !unicode::is_char_boundary(text, pos))
    --pos;
  return pos;
}

std::size_t random_position(std::string_view text, Random& random) {
  // The `+ 1` lets the end of the text be chosen, so edits can append.
  return boundary_at_or_before(text, below(random, text.size() + 1));
}

// A position near a random occurrence of a landmark, or anywhere when there is none.
std::size_t near_landmark(std::string_view text, Random& random) {
  const std::string_view mark = kLandmarks[below(random, kLandmarks.size())];
  std::vector<std::size_t> hits;
  // Past 4096 hits the search stops, so in a long text only the earliest occurrences can be
  // chosen.
  for (std::size_t i = text.find(mark); i != std::string_view::npos && hits.size() < 4096;
       i = text.find(mark, i + 1))
    hits.push_back(i);
  if (hits.empty()) return random_position(text, random);
  // For `\begin` (6 bytes) this adds 0 to 8 and `back` takes off 0 to 2, so the result runs from 2
  // bytes before the mark to 2 past its end.
  const std::size_t at = hits[below(random, hits.size())] + below(random, mark.size() + 3);
  const std::size_t back = below(random, 3);
  return boundary_at_or_before(text, at >= back ? at - back : 0);
}

parser::Edit deletion(std::string_view text, std::size_t start, std::size_t length) {
  // Rounding down can empty the range: length 1 at the start of a two-byte `é` ends inside it and
  // falls back to `start`.
  const std::size_t end = boundary_at_or_before(text, start + length);
  return parser::Edit{"", start, std::max(start, end)};
}

std::size_t line_start(std::string_view text, std::size_t pos) {
  // Searching from `pos - 1` makes a newline belong to the line it ends: in "ab\ncd", position 2
  // gives 0 and position 3 gives 3. At 0 the subtraction would wrap and search the whole text.
  const std::size_t nl = pos == 0 ? std::string_view::npos : text.rfind('\n', pos - 1);
  return nl == std::string_view::npos ? 0 : nl + 1;
}

std::size_t line_end(std::string_view text, std::size_t pos) {
  const std::size_t nl = text.find('\n', pos);
  return nl == std::string_view::npos ? text.size() : nl + 1;
}

} // namespace

parser::Edit random_edit(std::string_view text, Random& random) {
  // One draw settles two independent choices: below 70 the position is uniform, and the last digit
  // picks the operation. 74, for example, deletes near a landmark. Typing owns four digits, hence
  // 40% of edits.
  const std::size_t kind = below(random, 100);
  const std::size_t pos = kind < 70 ? random_position(text, random) : near_landmark(text, random);
  switch (kind % 10) {
  case 0:
  case 1:
  case 2:
  case 3: // type one character
    return parser::Edit{std::string(kTyped[below(random, kTyped.size())]), pos, pos};
  case 4: // delete one character or a short range
    return deletion(text, pos, 1 + below(random, below(random, 2) == 0 ? 2 : 24));
  case 5: { // replace a range by a character or a snippet
    parser::Edit e = deletion(text, pos, 1 + below(random, 8));
    e.insert = below(random, 2) == 0 ? std::string(kTyped[below(random, kTyped.size())])
                                     : std::string(kSnippets[below(random, kSnippets.size())]);
    return e;
  }
  case 6: { // paste a line of the text at a line start
    // The copied line is drawn separately from the target `pos`. It is empty when the draw lands
    // after a final newline, and the edit then inserts nothing.
    const std::size_t from = line_start(text, random_position(text, random));
    const std::string_view line = text.substr(from, line_end(text, from) - from);
    const std::size_t at = line_start(text, pos);
    return parser::Edit{std::string(line), at, at};
  }
  case 7: { // delete a whole line
    const std::size_t from = line_start(text, pos);
    return parser::Edit{"", from, line_end(text, from)};
  }
  case 8: // insert a snippet
    return parser::Edit{std::string(kSnippets[below(random, kSnippets.size())]), pos, pos};
  default: { // replace the rest of a word
    std::size_t end = pos;
    // Stops at blanks and syntax characters, or after 32 bytes, which may split a character; hence
    // the rounding below.
    while (end < text.size() && end - pos < 32 &&
           std::string_view(" \t\n\r\\{}$%").find(text[end]) == std::string_view::npos)
      ++end;
    return parser::Edit{below(random, 2) == 0 ? "word" : "", pos, boundary_at_or_before(text, end)};
  }
  }
}

std::vector<parser::Edit> random_edits(std::string_view text, Random& random, int max_edits) {
  // `max_edits` should be at least 1, since a negative value would convert to a huge bound.
  const int count = 1 + static_cast<int>(below(random, static_cast<std::size_t>(max_edits)));
  std::vector<parser::Edit> edits;
  std::string current(text);
  for (int i = 0; i < count; ++i) {
    parser::Edit e = random_edit(current, random);
    // Must run before the move below, which gives away the inserted text. Later offsets refer to
    // this updated text, so the edits are only valid applied in order.
    current = e.apply(current);
    edits.push_back(std::move(e));
  }
  return edits;
}

} // namespace quorvel::reparse_check
