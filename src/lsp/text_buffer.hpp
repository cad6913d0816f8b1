#pragma once

#include "database/database.hpp"
#include "text/position.hpp"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::lsp {

// The text of an open document as the editor has it, with its line index built on first use,
// in the server's position encoding. Never changed once made: a content change makes a new
// buffer, so a job keeps the text its request was made against. Shared between threads.
class TextBuffer {
public:
  TextBuffer(incremental::SharedText text, text::PositionEncoding encoding);
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  const std::string& text() const { return *text_; }
  const incremental::SharedText& shared() const { return text_; }
  text::PositionEncoding encoding() const { return encoding_; }

  // Positions and byte offsets. A line past the last maps to the text's end, a character past
  // its line's end to that end (before the break), a position inside a character to the end
  // of that character.
  std::size_t offset_of(const text::Position& position) const;
  text::Position position_of(std::size_t offset) const;
  const text::PositionMapper& mapper() const;

  // The buffer with bytes [start, end) replaced; the line index is updated, not rebuilt.
  std::shared_ptr<const TextBuffer> replaced(std::size_t start, std::size_t end,
                                             std::string_view insert) const;

private:
  incremental::SharedText text_;
  text::PositionEncoding encoding_;
  mutable std::once_flag index_once_;
  mutable std::optional<text::LineIndex> index_;
  mutable std::optional<text::PositionMapper> mapper_;
};

using SharedBuffer = std::shared_ptr<const TextBuffer>;

} // namespace quorvel::lsp
