#include "commands/parse_command.hpp"

#include "commands/parse_source.hpp"
#include "commands/print_tree.hpp"
#include "commands/write_all.hpp"
#include "discovery/file_kind.hpp"
#include "io/display_path.hpp"
#include "io/read_text.hpp"

#include <fmt/format.h>
#include <iterator>
#include <string_view>
#include <unistd.h>

namespace quorvel::commands {

namespace {

// Standard input is plain LaTeX; a file takes the flags of its kind (a `.bib` file, or a name
// of no known kind, is parsed as plain LaTeX too).
parser::ParseFlags flags_for(const ParseSource& source) {
  if (source.from_stdin) return {};
  return parse_flags(discovery::file_kind_from_path_opt(source.path));
}

// Bytes of listing gathered before each write to standard output.
constexpr std::size_t kListingPiece = std::size_t{1} << 20;

void report(std::string_view line) {
  std::string text(line);
  text += '\n';
  write_all(STDERR_FILENO, text);
}

} // namespace

int run_parse(const ParseSource& source, const declarations::ResolvedDeclarations& declarations) {
  const io::ReadText read =
      source.from_stdin ? io::read_text_stdin() : io::read_text_file(source.path);
  if (!read.text) {
    report(source.from_stdin ? fmt::format("quorvel: cannot read stdin: {}", read.error)
                             : fmt::format("quorvel: cannot read {}: {}",
                                           io::written_path(source.path), read.error));
    return 1;
  }

  const parser::ParseFlags flags = flags_for(source);
  const parser::ParseOutput output =
      parse_with_local_declarations(*read.text, flags, declarations).output;

  // The listing goes out in pieces as it is made: a deep tree's listing can be many times the
  // size of its source (every line carries its indentation), and it never has to fit in memory.
  std::string write_error;
  const bool written =
      stream_tree(output.syntax(), 0, kListingPiece, [&write_error](std::string_view piece) {
        write_error = write_all(STDOUT_FILENO, piece);
        return write_error.empty();
      });
  if (!written) {
    report(fmt::format("quorvel: cannot write stdout: {}", write_error));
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
