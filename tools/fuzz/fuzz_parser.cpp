// libFuzzer target: for any valid UTF-8 text, in every mode and with any of a few declarations,
// parsing never aborts and the tree gives back the text exactly; the grammar's errors lie inside
// the text. The first byte chooses the mode and is not parsed: bit 0 makes `@` a letter, bit 1
// parses a documented source (.dtx), bits 2 to 5 each add one declaration: a shorthand
// environment (`\foo` .. `\endfoo`), a verbatim environment `myverb`, a statement environment
// `stmt` and a math environment `mymath`. Seeds start with a digit for readability ("2" is a
// .dtx source).
#include "declarations/parse_declarations.hpp"
#include "parser/parse.hpp"
#include "unicode/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using quorvel::declarations::ParseDeclarations;
using quorvel::tree::CompactString;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "parser invariant broken: %s\n", what);
  std::abort();
}

ParseDeclarations declarations_for(std::uint8_t flags) {
  ParseDeclarations d;
  if (flags & 4) {
    d.begin_delimiters.emplace(CompactString("foo"), CompactString("foo"));
    d.end_delimiters.emplace(CompactString("endfoo"), CompactString("foo"));
  }
  if (flags & 8)
    d.verbatim_environments.emplace(CompactString("myverb"),
                                    std::vector<quorvel::semantic::ArgSpec>{});
  if (flags & 16) {
    quorvel::semantic::EnvironmentSignature statement;
    statement.statement_body = true;
    d.environments.emplace(CompactString("stmt"), statement);
  }
  if (flags & 32) {
    quorvel::semantic::EnvironmentSignature math;
    math.math = true;
    d.environments.emplace(CompactString("mymath"), math);
  }
  return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!quorvel::unicode::is_valid_utf8(text)) return 0;

  const ParseDeclarations declarations = declarations_for(flags);
  const auto output = quorvel::parser::parse(
      text, declarations, {.at_letter = (flags & 1) != 0, .dtx = (flags & 2) != 0});
  if (output.green->text() != text) fail("the tree's text differs from the input");
  for (const auto& error : output.errors) {
    if (error.start > error.end || error.end > text.size()) fail("an error range outside the text");
  }
  return 0;
}
