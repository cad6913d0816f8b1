/*
 * Reads numbers from argument texts and words the usage message for a text that its option
 * refuses. One digit reader serves both number parsers, and `invalid_value` chooses the check by
 * the option's kind, then joins the reason with the option's displayed name. Malformed and
 * oversized numbers are kept apart, so that an oversized one can be answered with the permitted
 * range.
 */
#include "cli/values.hpp"

#include "config/config.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>
#include <limits>

namespace quorvel::cli {

namespace {

// Doubles as a marker: callers compare an error with this text to recognise an oversized number,
// so it must differ from the other reasons given by `parse_decimal`.
constexpr std::string_view kTooLarge = "number too large to fit in target type";

// Reads decimal digits after an optional "+" into an unsigned value no larger than `max`.
tl::expected<std::uint64_t, std::string> parse_decimal(std::string_view text, std::uint64_t max) {
  // One sign at most is dropped: "+" becomes empty and gets that error, and the second sign of
  // "++5" is refused as a digit.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return tl::unexpected(std::string("cannot parse integer from empty string"));
  std::uint64_t value = 0;
  bool too_large = false;
  for (const char c : text) {
    if (c < '0' || c > '9') return tl::unexpected(std::string("invalid digit found in string"));
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests for overflow before multiplying. With `max` 255 and `value` 25, digit 5 gives a limit
    // of 25 and passes, while digit 6 gives 24 and is too large. `max` must be at least 9, or the
    // subtraction could wrap. The loop goes on after an overflow so that a later non-digit is
    // still reported as such.
    if (value > (max - digit) / 10) too_large = true;
    if (!too_large) value = value * 10 + digit;
  }
  if (too_large) return tl::unexpected(std::string(kTooLarge));
  return value;
}

std::string joined_names(ValueEnum values) {
  std::string out;
  for (const EnumValue& value : values) {
    if (!out.empty()) out += ", ";
    out += value.name;
  }
  return out;
}

} // namespace

tl::expected<std::size_t, std::string> parse_width(std::string_view text) {
  return parse_decimal(text, std::numeric_limits<std::size_t>::max()).map([](std::uint64_t v) {
    return static_cast<std::size_t>(v);
  });
}

tl::expected<std::uint32_t, std::string> parse_count32(std::string_view text) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  // Reads with the 64-bit limit first, so 4294967296 parses and then fails the comparison with
  // `kMax`, while a 30-digit number fails in the parser. Both end in the same range message.
  auto value = parse_decimal(text, std::numeric_limits<std::uint64_t>::max());
  if (!value && value.error() != kTooLarge) {
    return tl::unexpected(value.error());
  }
  if (!value || *value > kMax) {
    return tl::unexpected(fmt::format("{} is not in 0..={}", text, kMax));
  }
  return static_cast<std::uint32_t>(*value);
}

std::string argument_display(const OptionSpec& option) {
  if (option.positional()) {
    const bool many = option.form == Form::PositionalList || option.form == Form::Trailing;
    return fmt::format("[{}]{}", option.value_name, many ? "..." : "");
  }
  std::string out = fmt::format("--{}", option.long_name);
  if (option.takes_value()) out += fmt::format(" <{}>", option.value_name);
  return out;
}

std::optional<std::string> invalid_value(const OptionSpec& option, std::string_view text) {
  const auto bad = [&](std::string_view reason) {
    return fmt::format("invalid value '{}' for '{}': {}", text, argument_display(option), reason);
  };
  // An empty value (`--exclude=` or `--config ""`) names nothing: no option takes one.
  if (text.empty() && option.takes_value() && !option.positional() &&
      option.kind != ValueKind::Width && option.kind != ValueKind::Count32) {
    // The number kinds are exempt because their parser has its own reason for an empty text. An
    // empty positional goes on to the check of its kind.
    return bad("a value may not be empty");
  }
  switch (option.kind) {
  case ValueKind::None:
  case ValueKind::Path:
    return std::nullopt;
  case ValueKind::Text:
    if (unicode::is_valid_utf8(text)) return std::nullopt;
    // Leaves the text out of the message, so the invalid bytes are not printed.
    return fmt::format("invalid UTF-8 in the value of '{}'", argument_display(option));
  case ValueKind::Width: {
    // The range of the configuration's widths, so that both sources agree.
    const auto width = parse_width(text);
    // A malformed number keeps the parser's reason; an oversized one falls through to the range
    // message below.
    if (!width && width.error() != kTooLarge) return bad(width.error());
    // `!width` comes first, as an oversized number has no value to dereference.
    if (!width || *width < config::kMinWidth || *width > config::kMaxWidth) {
      return bad(fmt::format("must be between {} and {}", config::kMinWidth, config::kMaxWidth));
    }
    return std::nullopt;
  }
  case ValueKind::Count32:
    if (auto count = parse_count32(text); !count) return bad(count.error());
    return std::nullopt;
  case ValueKind::Enum: {
    const ValueEnum values = option.values();
    if (enum_index(values, text)) return std::nullopt;
    return fmt::format("invalid value '{}' for '{}' [possible values: {}]", text,
                       argument_display(option), joined_names(values));
  }
  }
  return std::nullopt;
}

} // namespace quorvel::cli
