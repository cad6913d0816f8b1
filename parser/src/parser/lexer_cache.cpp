/*
 * Answers where the next given byte lies and where a group closes. Both matchers walk forward from
 * an opener with an explicit stack of the groups still open, and return npos when the outermost
 * one stays open. Before reporting such a failure they record the openers left on the stack, so
 * later calls on the same object depend on what earlier ones found.
 */
#include "parser/lexer_cache.hpp"

#include <cstring>

namespace quorvel::parser::lexer::detail {

// `from` must not exceed the text size, or the length passed to memchr wraps around; `find` checks
// this first.
std::size_t ByteFinder::search(unsigned char byte, std::size_t from) const {
  const void* hit = std::memchr(text_.data() + from, byte, text_.size() - from);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data()) : npos;
}

std::size_t GroupMatcher::group_end(std::size_t open) {
  if (!known_.empty()) {
    if (auto it = known_.find(open); it != known_.end()) return it->second;
  }
  const auto closer_of = [](char opener) { return opener == '[' ? ']' : '}'; };
  const char* s = text_.data();
  const std::size_t n = text_.size();
  stack_.clear();
  stack_.emplace_back(open, closer_of(s[open]));
  std::size_t i = open + 1;
  while (i < n) {
    const char c = s[i];
    if (c == '\\') {
      // The skip may step past the end, which the loop test catches.
      i += 2;
      continue;
    }
    if (c == '{' || c == '[') {
      if (!known_.empty()) {
        if (auto it = known_.find(i); it != known_.end()) {
          if (it->second == npos) break; // that group never closes, so neither does this one
          i = it->second + 1;
          continue;
        }
      }
      stack_.emplace_back(i, closer_of(c));
    } else if ((c == '}' || c == ']') && c == stack_.back().second) {
      // A closer of the wrong kind doesn't get here and counts as text: in `{]}` the group ends at
      // offset 2.
      const std::size_t opened = stack_.back().first;
      stack_.pop_back();
      if (i - opened >= kRememberFrom) known_.emplace(opened, i);
      if (stack_.empty()) return i;
    }
    ++i;
  }
  for (const auto& [opened, closer] : stack_)
    known_.insert_or_assign(opened, npos);
  return npos;
}

std::size_t LineGroupMatcher::group_end(std::size_t open) {
  const auto failed = [this] {
    unclosed_.insert(stack_.begin(), stack_.end());
    return npos;
  };
  if (!unclosed_.empty() && unclosed_.contains(open)) return npos;
  const char* s = text_.data();
  const std::size_t n = text_.size();
  stack_.clear();
  stack_.push_back(open);
  for (std::size_t i = open + 1; i < n; ++i) {
    const char c = s[i];
    if (c == '\n' || c == '\r') return failed();
    if (c == '\\') {
      if (i + 1 >= n || s[i + 1] == '\n' || s[i + 1] == '\r') return failed();
      ++i;
    } else if (c == '{') {
      if (!unclosed_.empty() && unclosed_.contains(i)) return failed();
      stack_.push_back(i);
    } else if (c == '}') {
      // In `{{a}` the inner brace takes the only closer, so just offset 0 is recorded as unclosed.
      stack_.pop_back();
      if (stack_.empty()) return i;
    }
  }
  return failed();
}

} // namespace quorvel::parser::lexer::detail
