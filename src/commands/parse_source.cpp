#include "commands/parse_source.hpp"

#include "config/error_position.hpp"
#include "document/two_pass.hpp"
#include "project/include_scan.hpp"

#include <utility>

namespace quorvel::commands {

parser::ParseFlags parse_flags(discovery::FileKind kind) {
  return {.at_letter = discovery::at_letter(kind), .dtx = discovery::is_dtx(kind)};
}

LocalParse parse_with_local_declarations(std::string_view text, parser::ParseFlags flags,
                                         const declarations::ResolvedDeclarations& run) {
  document::TwoPassParse parsed = document::two_pass_parse(text, run, flags);
  return LocalParse{std::move(parsed.output), std::move(parsed.declarations)};
}

parser::ParseOutput parse_plain(std::string_view text, parser::ParseFlags flags) {
  return parse_with_local_declarations(text, flags, declarations::ResolvedDeclarations{}).output;
}

namespace {

// A text parsed for formatting, or the error that its parse errors make: a text that does not
// parse cleanly is never formatted.
tl::expected<parser::ParseOutput, formatter::core::FormatError>
parse_for_format(std::string_view text, parser::ParseFlags flags,
                 const declarations::ResolvedDeclarations& run) {
  parser::ParseOutput output = parse_with_local_declarations(text, flags, run).output;
  if (!output.errors.empty()) {
    const parser::ParseError& first = output.errors.front();
    const config::LineColumn at = config::line_column_at(text, first.start);
    return tl::unexpected(formatter::core::FormatError::parse_errors(
        output.errors.size(), formatter::core::FormatError::ParseErrors::First{
                                  at.line, at.column, std::string(first.message)}));
  }
  return output;
}

} // namespace

formatter::core::FormatResult parse_and_format(std::string_view text,
                                               const std::filesystem::path& path,
                                               const formatter::LayoutOptions& layout,
                                               parser::ParseFlags flags,
                                               const formatter::core::ProseOptions& prose,
                                               const declarations::ResolvedDeclarations& run) {
  auto parsed = parse_for_format(text, flags, run);
  if (!parsed) return tl::unexpected(std::move(parsed.error()));
  const tree::SyntaxNode root = parsed->syntax();
  const semantic::SignatureDb known = project::include_scan::collect(root, path.native(), run);
  return formatter::core::format(root, layout, known, prose);
}

formatter::core::FormatResult format_stdin(std::string_view text,
                                           const formatter::LayoutOptions& layout,
                                           parser::ParseFlags flags,
                                           const formatter::core::ProseOptions& prose,
                                           const declarations::ResolvedDeclarations& run) {
  auto parsed = parse_for_format(text, flags, run);
  if (!parsed) return tl::unexpected(std::move(parsed.error()));
  return formatter::core::format(parsed->syntax(), layout, formatter::core::empty_declarations(run),
                                 prose);
}

} // namespace quorvel::commands
