// libFuzzer target: the incremental reparse equals a full parse. The input is a header of ten
// bytes and a UTF-8 text: byte 0 chooses the mode (bit 0 makes `@` a letter, bit 1 parses a
// documented source, bits 2 to 5 add the declarations of fuzz_parser), bytes 1 to 8 seed the
// random edits, byte 9 bounds their number (1 to 4 per step) and the number of steps (1 to 8).
// Each step applies its edits to the evolving text through `reparse::apply_edits`; an accepted
// reparse must give the tree (deep green equality) and the errors of a full parse of the new text.
// The seeds are real documents behind a header of ten digits.
#include "declarations/parse_declarations.hpp"
#include "differential.hpp"
#include "edits.hpp"
#include "unicode/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using quorvel::declarations::ParseDeclarations;
using quorvel::tree::CompactString;

constexpr std::size_t kHeader = 10;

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
  if (size < kHeader) return 0;
  const std::uint8_t flags = data[0];
  std::uint64_t seed = 0;
  std::memcpy(&seed, data + 1, sizeof seed);
  const int per_step = 1 + data[9] % 4;
  const int steps = 1 + (data[9] >> 2) % 8;
  const std::string_view text(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
  if (!quorvel::unicode::is_valid_utf8(text)) return 0;

  const ParseDeclarations declarations = declarations_for(flags);
  const quorvel::reparse_check::Differential differential(declarations, flags & 1, flags & 2);
  quorvel::reparse_check::Random random(seed);
  quorvel::reparse_check::DocumentState document = differential.open(std::string(text));
  for (int step = 0; step < steps; ++step) {
    const auto edits = quorvel::reparse_check::random_edits(document.text, random, per_step);
    const auto result = differential.apply(document, edits);
    if (result.verdict == quorvel::reparse_check::Verdict::Mismatch) {
      std::fprintf(stderr, "reparse differs from a full parse at step %d: %s\n", step,
                   result.detail.c_str());
      std::abort();
    }
  }
  return 0;
}
