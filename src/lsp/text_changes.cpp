/*
 * Turns the JSON list of content changes into a new text buffer and, where possible, the list of
 * edits that leads there. Each change is checked, its range converted to byte offsets, and a
 * further buffer derived from the previous one. The first malformed change ends the whole call
 * with an error, so the caller gets no partly applied result.
 */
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
  // Reached by signed values, so -1 becomes 0 here. A fraction such as 1.5 matches neither test
  // and gives nothing.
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

tl::expected<AppliedChanges, std::string> apply_content_changes(const SharedBuffer& buffer,
                                                                const Json& changes) {
  if (!changes.is_array()) return tl::unexpected(std::string("`contentChanges` must be a list"));
  AppliedChanges applied{buffer, std::vector<parser::Edit>{}};
  for (const Json& change : changes) {
    if (!change.is_object()) return tl::unexpected(std::string("a change must be an object"));
    const auto replacement = change.find("text");
    if (replacement == change.end() || !replacement->is_string()) {
      return tl::unexpected(std::string("a change needs its `text`"));
    }
    const auto range = change.find("range");
    if (range == change.end()) {
      applied.buffer = std::make_shared<const TextBuffer>(
          std::make_shared<const std::string>(replacement->get<std::string>()), buffer->encoding());
      // Edits against the earlier text mean nothing after a full replacement. The list stays
      // absent for the rest of the loop, even when later changes have ranges.
      applied.edits.reset();
      continue;
    }
    // Taken anew for each change, since its positions count in the text left by the changes before
    // it. The mapper belongs to the buffer that is replaced below, so both offsets must be
    // computed before that assignment.
    const text::PositionMapper& mapper = applied.buffer->mapper();
    const auto start = range->is_object() && range->contains("start")
                           ? offset_of(mapper, range->at("start"))
                           : std::nullopt;
    const auto end = range->is_object() && range->contains("end")
                         ? offset_of(mapper, range->at("end"))
                         : std::nullopt;
    if (!start || !end) return tl::unexpected(std::string("a change has a broken `range`"));
    const std::size_t from = std::min(*start, *end);
    const std::size_t to = std::max(*start, *end);
    const std::string& text = replacement->get_ref<const std::string&>();
    applied.buffer = applied.buffer->replaced(from, to, text);
    if (applied.edits) applied.edits->push_back(parser::Edit{text, from, to});
  }
  return applied;
}

} // namespace quorvel::lsp
