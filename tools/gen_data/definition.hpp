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
// key-value content, O an optional bracket group with other content; empty for none. While the
// catalogue resolves shapes it also uses V, a brace group with key-value content (written as R).
using Shape = std::string;

// One element of a definition's body, as much of it as reading what the body does with its
// arguments needs. A body is a flat list in source order; a group or bracket group is followed
// by its inner items and `end` is the index one past the last of them.
struct BodyItem {
  enum class Kind : std::uint8_t {
    Command,   // a control sequence: `name`
    Group,     // `{...}`
    Bracket,   // `[...]`
    Parameter, // `#1` .. `#9` of the definition itself: `parameter`
    Other,     // `count` other tokens (a word counts its characters): `first` ... `last`
  };
  Kind kind = Kind::Other;
  char first = 0;
  char last = 0;
  std::uint8_t parameter = 0;
  std::uint32_t count = 1;
  std::uint32_t end = 0;
  std::string name;
};
using Body = std::vector<BodyItem>;

// How a name came to be defined, for telling document commands from internals.
enum class DefinitionKind : std::uint8_t {
  Command,  // \newcommand, \DeclareRobustCommand, \NewDocumentCommand and kin: made for documents
  Macro,    // \def and kin, \@namedef, expl3's \cs_new:Npn
  Alias,    // \let and command copies: the body is the target
  Register, // \newcount, \newlength, \chardef, ...: a register or a number
  Font,     // \font, \newfont, \DeclareFixedFont: a font selector
  Symbol,   // \DeclareMathSymbol, \DeclareTextSymbol, \DeclareMathOperator, accents, ...
  Flag,     // \newif: \ifname, \nametrue, \namefalse
  Special,  // paired delimiters, citation commands: shapes fixed by their declarator
};

struct Definition {
  std::string name; // without the backslash
  Shape shape;      // the arguments the definition itself declares
  Body body;        // what the definition expands to (the target of an alias)
  // For the parameters #1, #2, ...: the index in `shape` of the argument each stands for, or
  // -1 when it is not one the shape describes (a star, a delimited parameter).
  std::vector<std::int8_t> parameter_slot;
  DefinitionKind kind = DefinitionKind::Macro;
  bool expl_syntax = false; // made while expl3 syntax was on
  bool nested = false;      // made inside the body of another definition: when that one runs
  std::string within;       // that definition's name
  bool delimited = false;   // its parameters end at delimiters that are not groups
  bool complete = false;    // its argument specification says every argument (xparse)
  bool reset = false;       // \let\a\relax and the like: makes the name undefined, not a command
  bool omit = false;        // takes an argument these shapes cannot say (verbatim): left out
  // Made by an environment declarator (\newenvironment{name}): `name` is the environment, its
  // body the begin code. Kept apart from the commands (see `environment_definitions`).
  bool environment = false;
  // The declarator makes an environment whose body TeX reads verbatim (\lstnewenvironment,
  // \DefineVerbatimEnvironment, \newtcblisting, \DeclareTCBListing, \newminted).
  bool verbatim_body = false;
};

// Whether a definition is one of an environment rather than of a command.
inline bool is_environment_definition(const Definition& d) {
  return d.environment;
}

// The definitions a source makes, in source order. Internal names (with `@`, `_` or `:`) are
// kept: other definitions hand over to them.
std::vector<Definition> scan_definitions(std::string text, SourceMode mode = SourceMode::Package);

// A TeX primitive that the expl3 kernel gives a name to (`\__kernel_primitive:NN \above
// \tex_above:D`). The kernel lists the primitives of TeX, then those of e-TeX, then those of
// the later engines, each list in alphabetical order: `standard` marks the first two lists.
struct Primitive {
  std::string name;
  bool standard = false;
};
std::vector<Primitive> scan_primitives(std::string text);

} // namespace quorvel::tools::gen_data
