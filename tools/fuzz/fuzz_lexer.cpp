// libFuzzer target: for any valid UTF-8 text, in every mode, the lexer's tokens are non-empty
// and give back the text exactly. The first byte chooses the mode and is not lexed: bit 0 makes
// `@` a letter, bit 1 lexes a documented source (.dtx), bit 2 goes through init_state and run
// with the expl3 decision taken from the next bits. Seeds start with a digit for readability
// ("2" is a .dtx source).
#include "declarations/parse_declarations.hpp"
#include "parser/lexer.hpp"
#include "unicode/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, std::size_t token) {
  std::fprintf(stderr, "lexer invariant broken: %s (token %zu)\n", what, token);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!quorvel::unicode::is_valid_utf8(text)) return 0;

  static const quorvel::declarations::ParseDeclarations declarations;
  const quorvel::parser::ParseFlags parse_flags{.at_letter = (flags & 1) != 0,
                                                .dtx = (flags & 2) != 0};
  const auto tokens = (flags & 4) != 0
                          ? quorvel::parser::lexer::run(quorvel::parser::lexer::init_state(
                                text, declarations, parse_flags,
                                static_cast<quorvel::parser::ExplProvision>((flags >> 3) % 3)))
                          : quorvel::parser::lexer::lex(text, declarations, parse_flags);

  std::size_t offset = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string_view piece = tokens[i].text();
    if (piece.empty()) fail("empty token", i);
    if (text.substr(offset, piece.size()) != piece) fail("token differs from the text", i);
    offset += piece.size();
  }
  if (offset != text.size()) fail("tokens do not cover the text", tokens.size());
  return 0;
}
