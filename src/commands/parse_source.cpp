#include "commands/parse_source.hpp"

#include "declarations/scan.hpp"

#include <utility>

namespace quorvel::commands {

ParseFlags parse_flags(discovery::FileKind kind) {
  return {discovery::at_letter(kind), discovery::is_dtx(kind)};
}

LocalParse parse_with_local_declarations(std::string_view text, bool at_letter, bool dtx,
                                         const declarations::ResolvedDeclarations& run) {
  declarations::ParseDeclarations first;
  first.extend_from(run);
  parser::ParseOutput output = parser::parse(text, first, at_letter, dtx);

  declarations::ParseDeclarations local = declarations::scan_parse_declarations(output.syntax());
  local.extend_from(run);
  // The sets decide, not the text: a document that only repeats what the run declares is
  // parsed once.
  if (local != first) output = parser::parse(text, local, at_letter, dtx);
  return LocalParse{std::move(output), std::move(local)};
}

parser::ParseOutput parse_plain(std::string_view text, bool at_letter, bool dtx) {
  return parse_with_local_declarations(text, at_letter, dtx, declarations::ResolvedDeclarations{})
      .output;
}

} // namespace quorvel::commands
