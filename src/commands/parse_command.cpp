#include "commands/parse_command.hpp"

#include "commands/parse_source.hpp"
#include "commands/print_tree.hpp"
#include "commands/read_text.hpp"
#include "commands/write_all.hpp"
#include "discovery/file_kind.hpp"

#include <fmt/format.h>
#include <iterator>
#include <new>
#include <unistd.h>

namespace quorvel::commands {

namespace {

// Standard input is plain LaTeX; a file takes the flags of its kind (a `.bib` file, or a name
// of no known kind, is parsed as plain LaTeX too).
ParseFlags flags_for(const ParseSource& source) {
  if (source.from_stdin) return {};
  return parse_flags(discovery::file_kind_from_path_opt(source.path));
}

void report(std::string_view line) {
  std::string text(line);
  text += '\n';
  write_all(STDERR_FILENO, text);
}

} // namespace

int run_parse(const ParseSource& source, const declarations::ResolvedDeclarations& declarations) {
  const ReadText read = source.from_stdin ? read_text_stdin() : read_text_file(source.path);
  if (!read.text) {
    report(source.from_stdin ? fmt::format("quorvel: cannot read stdin: {}", read.error)
                             : fmt::format("quorvel: cannot read {}: {}", source.path, read.error));
    return 1;
  }

  const ParseFlags flags = flags_for(source);
  const parser::ParseOutput output =
      parse_with_local_declarations(*read.text, flags.at_letter, flags.dtx, declarations).output;

  std::string listing;
  try {
    print_tree(output.syntax(), 0, listing);
  } catch (const std::bad_alloc&) {
    // A pathologically deep tree indents quadratically; report instead of aborting.
    report("quorvel: cannot write stdout: the listing does not fit in memory");
    return 1;
  }
  if (std::string error = write_all(STDOUT_FILENO, listing); !error.empty()) {
    report(fmt::format("quorvel: cannot write stdout: {}", error));
    return 1;
  }

  std::string errors;
  for (const parser::ParseError& e : output.errors) {
    fmt::format_to(std::back_inserter(errors), "error @{}..{}: {}\n", e.start, e.end, e.message);
  }
  write_all(STDERR_FILENO, errors);
  return output.errors.empty() ? 0 : 1;
}

} // namespace quorvel::commands
