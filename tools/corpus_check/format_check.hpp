#pragma once

#include "discovery/file_kind.hpp"
#include "layout/options.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::corpus {

// What --format finds for one text.
struct FormatCheck {
  enum class Outcome { Ok, Failed, Skipped };
  Outcome outcome = Outcome::Ok;
  // The broken invariants ("; "-separated), or why the file was skipped.
  std::string message;
};

// Formats a text as `quorvel format` does without a configuration (the same parse, the
// definitions of the local files it loads) with the wrap mode `wrap` (the file kind's when none)
// and checks that:
// (a) formatting the output again changes nothing;
// (b) the characters that are not white space are those of the input, in order (the comment
//     margins of documented sources aside, which the formatter may re-create);
// (c) every verbatim body, and the inside of every format-off region, stands in the output
//     unchanged and in order;
// (d) the output parses without errors;
// (e) under `reflow`, no output line is wider than the line width where the prose on it could
//     have broken (`first_unbroken_line`), and, outside texts with expl3 code (whose layout
//     keeps the statement lines its author wrote), the output laid out at three quarters of the
//     width and then at the width again is a fixed point of the formatter at that width;
// (f) no line break moves code into a comment or a documentation line, or out of one.
// A text that does not parse cleanly is skipped with the formatter's own message.
// `math_wrap` replaces the math-wrap mode of a run without configuration (`auto`).
FormatCheck check_format(std::string_view text, const std::filesystem::path& path,
                         discovery::FileKind kind,
                         std::optional<formatter::WrapMode> wrap = std::nullopt,
                         formatter::MathWrap math_wrap = formatter::MathWrap::Auto);

} // namespace quorvel::corpus
