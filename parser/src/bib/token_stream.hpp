#pragma once

#include "syntax/bibtex/kind.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

namespace quorvel::bib {

// The tokens of a text in the compact form the parse works on: one kind byte and one start
// offset per token, the texts being slices of the text. A large bibliography has a million
// tokens or more, so this form (five bytes a token) keeps the parse's memory, and with it its
// page faults, small.
class TokenStream {
public:
  // Room for `capacity` tokens over the text (which must outlive the stream). The storage is
  // left uninitialised: what the tokens do not use is never touched and costs no memory.
  TokenStream(std::string_view text, std::size_t capacity)
      : text_(text), kinds_(new std::uint8_t[capacity]), starts_(new std::uint32_t[capacity + 1]) {}

  void push(SyntaxKind kind, std::uint32_t start) {
    kinds_[count_] = static_cast<std::uint8_t>(kind);
    starts_[count_] = start;
    ++count_;
  }
  // Ends the stream at the text's end.
  void close() { starts_[count_] = static_cast<std::uint32_t>(text_.size()); }

  std::string_view text() const { return text_; }
  std::size_t size() const { return count_; }
  SyntaxKind kind(std::size_t i) const { return static_cast<SyntaxKind>(kinds_[i]); }
  // The start offset of token i; for i == size(), the text length.
  std::uint32_t start(std::size_t i) const { return starts_[i]; }
  std::string_view token_text(std::size_t i) const {
    return {text_.data() + starts_[i], starts_[i + 1] - starts_[i]};
  }

private:
  std::string_view text_;
  std::unique_ptr<std::uint8_t[]> kinds_;
  std::unique_ptr<std::uint32_t[]> starts_; // one per token, then the text length
  std::size_t count_ = 0;
};

// The grammar's events in compact form, one byte each: a node kind starts a node of that kind,
// `kTokenCode` takes the next token (tokens are taken in order, each once), `kFinishCode`
// closes the innermost open node.
inline constexpr std::uint8_t kTokenCode = 0xFE;
inline constexpr std::uint8_t kFinishCode = 0xFF;
static_assert(kKindCount < kTokenCode);

} // namespace quorvel::bib
