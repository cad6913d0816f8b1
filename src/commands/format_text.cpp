#include "commands/format_text.hpp"

#include "bibtex/format.hpp"
#include "commands/parse_source.hpp"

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
                                  discovery::FileKind kind, const FormatSettings& settings) {
  if (kind == discovery::FileKind::Bib) return format_bib(text, settings);
  const ParseFlags flags = parse_flags(kind);
  return from_latex(parse_and_format(text, path, layout_for(settings, kind), flags.at_letter,
                                     flags.dtx, settings.prose, settings.declarations));
}

TextFormatResult format_stdin_text(std::string_view text, discovery::FileKind kind,
                                   const FormatSettings& settings) {
  if (kind == discovery::FileKind::Bib) return format_bib(text, settings);
  const ParseFlags flags = parse_flags(kind);
  return from_latex(format_stdin(text, layout_for(settings, kind), flags.at_letter, flags.dtx,
                                 settings.prose, settings.declarations));
}

} // namespace quorvel::commands
