#pragma once

#include <atomic>
#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace quorvel::tree {

// An immutable string of 16 bytes: texts of up to 15 bytes are stored inline, longer ones in
// a shared heap block with an atomic reference count, so copying never copies long text.
class CompactString {
public:
  static constexpr std::size_t kInlineCapacity = 15;

  CompactString() noexcept { std::memset(bytes_, 0, sizeof bytes_); }
  explicit CompactString(std::string_view text) {
    if (text.size() <= kInlineCapacity) {
      std::memset(bytes_, 0, sizeof bytes_);
      if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
      bytes_[15] = static_cast<unsigned char>(text.size());
    } else {
      init_heap(text);
    }
  }
  CompactString(const char* text) : CompactString(std::string_view(text)) {}
  explicit CompactString(const std::string& text) : CompactString(std::string_view(text)) {}

  CompactString(const CompactString& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    if (is_heap()) heap()->refs.fetch_add(1, std::memory_order_relaxed);
  }
  CompactString(CompactString&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    std::memset(other.bytes_, 0, sizeof other.bytes_);
  }
  CompactString& operator=(const CompactString& other) noexcept {
    if (this != &other) {
      CompactString copy(other);
      swap(copy);
    }
    return *this;
  }
  CompactString& operator=(CompactString&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      std::memset(other.bytes_, 0, sizeof other.bytes_);
    }
    return *this;
  }
  ~CompactString() { release(); }

  void swap(CompactString& other) noexcept {
    unsigned char tmp[16];
    std::memcpy(tmp, bytes_, 16);
    std::memcpy(bytes_, other.bytes_, 16);
    std::memcpy(other.bytes_, tmp, 16);
  }

  std::string_view view() const noexcept {
    if (is_heap()) return {heap()->data, heap_size()};
    return {reinterpret_cast<const char*>(bytes_), static_cast<std::size_t>(bytes_[15])};
  }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  const char* data() const noexcept { return view().data(); }
  std::size_t size() const noexcept { return is_heap() ? heap_size() : bytes_[15]; }
  bool empty() const noexcept { return size() == 0; }
  bool is_inline() const noexcept { return !is_heap(); }

  // An inline text as two words: its bytes, zero padding up to byte 15, and its length in byte
  // 15. Equal inline texts have equal words, so they can be hashed and compared as two numbers.
  // Only for inline texts.
  struct Words {
    std::uint64_t low;
    std::uint64_t high;
    friend bool operator==(const Words&, const Words&) = default;
  };
  Words inline_words() const noexcept {
    Words w;
    std::memcpy(&w.low, bytes_, 8);
    std::memcpy(&w.high, bytes_ + 8, 8);
    return w;
  }
  // The words that a text of up to kInlineCapacity bytes has inline. Runs for every token a
  // tree is built from, so the bytes are gathered with a few loads that stay inside the text
  // (overlapping where the length is not a power of two) rather than copied one by one.
  static Words inline_words_of(std::string_view text) noexcept {
    const std::size_t n = text.size() < kInlineCapacity ? text.size() : kInlineCapacity;
    if constexpr (std::endian::native != std::endian::little) {
      unsigned char bytes[16] = {};
      if (n != 0) std::memcpy(bytes, text.data(), n);
      bytes[15] = static_cast<unsigned char>(n);
      Words w;
      std::memcpy(&w.low, bytes, 8);
      std::memcpy(&w.high, bytes + 8, 8);
      return w;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (n >= 8) {
      std::memcpy(&low, p, 8);
      if (n > 8) {
        // The last eight bytes, shifted so that byte 8 of the text comes first.
        std::uint64_t tail;
        std::memcpy(&tail, p + n - 8, 8);
        high = tail >> (8 * (16 - n));
      }
    } else if (n >= 4) {
      std::uint32_t head;
      std::uint32_t tail;
      std::memcpy(&head, p, 4);
      std::memcpy(&tail, p + n - 4, 4);
      low = head | (std::uint64_t{tail} << (8 * (n - 4)));
    } else if (n != 0) {
      low = std::uint64_t{p[0]} | (std::uint64_t{p[n / 2]} << (8 * (n / 2))) |
            (std::uint64_t{p[n - 1]} << (8 * (n - 1)));
    }
    high |= std::uint64_t{n} << 56;
    return Words{low, high};
  }

  friend bool operator==(const CompactString& a, const CompactString& b) noexcept {
    return a.view() == b.view();
  }
  friend bool operator==(const CompactString& a, std::string_view b) noexcept {
    return a.view() == b;
  }
  friend bool operator==(const CompactString& a, const char* b) noexcept {
    return a.view() == std::string_view(b);
  }
  friend std::strong_ordering operator<=>(const CompactString& a, const CompactString& b) noexcept {
    return a.view() <=> b.view();
  }

private:
  struct Heap {
    std::atomic<std::uint32_t> refs;
    char data[1];
  };
  static constexpr unsigned char kHeapTag = 0x80;

  bool is_heap() const noexcept { return bytes_[15] == kHeapTag; }
  Heap* heap() const noexcept {
    Heap* h;
    std::memcpy(&h, bytes_, sizeof h);
    return h;
  }
  std::size_t heap_size() const noexcept {
    std::uint32_t n;
    std::memcpy(&n, bytes_ + 8, sizeof n);
    return n;
  }
  void release() noexcept;
  void init_heap(std::string_view text);

  alignas(8) unsigned char bytes_[16];
};

// Transparent hashing so maps keyed by CompactString can be probed with a string_view.
struct CompactStringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept;
  std::size_t operator()(const CompactString& s) const noexcept { return (*this)(s.view()); }
};

struct CompactStringEq {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

} // namespace quorvel::tree

template <>
struct std::hash<quorvel::tree::CompactString> {
  std::size_t operator()(const quorvel::tree::CompactString& s) const noexcept {
    return quorvel::tree::CompactStringHash{}(s);
  }
};
