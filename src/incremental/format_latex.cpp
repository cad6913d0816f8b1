#include "incremental/format_latex.hpp"

#include "config/error_position.hpp"
#include "incremental/parse_latex.hpp"
#include "project/include_scan.hpp"

#include <string>
#include <utility>

namespace quorvel::incremental {

namespace {

using formatter::core::FormatError;

// A text parsed for formatting, or the refusal that its parse errors make.
tl::expected<parser::ParseOutput, FormatError>
parse_for_format(std::string_view text, parser::ParseFlags flags,
                 const declarations::ResolvedDeclarations& configured) {
  std::string completed;
  if (formatter::core::ends_in_lone_escape(text)) {
    completed.reserve(text.size() + 1);
    completed.append(text).push_back('\n');
    text = completed;
  }
  parser::ParseOutput output = parse_latex(text, flags, configured).output;
  if (!output.errors.empty()) {
    const parser::ParseError& first = output.errors.front();
    const config::LineColumn at = config::line_column_at(text, first.start);
    return tl::unexpected(FormatError::parse_errors(
        output.errors.size(),
        FormatError::ParseErrors::First{at.line, at.column, std::string(first.message)}));
  }
  return output;
}

} // namespace

formatter::core::FormatResult
format_latex_document(std::string_view text, const std::filesystem::path& path,
                      const formatter::LayoutOptions& layout, parser::ParseFlags flags,
                      const formatter::core::ProseOptions& prose,
                      const declarations::ResolvedDeclarations& configured) {
  auto parsed = parse_for_format(text, flags, configured);
  if (!parsed) return tl::unexpected(std::move(parsed.error()));
  const tree::SyntaxNode root = parsed->syntax();
  const semantic::SignatureDb known =
      project::include_scan::collect(root, path.native(), configured);
  return formatter::core::format(root, layout, known, prose, flags.dtx);
}

formatter::core::FormatResult
format_latex_for_lsp(std::string_view text, const formatter::LayoutOptions& layout,
                     parser::ParseFlags flags, const formatter::core::ProseOptions& prose,
                     const declarations::ResolvedDeclarations& configured) {
  auto parsed = parse_for_format(text, flags, configured);
  if (!parsed) return tl::unexpected(std::move(parsed.error()));
  return formatter::core::format(parsed->syntax(), layout,
                                 formatter::core::empty_declarations(configured), prose, flags.dtx);
}

} // namespace quorvel::incremental
