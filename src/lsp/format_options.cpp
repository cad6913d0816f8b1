#include "lsp/format_options.hpp"

#include "commands/format_text.hpp"

namespace quorvel::lsp {

FormatOptions configured_format_options(const config::FormatConfig& format) {
  return FormatOptions{
      format.layout_options(), format.wrap,
      formatter::core::prose_options_lsp(format.lang, format.no_break_abbreviations)};
}

formatter::LayoutOptions layout_for_kind(const FormatOptions& options, discovery::FileKind kind) {
  formatter::LayoutOptions layout = options.layout;
  layout.wrap = options.wrap ? *options.wrap : commands::default_wrap(kind);
  return layout;
}

FormatOptions request_format_options(FormatOptions configured, bool indent_fixed,
                                     const Json& params) {
  if (indent_fixed || !params.is_object()) return configured;
  const auto options = params.find("options");
  if (options == params.end() || !options->is_object()) return configured;
  const auto tab_size = options->find("tabSize");
  if (tab_size == options->end() || !tab_size->is_number_integer()) return configured;
  // A tab size beyond what the configuration accepts as an indent width would have the
  // formatter write lines of millions of blanks: it is passed over like 0.
  const auto size = tab_size->get<std::int64_t>();
  if (size >= config::kMinWidth && size <= config::kMaxWidth) {
    configured.layout.indent_width = static_cast<std::size_t>(size);
  }
  return configured;
}

} // namespace quorvel::lsp
