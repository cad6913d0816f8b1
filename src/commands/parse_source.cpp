/*
 * Each function hands LaTeX text to the incremental parser. The package-aware one parses first
 * with the run's and the document's own declarations, scans that tree for definitions, and looks
 * up what the packages and including documents around the file define. It parses again only if
 * that lookup finds something.
 */
#include "commands/parse_source.hpp"

#include "incremental/package_parse.hpp"
#include "project/includer_scan.hpp"
#include "semantic/define/scan_signatures.hpp"

#include <utility>

namespace quorvel::commands {

parser::ParseFlags parse_flags(discovery::FileKind kind) {
  return {.at_letter = discovery::at_letter(kind), .dtx = discovery::is_dtx(kind)};
}

LocalParse parse_with_local_declarations(std::string_view text, parser::ParseFlags flags,
                                         const declarations::ResolvedDeclarations& run,
                                         semantic::define::TextFacts* facts) {
  return incremental::parse_latex(text, flags, run, facts);
}

parser::ParseOutput parse_with_local_packages(std::string_view text, std::string_view path,
                                              parser::ParseFlags flags,
                                              const declarations::ResolvedDeclarations& run,
                                              project::includer_scan::IncluderIndex& includers,
                                              semantic::define::TextFacts* facts) {
  LocalParse parsed = incremental::parse_latex(text, flags, run, facts);
  const tree::SyntaxNode root = parsed.output.syntax();
  // The document's own signatures feed both the lookup around the file and the second parse; given
  // facts replace the raw text in this scan.
  const semantic::SignatureDb own = facts != nullptr
                                        ? semantic::define::scan_signatures(root, *facts)
                                        : semantic::define::scan_signatures(root, text);
  const semantic::SignatureDb packages =
      project::includer_scan::definitions_around(root, text, path, own, run, includers);
  // With none of these four kinds found, the first parse is already the result.
  if (packages.commands().empty() && packages.environments().empty() &&
      packages.begin_delimiters().empty() && packages.end_delimiters().empty()) {
    return std::move(parsed.output);
  }
  // An empty result keeps the first parse. `parsed` is read here, so its output may be moved out
  // only on returning.
  if (auto again = incremental::reparse_with_packages(text, flags, parsed, packages, own, run)) {
    return std::move(again->output);
  }
  return std::move(parsed.output);
}

parser::ParseOutput parse_plain(std::string_view text, parser::ParseFlags flags) {
  return incremental::parse_latex_checked(text, flags);
}

} // namespace quorvel::commands
