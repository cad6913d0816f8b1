#pragma once

#include "source_text.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What one definition in a LaTeX source says about the arguments of the command it defines.
namespace quorvel::tools::gen_data {

// An argument shape: one letter per argument, R a brace group, K an optional bracket group with
// key-value content, O an optional bracket group with other content; empty for none.
using Shape = std::string;

// How a definition's body hands its arguments over to another command, so that its shape is
// that command's: the usual LaTeX idioms for stars and optional arguments.
enum class Handover : std::uint8_t {
  None,          // the shape is the definition's own
  Alias,         // \let\a\b, or a body that is one command: the shape of `first`
  IfStar,        // \@ifstar{first}{second}, \IfBooleanTF: the shape of the plain form, `second`
  IfNextBracket, // \@ifnextchar[{first}{second}: an optional argument, then `first` reads it
  TestOpt,       // \@testopt\first{default}, \@dblarg: `first` reads an optional argument
};

struct Definition {
  std::string name; // without the backslash
  Shape shape;      // the arguments the definition itself declares
  Handover handover = Handover::None;
  std::string first;  // the command handed over to (see Handover)
  std::string second; // the plain branch of IfStar and IfNextBracket
  // How many arguments the body itself gives `first` and `second` (`{\@declmathop o}` gives
  // one): the command's own arguments are the ones after those.
  std::size_t first_given = 0;
  std::size_t second_given = 0;
  bool reset = false; // \let\a\relax and the like: makes the name undefined, not a command
  bool omit = false;  // takes an argument these shapes cannot say (verbatim): left out
};

// The definitions a source makes, in source order. Internal names (with `@`, `_` or `:`) are
// kept: other definitions hand over to them.
std::vector<Definition> scan_definitions(std::string text, SourceMode mode = SourceMode::Package);

// The names of the TeX primitives that the expl3 kernel gives names to
// (`\__kernel_primitive:NN \above \tex_above:D`).
std::vector<std::string> scan_primitives(std::string text);

} // namespace quorvel::tools::gen_data
