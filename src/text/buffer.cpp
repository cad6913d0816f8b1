/*
 * Creates, indexes and edits immutable document texts. The constructors all end in the private
 * one, which fills a fresh State and then shares it as const. After that only the line index may
 * still appear in a State, guarded by its once flag, while replace leaves the State alone and
 * derives a new buffer.
 */
#include "text/buffer.hpp"

#include "base/internal_error.hpp"
#include "unicode/utf8.hpp"

#include <utility>

namespace quorvel::text {

TextBuffer::TextBuffer(std::string text, PositionEncoding encoding)
    : TextBuffer(std::make_shared<const std::string>(std::move(text)), encoding) {}

TextBuffer::TextBuffer(std::shared_ptr<const std::string> text, PositionEncoding encoding)
    : TextBuffer(std::move(text), encoding, std::nullopt) {}

TextBuffer::TextBuffer(std::shared_ptr<const std::string> text, PositionEncoding encoding,
                       std::optional<LineIndex> index) {
  // text() dereferences the pointer unchecked, so a null one becomes the empty text.
  if (!text) text = std::make_shared<const std::string>();
  auto state = std::make_shared<State>();
  state->text = std::move(text);
  state->encoding = encoding;
  if (index) {
    // A carried-over index counts as the one-time build.
    std::call_once(state->once, [&] {
      state->index = std::move(index);
      state->built.store(true, std::memory_order_release);
    });
  }
  state_ = std::move(state);
}

const LineIndex& TextBuffer::line_index() const {
  const State& state = *state_;
  // The acquire load pairs with the release store after the build, so seeing true means the index
  // is complete. Threads that see false wait in call_once; if a build throws, the next caller
  // tries again.
  if (!state.built.load(std::memory_order_acquire)) {
    std::call_once(state.once, [&] {
      state.index.emplace(*state.text);
      state.built.store(true, std::memory_order_release);
    });
  }
  return *state.index;
}

TextBuffer TextBuffer::replace(std::size_t start, std::size_t end,
                               std::string_view inserted) const {
  const std::string& old = text();
  // These checks also keep `end - start` below from wrapping around.
  if (start > end || end > old.size() || !unicode::is_char_boundary(old, start) ||
      !unicode::is_char_boundary(old, end)) {
    base::internal_error(
        "TextBuffer::replace: the range is not an ordered pair of character boundaries");
  }
  std::string joined;
  joined.reserve(old.size() - (end - start) + inserted.size());
  joined.append(old, 0, start).append(inserted).append(old, end);
  auto new_text = std::make_shared<const std::string>(std::move(joined));

  std::optional<LineIndex> index;
  if (has_line_index()) {
    // The index is copied because readers of this buffer may still be using the original.
    index = *state_->index;
    index->apply_edit(start, end, inserted.size(), *new_text);
  }
  return TextBuffer(std::move(new_text), encoding(), std::move(index));
}

} // namespace quorvel::text
