// libFuzzer target for BibTeX: for any valid UTF-8 text, parsing never aborts, the tree gives
// back the text exactly, the grammar's event list builds the same tree, and every error lies
// inside the text. A text that parses cleanly formats (at a width taken from its first byte) to
// a text that parses cleanly, keeps every entry key, and formats to itself.
#include "bib/lexer.hpp"
#include "bib/parse.hpp"
#include "bib/semantic/model.hpp"
#include "bibtex/format.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "BibTeX invariant broken: %s\n", what);
  std::abort();
}

std::vector<std::string> sorted_keys(const quorvel::bib::Parse& parse) {
  std::vector<std::string> keys;
  for (const auto& entry : quorvel::bib::semantic::Model::build(parse.syntax()).entries)
    keys.push_back(entry.key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

void check_format(std::string_view text, const quorvel::bib::Parse& parse) {
  quorvel::formatter::LayoutOptions options;
  options.line_width = text.empty() ? 80 : 10 + static_cast<unsigned char>(text.front()) % 90;
  const auto once = quorvel::bib::formatter::format(text, options);
  if (!once) fail("a text that parses cleanly does not format");
  const quorvel::bib::Parse output = quorvel::bib::parse(*once);
  if (!output.errors.empty()) fail("the formatted text does not parse");
  if (sorted_keys(output) != sorted_keys(parse)) fail("formatting changed the entry keys");
  const auto twice = quorvel::bib::formatter::format(*once, options);
  if (!twice || *twice != *once) fail("formatting the formatted text changes it");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!quorvel::unicode::is_valid_utf8(text)) return 0;

  const quorvel::bib::Parse parse = quorvel::bib::parse(text);
  if (parse.green->text() != text) fail("the tree's text differs from the input");
  for (const auto& error : parse.errors) {
    if (error.start > error.end || error.end > text.size()) fail("an error range outside the text");
  }
  const auto tokens = quorvel::bib::lexer::lex(text);
  const auto events = quorvel::bib::grammar::parse(tokens);
  if (!quorvel::tree::green_equal(*quorvel::bib::tree_builder::build(tokens, events.events),
                                  *parse.green) ||
      events.errors != parse.errors) {
    fail("the event list builds another tree than the direct parse");
  }
  if (parse.errors.empty()) check_format(text, parse);
  return 0;
}
