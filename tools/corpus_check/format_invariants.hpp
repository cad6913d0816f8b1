#pragma once

// The invariants that formatting any valid source must keep, over plain texts and byte ranges,
// so that they can be tested without a formatter: a formatter that breaks one of them is caught
// by the corpus checker's --format mode.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvel::corpus {

// A half-open byte range [start, end) of a text.
struct ByteRange {
  std::size_t start = 0;
  std::size_t end = 0;
};

// The first byte at which two texts differ (the shorter text's length when one is a prefix of
// the other); nothing when they are equal. Idempotence: fmt(fmt(x)) against fmt(x).
std::optional<std::size_t> first_difference(std::string_view a, std::string_view b);

// Where the non-white-space characters of an input and an output first part ways: the offset
// of the first differing character in each text, or the text's length where one sequence ends
// before the other.
struct TextMismatch {
  std::size_t input_offset = 0;
  std::size_t output_offset = 0;
};

// Compares the sequences of characters that are not Unicode white space, leaving out the bytes
// of each text's `skip` ranges (sorted by start; the comment margins of documented sources,
// which are line layout and may be re-created). Nothing when the sequences are equal.
std::optional<TextMismatch> first_text_mismatch(std::string_view input,
                                                std::span<const ByteRange> input_skip,
                                                std::string_view output,
                                                std::span<const ByteRange> output_skip);

// What a character is to TeX and to docstrip: code, commented out (inside a comment, or on a
// line that begins with a documentation margin), or on a docstrip guard line.
enum class CharRole : char { Code = 'c', Commented = '%', Guarded = '<' };

// A range of a text whose characters have a role other than code.
struct RoleRange {
  ByteRange range;
  CharRole role = CharRole::Code;
};

// Where the roles of the same significant characters (those that `first_text_mismatch`
// compares) first differ between input and output: a formatter that moves a line break must
// not move code into a comment or a documentation line, or out of one. `*_roles` are sorted by
// start and do not overlap. Nothing when every role is kept (or when the characters themselves
// differ first, which `first_text_mismatch` reports).
std::optional<TextMismatch> first_role_mismatch(std::string_view input,
                                                std::span<const ByteRange> input_skip,
                                                std::span<const RoleRange> input_roles,
                                                std::string_view output,
                                                std::span<const ByteRange> output_skip,
                                                std::span<const RoleRange> output_roles);

// How much of a kept piece's edges must survive.
enum class PieceEdges {
  // Every byte (verbatim bodies): the printer writes them unchanged.
  Exact,
  // Leading and trailing spaces, tabs and line breaks may be laid out anew (format-off
  // regions: their edges are the trivia next to formatted text); everything between stays.
  Inner,
};

// Checks that the input's pieces (sorted by start, not overlapping) occur in the output in
// their order, each after the previous one. Line breaks are compared without their carriage
// returns, as the output's line-ending mode may rewrite them; a piece followed in the input
// only by blanks loses its own trailing blanks, as the end of the output is trimmed. Empty
// pieces are passed over. The index of the first piece that is not found; nothing when all
// are.
std::optional<std::size_t> first_missing_piece(std::string_view input,
                                               std::span<const ByteRange> pieces,
                                               std::string_view output, PieceEdges edges);

// A line of the output wider than `width` characters although it could have been broken: one
// of its `breaks` (sorted offsets of the spaces where prose may break a line) lies after the
// line's indentation and at most `width` characters from the line's start. A break right after
// a list item's label (`\item`, `\item[...]`, with overlays such as `<2->`) does not count: the
// layout keeps a label with the item's first word. The offset of that line's start; nothing
// when every wide line is a single piece that cannot break.
std::optional<std::size_t> first_unbroken_line(std::string_view output,
                                               std::span<const std::size_t> breaks,
                                               std::size_t width);

// The 1-based line of a byte offset.
std::size_t line_of(std::string_view text, std::size_t offset);

// Up to `width` bytes of the text from an offset (cut at a character boundary), with line
// breaks, tabs and quotes escaped, for one-line reports.
std::string snippet(std::string_view text, std::size_t offset, std::size_t width = 24);

} // namespace quorvel::corpus
