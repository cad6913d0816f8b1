#include "format_check.hpp"

#include "commands/format_settings.hpp"
#include "commands/format_text.hpp"
#include "commands/parse_source.hpp"
#include "directives/collect.hpp"
#include "format_invariants.hpp"
#include "latex/format_error.hpp"
#include "lex_parse_checks.hpp"
#include "syntax/latex/kind.hpp"
#include "tree/green.hpp"
#include "unicode/utf8.hpp"

#include <cstdint>
#include <fmt/format.h>
#include <utility>
#include <vector>

namespace quorvel::corpus {

namespace {

using syntax::SyntaxKind;

// A parsed text: the tree and its parse errors.
parser::ParseOutput parse(std::string_view text, discovery::FileKind kind,
                          const commands::FormatSettings& settings) {
  const commands::ParseFlags flags = commands::parse_flags(kind);
  return commands::parse_with_local_declarations(text, flags.at_letter, flags.dtx,
                                                 settings.declarations)
      .output;
}

// The ranges of the tokens of one kind, in document order.
std::vector<ByteRange> token_ranges(const tree::GreenNode& root, SyntaxKind kind) {
  const auto wanted = syntax::to_raw(kind);
  std::vector<ByteRange> out;
  std::size_t pos = 0;
  for (const tree::GreenToken* token : tree_tokens(root)) {
    const std::size_t length = token->text().size();
    if (token->kind() == wanted) out.push_back({pos, pos + length});
    pos += length;
  }
  return out;
}

std::string where(std::string_view text, std::size_t offset) {
  return fmt::format("byte {} (line {})", offset, line_of(text, offset));
}

std::optional<std::string> check_idempotent(std::string_view once, std::string_view twice) {
  const auto at = first_difference(once, twice);
  if (!at) return std::nullopt;
  return fmt::format("not idempotent: formatting the output again changes it at output {}: {} "
                     "becomes {}",
                     where(once, *at), snippet(once, *at), snippet(twice, *at));
}

std::optional<std::string> check_text_kept(std::string_view input,
                                           const std::vector<ByteRange>& input_margins,
                                           std::string_view output,
                                           const std::vector<ByteRange>& output_margins) {
  const auto mismatch = first_text_mismatch(input, input_margins, output, output_margins);
  if (!mismatch) return std::nullopt;
  return fmt::format("non-white-space text changed: input {} has {}, output {} has {}",
                     where(input, mismatch->input_offset), snippet(input, mismatch->input_offset),
                     where(output, mismatch->output_offset),
                     snippet(output, mismatch->output_offset));
}

std::optional<std::string> check_pieces_kept(std::string_view what, std::string_view input,
                                             const std::vector<ByteRange>& pieces,
                                             std::string_view output, PieceEdges edges) {
  const auto missing = first_missing_piece(input, pieces, output, edges);
  if (!missing) return std::nullopt;
  const ByteRange piece = pieces[*missing];
  return fmt::format("{} not kept: the one at input {}..{} (line {}), {}, is not in the output "
                     "unchanged after the ones before it",
                     what, piece.start, piece.end, line_of(input, piece.start),
                     snippet(input.substr(0, piece.end), piece.start));
}

std::vector<ByteRange> format_off_regions(const tree::GreenNodeRef& green) {
  const directives::Directives found = directives::collect(tree::SyntaxNode::new_root(green));
  std::vector<ByteRange> out;
  out.reserve(found.format_regions.size());
  for (const tree::TextRange& r : found.format_regions)
    out.push_back({r.start(), r.end()});
  return out;
}

std::optional<std::string> check_output_parses(const parser::ParseOutput& parsed) {
  if (parsed.errors.empty()) return std::nullopt;
  const parser::ParseError& first = parsed.errors.front();
  return fmt::format("the output does not parse: {} error(s), first: {} @{}..{}",
                     parsed.errors.size(), first.message, first.start, first.end);
}

} // namespace

FormatCheck check_format(std::string_view text, const std::filesystem::path& path,
                         discovery::FileKind kind) {
  static const commands::FormatSettings kSettings;
  const parser::ParseOutput input_tree = parse(text, kind, kSettings);
  if (!input_tree.errors.empty()) {
    return {FormatCheck::Outcome::Skipped,
            formatter::core::FormatError::parse_errors(input_tree.errors.size()).message()};
  }
  const commands::TextFormatResult once = commands::format_file_text(text, path, kind, kSettings);
  if (!once) {
    return {FormatCheck::Outcome::Failed,
            "cannot format: " + commands::text_format_error_message(once.error())};
  }
  const std::string& output = *once;
  if (!unicode::is_valid_utf8(output)) {
    return {FormatCheck::Outcome::Failed, "the output is not valid UTF-8"};
  }

  std::vector<std::string> failures;
  auto note = [&failures](std::optional<std::string> failure) {
    if (failure) failures.push_back(std::move(*failure));
  };

  const parser::ParseOutput output_tree = parse(output, kind, kSettings);
  note(check_output_parses(output_tree));
  if (output_tree.errors.empty()) {
    const commands::TextFormatResult twice =
        commands::format_file_text(output, path, kind, kSettings);
    if (twice) {
      note(check_idempotent(output, *twice));
    } else {
      note("not idempotent: formatting the output again fails: " +
           commands::text_format_error_message(twice.error()));
    }
  }
  note(check_text_kept(text, token_ranges(*input_tree.green, SyntaxKind::DOC_MARGIN), output,
                       token_ranges(*output_tree.green, SyntaxKind::DOC_MARGIN)));
  note(check_pieces_kept("verbatim body", text,
                         token_ranges(*input_tree.green, SyntaxKind::VERBATIM_BODY), output,
                         PieceEdges::Exact));
  note(check_pieces_kept("format-off region", text, format_off_regions(input_tree.green), output,
                         PieceEdges::Inner));

  if (failures.empty()) return {};
  std::string message = failures.front();
  for (std::size_t i = 1; i < failures.size(); ++i)
    message += "; " + failures[i];
  return {FormatCheck::Outcome::Failed, std::move(message)};
}

} // namespace quorvel::corpus
