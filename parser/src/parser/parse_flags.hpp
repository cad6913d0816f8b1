#pragma once

#include <cstdint>

namespace quorvel::parser {

// The modes of one parse, which the kind of the source file decides (the commands take them
// from its `FileKind`).
struct ParseFlags {
  // `@` is a letter from the start (packages, classes, `.code.tex` files).
  bool at_letter = false;
  // Documented-source mode (`.dtx`): comment margins, guards and `macrocode` bodies.
  bool dtx = false;

  friend bool operator==(const ParseFlags&, const ParseFlags&) = default;
};

// Whether a documented source provides expl3 code (then `macrocode` bodies are lexed as expl3),
// for a parse of a piece of a source. Only documented sources can provide it.
enum class ExplProvision : std::uint8_t {
  No = 0,
  Yes = 1,
  // The piece itself says: it contains `\ProvidesExpl...` or a line starting `%<@@=` with a `>`.
  FromText = 2,
};

} // namespace quorvel::parser
