#include "lsp/text_changes.hpp"

#include "text/position.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace quorvel::lsp {

namespace {

// A 32-bit count from a JSON number; negative numbers and larger ones are clamped.
std::optional<std::uint32_t> count_of(const Json& value) {
  if (value.is_number_unsigned()) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(
        value.get<std::uint64_t>(), std::numeric_limits<std::uint32_t>::max()));
  }
  if (value.is_number_integer()) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(
        value.get<std::int64_t>(), 0, std::numeric_limits<std::uint32_t>::max()));
  }
  return std::nullopt;
}

std::optional<std::size_t> offset_of(const text::PositionMapper& mapper, const Json& position) {
  if (!position.is_object()) return std::nullopt;
  const auto line = position.find("line");
  const auto character = position.find("character");
  if (line == position.end() || character == position.end()) return std::nullopt;
  const auto l = count_of(*line);
  const auto c = count_of(*character);
  if (!l || !c) return std::nullopt;
  return mapper.offset_of(*l, *c);
}

} // namespace

tl::expected<std::string, std::string> apply_changes(std::string_view text, const Json& changes) {
  if (!changes.is_array()) return tl::unexpected(std::string("`contentChanges` must be a list"));
  std::string current(text);
  for (const Json& change : changes) {
    if (!change.is_object()) return tl::unexpected(std::string("a change must be an object"));
    const auto replacement = change.find("text");
    if (replacement == change.end() || !replacement->is_string()) {
      return tl::unexpected(std::string("a change needs its `text`"));
    }
    const auto range = change.find("range");
    if (range == change.end()) {
      current = replacement->get<std::string>();
      continue;
    }
    const text::PositionMapper mapper(current, text::PositionEncoding::Utf16);
    const auto start = range->is_object() && range->contains("start")
                           ? offset_of(mapper, range->at("start"))
                           : std::nullopt;
    const auto end = range->is_object() && range->contains("end")
                         ? offset_of(mapper, range->at("end"))
                         : std::nullopt;
    if (!start || !end) return tl::unexpected(std::string("a change has a broken `range`"));
    const std::size_t from = std::min(*start, *end);
    const std::size_t to = std::max(*start, *end);
    current.replace(from, to - from, replacement->get_ref<const std::string&>());
  }
  return current;
}

} // namespace quorvel::lsp
