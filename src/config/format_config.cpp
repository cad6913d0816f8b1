#include "config/config.hpp"

#include <fmt/format.h>

namespace quorvel::config {

namespace {

// The configuration's enumerations are numbered as the formatter's, so a value converts by its
// number.
static_assert(static_cast<int>(ItemIndentConfig::None) ==
              static_cast<int>(formatter::ItemIndent::None));
static_assert(static_cast<int>(MathWrapConfig::SingleLine) ==
              static_cast<int>(formatter::MathWrap::SingleLine));
static_assert(static_cast<int>(MathWrapConfig::Break) ==
              static_cast<int>(formatter::MathWrap::Break));
static_assert(static_cast<int>(LineEndingConfig::Native) ==
              static_cast<int>(formatter::LineEnding::Native));
static_assert(static_cast<int>(WrapModeConfig::Preserve) ==
              static_cast<int>(formatter::WrapMode::Preserve));

// Passes for kMinWidth <= value <= kMaxWidth (one unsigned comparison).
bool width_in_range(std::uint32_t value) {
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
  formatter::LayoutOptions options;
  options.line_width = line_width;
  options.indent_width = indent_width;
  options.wrap = formatter::WrapMode::Reflow;
  options.math_wrap =
      math_wrap ? static_cast<formatter::MathWrap>(*math_wrap) : formatter::MathWrap::Auto;
  options.line_ending =
      line_ending ? static_cast<formatter::LineEnding>(*line_ending) : formatter::LineEnding::Auto;
  options.item_indent = static_cast<formatter::ItemIndent>(item_indent);
  return options;
}

} // namespace quorvel::config
