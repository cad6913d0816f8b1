#pragma once

#include "declarations/resolved.hpp"

#include <string>

namespace quorvel::commands {

// The source that `parse` reads: standard input, or a file named by a path as written.
struct ParseSource {
  bool from_stdin = false;
  std::string path;
};

// Reads and parses one LaTeX source with the run's declarations (and the document's own),
// streams its tree listing to standard output and writes its parse errors to standard error
// (none when the listing could not be written), and returns the exit status: 1 when the source
// could not be read, the listing could not be written, or the parse found errors; 0 otherwise.
int run_parse(const ParseSource& source, const declarations::ResolvedDeclarations& declarations);

} // namespace quorvel::commands
