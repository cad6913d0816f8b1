/*
 * Reduces an argument specification to a string of shape letters, plus one index per parameter
 * that points into that string. A cursor hands out single characters, balanced groups and
 * delimiters, and each type letter must consume its own operands before the next letter is read.
 * An unknown letter or a missing operand rejects the whole specification, so a caller gets a full
 * reading or nothing.
 */
#include "arg_spec.hpp"

#include <cctype>
#include <string>

namespace quorvel::tools::gen_data {

namespace {

// Keeps only a view: the specification must outlive the reader and every piece it hands out.
class SpecReader {
public:
  explicit SpecReader(std::string_view spec) : spec_(spec) {}

  bool at_end() {
    skip_space();
    return pos_ >= spec_.size();
  }
  // Answers NUL at the end, so callers ask at_end() first to tell the end from a character.
  char next() {
    skip_space();
    return pos_ < spec_.size() ? spec_[pos_++] : '\0';
  }
  // A balanced `{...}` group; nothing when the next character does not open one.
  std::optional<std::string_view> group() {
    skip_space();
    if (pos_ >= spec_.size() || spec_[pos_] != '{') return std::nullopt;
    // The opening brace is counted first, so the depth cannot drop below zero. For `{a{b}}` it
    // runs 1, 2, 1, 0 and the result is `a{b}`.
    std::size_t depth = 0;
    for (std::size_t i = pos_; i < spec_.size(); ++i) {
      if (spec_[i] == '\\') {
        ++i; // an escaped brace does not count
      } else if (spec_[i] == '{') {
        ++depth;
      } else if (spec_[i] == '}' && --depth == 0) {
        const std::string_view inside = spec_.substr(pos_ + 1, i - pos_ - 1);
        pos_ = i + 1;
        return inside;
      }
    }
    return std::nullopt;
  }
  // One delimiter: a character, a control sequence or a braced token.
  std::optional<std::string_view> delimiter() {
    skip_space();
    if (pos_ >= spec_.size()) return std::nullopt;
    if (spec_[pos_] == '{') return group();
    const std::size_t start = pos_;
    if (spec_[pos_] == '\\') {
      ++pos_;
      while (pos_ < spec_.size() && std::isalpha(static_cast<unsigned char>(spec_[pos_])))
        ++pos_;
      // No letter followed the backslash, so this is a control symbol such as `\|` and takes
      // exactly one more character.
      if (pos_ == start + 1 && pos_ < spec_.size()) ++pos_;
      return spec_.substr(start, pos_ - start);
    }
    ++pos_;
    return spec_.substr(start, 1);
  }

private:
  void skip_space() {
    while (pos_ < spec_.size() && std::isspace(static_cast<unsigned char>(spec_[pos_])))
      ++pos_;
  }
  std::string_view spec_;
  std::size_t pos_ = 0;
};

} // namespace

bool looks_like_keyval(std::string_view default_value) {
  return default_value.find('=') != std::string_view::npos;
}

std::optional<DocumentCommandArgs> parse_document_command_args(std::string_view spec) {
  DocumentCommandArgs out;
  SpecReader r(spec);
  // The index is taken before the letter is appended, so it is that letter's own position. `s m
  // O{}` gives the shape `RO` and the indices -1, 0, 1.
  const auto add = [&out](char letter) {
    out.shape_index.push_back(static_cast<int>(out.shape.size()));
    out.shape += letter;
  };
  const auto add_none = [&out] { out.shape_index.push_back(-1); };
  const auto add_bracketed = [&](std::string_view open, std::string_view default_value) {
    if (open == "[") {
      add(looks_like_keyval(default_value) ? 'K' : 'O');
    } else {
      add_none();
    }
  };
  while (!r.at_end()) {
    const char c = r.next();
    switch (c) {
    // Prefixes modify the argument that follows and are no parameter themselves, so they add no
    // index.
    case '+':
    case '!':
      break;
    case '>':
    case '=':
      if (!r.group()) return std::nullopt;
      break;
    case 'm':
    case 'g':
      add('R');
      break;
    case 'G':
      if (!r.group()) return std::nullopt;
      add('R');
      break;
    case 'o':
      add('O');
      break;
    case 'O': {
      const auto d = r.group();
      if (!d) return std::nullopt;
      add(looks_like_keyval(*d) ? 'K' : 'O');
      break;
    }
    case 'r':
    case 'd': {
      const auto open = r.delimiter();
      if (!open || !r.delimiter()) return std::nullopt;
      // Without a default there is nothing to inspect, so `d[]` gives `O`, while `d()` only
      // records -1.
      add_bracketed(*open, {});
      break;
    }
    case 'R':
    case 'D': {
      const auto open = r.delimiter();
      if (!open || !r.delimiter()) return std::nullopt;
      const auto d = r.group();
      if (!d) return std::nullopt;
      add_bracketed(*open, *d);
      break;
    }
    case 's':
    case 'l':
    case 'b':
      add_none();
      break;
    case 't':
      if (!r.delimiter()) return std::nullopt;
      add_none();
      break;
    case 'e':
    case 'u':
      if (!r.group()) return std::nullopt;
      add_none();
      break;
    case 'E':
      if (!r.group() || !r.group()) return std::nullopt;
      add_none();
      break;
    case 'v':
      out.verbatim = true;
      add_none();
      break;
    default:
      return std::nullopt;
    }
  }
  return out;
}

} // namespace quorvel::tools::gen_data
