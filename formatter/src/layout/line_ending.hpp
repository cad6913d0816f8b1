#pragma once

#include "layout/options.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::formatter::core {

// The line break that the output is written with.
enum class ResolvedLineEnding : std::uint8_t { Lf = 1, Crlf = 2 };

// CRLF when the text's first line feed comes right after a carriage return, else LF, also for
// a text without any line feed. Only the first line break decides.
ResolvedLineEnding detect_line_ending(std::string_view text);

// The line ending that the option fixes: `lf` and `native` give LF, `crlf` gives CRLF; `auto`
// gives nothing (the document's first line break decides).
std::optional<ResolvedLineEnding> fixed_line_ending(LineEnding line_ending);

// `fixed_line_ending`, and for `auto` what the text's first line break uses.
ResolvedLineEnding resolve_line_ending(std::string_view text, LineEnding line_ending);

// Rewrites the printed text's line breaks in place. Every "\n" becomes the chosen break; a "\r"
// right before a "\n" is dropped first, so CRLF pairs are never doubled, and a "\r" that ends a
// piece is dropped whenever a rewrite happens; a lone "\r" inside a line survives. A text that
// needs no change (no "\n" for CRLF, no "\r\n" for LF) is not touched.
void apply_line_ending(std::string& text, ResolvedLineEnding mode);

} // namespace quorvel::formatter::core
