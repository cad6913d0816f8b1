#include "commands/format_text.hpp"

#include "bibtex/format.hpp"
#include "commands/parse_source.hpp"
#include "incremental/format_latex.hpp"

#include <fmt/format.h>

namespace quorvel::commands {

namespace {

TextFormatResult from_latex(formatter::core::FormatResult result) {
  if (!result) return tl::unexpected(TextFormatError(std::move(result.error())));
  return std::move(*result);
}

// The BibTeX formatter reads the line width, the indent width and the line ending.
TextFormatResult format_bib(std::string_view text, const FormatSettings& settings) {
  bib::formatter::BibFormatResult result = bib::formatter::format(text, settings.layout);
  if (!result) return tl::unexpected(TextFormatError(std::move(result.error())));
  return std::move(*result);
}

} // namespace

std::string text_format_error_message(const TextFormatError& error) {
  if (const auto* latex = std::get_if<formatter::core::FormatError>(&error)) {
    return latex->message();
  }
  return std::get<bib::formatter::BibFormatError>(error).message();
}

namespace {

// "{path}:{line}:{column}: {message}" for the first error of a refusal's parse errors (of either
// formatter), when the refusal is for parse errors and knows its first one.
template <class ParseErrors, class Reason>
std::optional<std::string> first_error_place(const Reason& reason, std::string_view path) {
  const auto* parse = std::get_if<ParseErrors>(&reason);
  if (parse == nullptr || !parse->first) return std::nullopt;
  return fmt::format("{}:{}:{}: {}", path, parse->first->line, parse->first->column,
                     parse->first->message);
}

} // namespace

std::optional<std::string> first_parse_error(const formatter::core::FormatError& error,
                                             std::string_view path) {
  return first_error_place<formatter::core::FormatError::ParseErrors>(error.reason, path);
}

std::optional<std::string> first_parse_error(const TextFormatError& error, std::string_view path) {
  if (const auto* latex = std::get_if<formatter::core::FormatError>(&error)) {
    return first_parse_error(*latex, path);
  }
  return first_error_place<bib::formatter::BibFormatError::ParseErrors>(
      std::get<bib::formatter::BibFormatError>(error).reason, path);
}

std::string format_failure_lines(std::string_view headline, const TextFormatError& error,
                                 std::string_view path) {
  std::string out = fmt::format("quorvel: {}\n", headline);
  if (auto first = first_parse_error(error, path)) out += fmt::format("quorvel: {}\n", *first);
  return out;
}

formatter::WrapMode default_wrap(discovery::FileKind kind) {
  switch (kind) {
  case discovery::FileKind::Sty:
  case discovery::FileKind::Cls:
  case discovery::FileKind::Dtx:
  case discovery::FileKind::Ins:
    return formatter::WrapMode::Preserve;
  case discovery::FileKind::Tex:
  case discovery::FileKind::CodeTex:
  case discovery::FileKind::Bib:
    break;
  }
  return formatter::WrapMode::Reflow;
}

formatter::LayoutOptions layout_for(const FormatSettings& settings, discovery::FileKind kind) {
  formatter::LayoutOptions layout = settings.layout;
  layout.wrap = settings.wrap ? *settings.wrap : default_wrap(kind);
  return layout;
}

TextFormatResult format_file_text(std::string_view text, const std::filesystem::path& path,
                                  discovery::FileKind kind, const FormatSettings& settings,
                                  incremental::TreeAfterFormat after) {
  if (kind == discovery::FileKind::Bib) return format_bib(text, settings);
  return from_latex(incremental::format_latex_document(
      text, path, layout_for(settings, kind), parse_flags(kind), settings.prose,
      settings.declarations, *settings.includers, after));
}

incremental::TreeAfterFormat tree_after_format(std::span<const discovery::InputFile> files) {
  return files.size() == 1 ? incremental::TreeAfterFormat::KeptToExit
                           : incremental::TreeAfterFormat::Freed;
}

TextFormatResult format_stdin_text(std::string_view text, discovery::FileKind kind,
                                   const FormatSettings& settings) {
  if (kind == discovery::FileKind::Bib) return format_bib(text, settings);
  // Standard input has no directory to find packages in: it is formatted as the language
  // server formats an open document, with the configured declarations only.
  // Standard input is read once per process, and the process ends after its text is written.
  return from_latex(incremental::format_latex_for_lsp(
      text, layout_for(settings, kind), parse_flags(kind), settings.prose, settings.declarations,
      incremental::TreeAfterFormat::KeptToExit));
}

} // namespace quorvel::commands
