/*
 * Formats a document through the text functions of the `format` command and turns the outcome into
 * editor edits or an error message. The configuration is converted to settings first; whether the
 * document has a path then decides between the file and the stdin entry point. A failure is
 * reworded for display, and nothing is kept between calls.
 */
#include "lsp/formatting.hpp"

#include "commands/format_text.hpp"
#include "io/display_path.hpp"
#include "latex/prose_options.hpp"

#include <fmt/format.h>

namespace quorvel::lsp {

namespace {

// Uses `prose_options`, where `configured_format_options` uses `prose_options_lsp`; the two are
// not interchangeable.
commands::FormatSettings settings_of(const config::LoadedConfig& loaded) {
  const config::FormatConfig& format = loaded.config.format;
  return commands::FormatSettings{
      format.layout_options(), format.wrap,
      formatter::core::prose_options(format.lang, format.no_break_abbreviations),
      loaded.config.resolved_declarations()};
}

// The lines `format` prints for a refused file, each without its prefix.
std::string refusal(const Document& document, const commands::TextFormatError& error) {
  const std::string path = document.path ? io::display_path(*document.path) : "<stdin>";
  const std::string headline =
      document.path
          ? fmt::format("cannot format {}: {}", path, commands::text_format_error_message(error))
          : commands::text_format_error_message(error);
  std::string lines = commands::format_failure_lines(headline, error, path);
  std::string message;
  // A view into `lines`, which must outlive the loop.
  std::string_view rest = lines;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    // Without a line break `end` is npos, and `substr` takes all that remains.
    std::string_view line = rest.substr(0, end);
    if (line.starts_with("quorvel: ")) line.remove_prefix(9);
    // Separators go before a line, so the message ends without a line break.
    if (!message.empty()) message += '\n';
    message += line;
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return message;
}

} // namespace

tl::expected<std::vector<TextEdit>, std::string>
format_document(const Document& document, const config::LoadedConfig& loaded) {
  const commands::FormatSettings settings = settings_of(loaded);
  const commands::TextFormatResult formatted =
      document.path
          ? commands::format_file_text(document.text, *document.path, document.kind, settings)
          : commands::format_stdin_text(document.text, document.kind, settings);
  if (!formatted) return tl::unexpected(refusal(document, formatted.error()));
  if (*formatted == document.text) return std::vector<TextEdit>{};
  // Built on the old text, because the edit's range addresses what is being replaced, not the
  // formatted result.
  const text::PositionMapper mapper(document.text, text::PositionEncoding::Utf16);
  return std::vector<TextEdit>{
      TextEdit{Range{{0, 0}, mapper.position_of(document.text.size())}, *formatted}};
}

} // namespace quorvel::lsp
