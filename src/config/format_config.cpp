/*
 * Checks the two configured widths and builds the formatter's base options from the same table.
 * The two steps are independent: the options take the widths over unchecked, so a caller that
 * needs them in range validates first.
 */
#include "config/config.hpp"

#include <fmt/format.h>

namespace quorvel::config {

namespace {

// Passes for kMinWidth <= value <= kMaxWidth (one unsigned comparison).
bool width_in_range(std::uint32_t value) {
  // Zero wraps around to 4294967295 and fails; 1 becomes 0 and 1000 becomes 999, which are below
  // the limit of 1000; 1001 becomes 1000 and fails.
  return value - kMinWidth < kMaxWidth - kMinWidth + 1;
}

ConfigError width_error(const std::optional<std::filesystem::path>& path, const char* key,
                        std::uint32_t value) {
  return ConfigError{ConfigError::Invalid{
      path, key, fmt::format("must be between {} and {}, got {}", kMinWidth, kMaxWidth, value)}};
}

} // namespace

tl::expected<void, ConfigError>
FormatConfig::validate_widths(const std::optional<std::filesystem::path>& path) const {
  if (!width_in_range(line_width))
    return tl::unexpected(width_error(path, "line-width", line_width));
  if (!width_in_range(indent_width))
    return tl::unexpected(width_error(path, "indent-width", indent_width));
  return {};
}

formatter::LayoutOptions FormatConfig::layout_options() const {
  // A configured `wrap`, `lang` or `no_break_abbreviations` is not carried over into these
  // options.
  formatter::LayoutOptions options;
  options.line_width = line_width;
  options.indent_width = indent_width;
  options.wrap = formatter::WrapMode::Reflow;
  options.math_wrap = math_wrap.value_or(formatter::MathWrap::Auto);
  options.line_ending = line_ending.value_or(formatter::LineEnding::Auto);
  options.item_indent = item_indent;
  return options;
}

} // namespace quorvel::config
