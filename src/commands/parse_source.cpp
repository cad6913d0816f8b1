#include "commands/parse_source.hpp"

namespace quorvel::commands {

parser::ParseFlags parse_flags(discovery::FileKind kind) {
  return {.at_letter = discovery::at_letter(kind), .dtx = discovery::is_dtx(kind)};
}

LocalParse parse_with_local_declarations(std::string_view text, parser::ParseFlags flags,
                                         const declarations::ResolvedDeclarations& run) {
  return incremental::parse_latex(text, flags, run);
}

parser::ParseOutput parse_plain(std::string_view text, parser::ParseFlags flags) {
  return incremental::parse_latex_checked(text, flags);
}

} // namespace quorvel::commands
