// libFuzzer target: formatting never aborts, and whatever it formats comes out with the same
// non-white-space characters in the same order and formats again to itself. The first byte
// chooses the wrap mode (its value modulo 5) and the file kind's parse modes (`@` a letter,
// documented source); the second the line width (20 plus its value modulo 100). Neither byte is
// formatted. Texts that do not parse cleanly are refused by the formatter and skipped.
#include "declarations/resolved.hpp"
#include "document/two_pass.hpp"
#include "latex/core.hpp"
#include "unicode/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

namespace core = quorvel::formatter::core;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "formatter invariant broken: %s\n", what);
  std::abort();
}

// The text without white space; in a documented source also without the `%` that starts a
// line after blanks (the margin, which a join of documentation lines takes away with the line
// break; an indented comment's `%` may become one when its line loses its indentation).
std::string ink(std::string_view text, bool dtx) {
  std::string out;
  bool line_start = true;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\t';
    const bool margin = dtx && line_start && c == '%';
    line_start = c == '\n' || c == '\r' || (line_start && blank);
    if (margin) continue;
    if (!blank && c != '\n' && c != '\r') out += c;
  }
  return out;
}

std::optional<std::string> format_once(std::string_view text,
                                       const quorvel::formatter::LayoutOptions& layout,
                                       quorvel::parser::ParseFlags flags) {
  const quorvel::declarations::ResolvedDeclarations run;
  // As the program does: a text is parsed with the line break that ends its last line.
  std::string completed;
  if (core::lacks_final_line_break(text)) {
    completed = std::string(text) + "\n";
    text = completed;
  }
  const auto parsed = quorvel::document::two_pass_parse(text, run, flags);
  if (!parsed.output.errors.empty()) return std::nullopt;
  const auto result = core::format(parsed.output.syntax(), layout, core::empty_declarations(run),
                                   core::ProseOptions{}, flags.dtx);
  if (!result) return std::nullopt;
  return *result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  if (!quorvel::unicode::is_valid_utf8(text)) return 0;
  quorvel::formatter::LayoutOptions layout;
  layout.wrap = static_cast<quorvel::formatter::WrapMode>(data[0] % 5);
  layout.line_width = 20 + data[1] % 100;
  const unsigned modes = data[0] / 5 % 3;
  const quorvel::parser::ParseFlags flags{.at_letter = modes != 0, .dtx = modes == 2};

  const std::optional<std::string> once = format_once(text, layout, flags);
  if (!once) return 0;
  if (ink(*once, flags.dtx) != ink(text, flags.dtx))
    fail("a non-white-space character was lost, added or moved");
  const std::optional<std::string> twice = format_once(*once, layout, flags);
  if (!twice) fail("the output cannot be formatted again");
  if (*twice != *once) fail("formatting is not idempotent");
  return 0;
}
