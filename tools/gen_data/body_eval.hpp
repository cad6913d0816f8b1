#pragma once

#include "command_catalogue.hpp"
#include "definition.hpp"

// Reading what a definition's body does with its arguments and with the input after them.
//
// The body is run as TeX would run it, as far as the shapes of the commands it calls tell:
// each call takes its arguments from the items after it, and a call that runs out of items
// takes the rest from the document, so those arguments belong to the defined command
// (`\newcommand\binom{\genfrac()\z@{}}` takes the last two of \genfrac's six). The usual
// idioms are followed: \@ifstar, \@ifnextchar, \@testopt, \@dblarg, \IfBooleanTF and beamer's
// \alt pick the branch a document's plain use takes; conditionals try both branches and keep
// the one that takes more; `\expandafter\x\fi` hands the arguments after the conditional to
// \x; a command that runs one of its arguments as a command (\@firstofone) is followed into.
// An argument that reaches a key-value reader (\setkeys, \keys_set:nn, ..., or a command whose
// own argument does) is a key-value one.
namespace quorvel::tools::gen_data {

struct Evaluation {
  Shape shape; // the definition's own arguments, then those that its body takes
  bool omitted = false;
  bool higher_order = false;
};

Evaluation evaluate(const Definition& definition, CommandCatalogue& catalogue);

} // namespace quorvel::tools::gen_data
