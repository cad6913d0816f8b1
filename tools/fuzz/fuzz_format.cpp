// libFuzzer target: formatting never aborts, and whatever it formats comes out with the same
// non-white-space characters in the same order (apart from the margins of a documented source's
// documentation lines) and formats again to itself. The first byte chooses the wrap mode (its
// value modulo 5) and the file kind's parse modes (`@` a letter, documented source); the second
// the line width (20 plus its value modulo 100). Neither byte is formatted. Texts that do not
// parse cleanly are refused by the formatter and skipped.
#include "declarations/resolved.hpp"
#include "document/two_pass.hpp"
#include "latex/core.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace core = quorvel::formatter::core;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "formatter invariant broken: %s\n", what);
  std::abort();
}

// The byte ranges of the documentation margins of a parsed text (the `%` that the lexer reads
// as the margin of a documentation line), in order: line layout, which a join of documentation
// lines takes away with the line break and a break of one re-creates.
std::vector<std::pair<std::size_t, std::size_t>> margins(const quorvel::tree::SyntaxNode& root) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (const quorvel::tree::SyntaxElement& e : root.descendants_with_tokens()) {
    if (!e.is_token() ||
        quorvel::syntax::kind_of_token(e.token()) != quorvel::syntax::SyntaxKind::DOC_MARGIN) {
      continue;
    }
    const quorvel::tree::TextRange range = e.token().text_range();
    out.emplace_back(range.start(), range.end());
  }
  return out;
}

// The text without white space and without its margins. A `%` is left out by what the lexer
// made of it, not by where it stands: a comment's `%` that formatting moves to the start of a
// line is still counted, and so is a margin's `%` that becomes a comment.
std::string ink(std::string_view text,
                const std::vector<std::pair<std::size_t, std::size_t>>& skip) {
  std::string out;
  auto next = skip.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    while (next != skip.end() && next->second <= i)
      ++next;
    if (next != skip.end() && next->first <= i) continue;
    const char c = text[i];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

// A formatted text: the input's characters (as `ink` counts them, by the input's own parse) and
// the output.
struct Formatted {
  std::string input_ink;
  std::string output;
};

std::optional<Formatted> format_once(std::string_view text,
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
  const quorvel::tree::SyntaxNode root = parsed.output.syntax();
  auto result =
      core::format(root, layout, core::empty_declarations(run), core::ProseOptions{}, flags.dtx);
  if (!result) return std::nullopt;
  return Formatted{ink(text, margins(root)), std::move(*result)};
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

  const std::optional<Formatted> once = format_once(text, layout, flags);
  if (!once) return 0;
  // The second run parses the output: its characters are counted by the output's own margins.
  const std::optional<Formatted> twice = format_once(once->output, layout, flags);
  if (!twice) fail("the output cannot be formatted again");
  if (twice->input_ink != once->input_ink)
    fail("a non-white-space character was lost, added or moved");
  if (twice->output != once->output) fail("formatting is not idempotent");
  return 0;
}
