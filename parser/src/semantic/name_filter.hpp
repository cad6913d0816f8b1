#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

namespace quorvel::semantic {

// A quick test that rules out most names that are not in a small set, by their length and
// first byte; a name that passes still needs an exact comparison. Walks over every command of
// a document use it so that the exact tables are asked only about likely names.
class NameFilter {
public:
  void add(std::string_view name) {
    if (name.empty()) return;
    if (name.size() < 64) {
      lengths_ |= std::uint64_t{1} << name.size();
    } else {
      long_names_ = true;
    }
    firsts_.set(static_cast<unsigned char>(name.front()));
  }

  bool may_contain(std::string_view name) const {
    if (name.empty()) return false;
    const bool length = name.size() < 64 ? ((lengths_ >> name.size()) & 1) != 0 : long_names_;
    return length && firsts_.test(static_cast<unsigned char>(name.front()));
  }

private:
  std::uint64_t lengths_ = 0;
  bool long_names_ = false;
  std::bitset<256> firsts_;
};

} // namespace quorvel::semantic
