/*
 * Holds one immutable text and converts between positions and byte offsets through a mapper made
 * on first use. An edit goes through `replaced`, which joins a new text and hands a patched copy
 * of the line index to the new buffer.
 */
#include "lsp/text_buffer.hpp"

namespace quorvel::lsp {

TextBuffer::TextBuffer(incremental::SharedText text, text::PositionEncoding encoding)
    : text_(text ? std::move(text) : std::make_shared<const std::string>()), encoding_(encoding) {}

const text::PositionMapper& TextBuffer::mapper() const {
  // Threads may ask for the mapper at the same moment; one builds it and the others wait. A buffer
  // made by `replaced` already has its index, so just the mapper is added.
  std::call_once(index_once_, [&] {
    if (!index_) index_.emplace(*text_);
    mapper_.emplace(*index_, *text_, encoding_);
  });
  return *mapper_;
}

std::size_t TextBuffer::offset_of(const text::Position& position) const {
  return mapper().offset_of(position.line, position.character);
}

text::Position TextBuffer::position_of(std::size_t offset) const {
  return mapper().position_of(offset);
}

std::shared_ptr<const TextBuffer> TextBuffer::replaced(std::size_t start, std::size_t end,
                                                       std::string_view insert) const {
  std::string next;
  next.reserve(text_->size() - (end - start) + insert.size());
  next.append(*text_, 0, start).append(insert).append(*text_, end);
  auto buffer =
      std::make_shared<TextBuffer>(std::make_shared<const std::string>(std::move(next)), encoding_);
  // The index, which the range's positions needed anyway, is carried over and updated for the
  // edited stretch only.
  mapper();
  // A copy, because this buffer stays in use with its own text.
  text::LineIndex index = *index_;
  index.apply_edit(start, end, insert.size(), *buffer->text_);
  buffer->index_.emplace(std::move(index));
  return buffer;
}

} // namespace quorvel::lsp
