// libFuzzer target for BibTeX: for any valid UTF-8 text, parsing never aborts, the tree gives
// back the text exactly, the grammar's event list builds the same tree, and every error lies
// inside the text.
#include "bib/lexer.hpp"
#include "bib/parse.hpp"
#include "unicode/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "BibTeX invariant broken: %s\n", what);
  std::abort();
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
  return 0;
}
