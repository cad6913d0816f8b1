#pragma once

#include "text/line_index.hpp"
#include "text/position.hpp"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::text {

// The text of one open document: immutable and shared, with its line index built at most once,
// on first use, and carried across edits. Copies share the text and the index; an edit gives a
// new buffer and leaves this one valid for readers that still hold it. Safe to read from
// several threads.
class TextBuffer {
public:
  // The empty text, counted in UTF-8.
  TextBuffer() : TextBuffer(std::string(), PositionEncoding::Utf8) {}
  TextBuffer(std::string text, PositionEncoding encoding);
  TextBuffer(std::shared_ptr<const std::string> text, PositionEncoding encoding);

  // Copies share the state; a move copies too, so that no buffer is ever left without a text.
  TextBuffer(const TextBuffer&) = default;
  TextBuffer& operator=(const TextBuffer&) = default;

  const std::string& text() const { return *state_->text; }
  const std::shared_ptr<const std::string>& shared_text() const { return state_->text; }
  PositionEncoding encoding() const { return state_->encoding; }

  // The line index, built from the text on the first request (once, whichever thread asks).
  const LineIndex& line_index() const;
  // Whether the line index has been built or carried over already.
  bool has_line_index() const { return state_->built.load(std::memory_order_acquire); }
  // A mapper over this buffer's text and index; the buffer must outlive it.
  PositionMapper mapper() const { return PositionMapper(line_index(), text(), encoding()); }

  // A new buffer whose text is this one's with bytes start..end replaced by `inserted`. A built
  // index is carried over, updated for the edit; an unbuilt one stays unbuilt. `start` and `end`
  // must be ordered character boundaries of the text; anything else is an internal error.
  TextBuffer replace(std::size_t start, std::size_t end, std::string_view inserted) const;

  // Whether both buffers share the same string (cheap; equal texts may still be distinct).
  bool shares_text_with(const TextBuffer& other) const {
    return state_->text == other.state_->text;
  }
  // Whether both texts are equal: by identity first, then by their bytes.
  bool same_text_as(const TextBuffer& other) const {
    return shares_text_with(other) || text() == other.text();
  }

private:
  struct State {
    std::shared_ptr<const std::string> text;
    PositionEncoding encoding;
    mutable std::once_flag once;
    mutable std::optional<LineIndex> index;
    mutable std::atomic<bool> built{false};
  };

  TextBuffer(std::shared_ptr<const std::string> text, PositionEncoding encoding,
             std::optional<LineIndex> index);

  std::shared_ptr<const State> state_;
};

} // namespace quorvel::text
