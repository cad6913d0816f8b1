#pragma once

#include "semantic/signature.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quorvel::parser::lexer {

// A command whose last argument the lexer takes verbatim.
struct VerbatimCommand {
  std::string_view name;                        // without backslash
  std::span<const semantic::ArgSpec> preceding; // the arguments before the verbatim one
  bool any_delimiter;                           // delimited like \verb, else only by braces
};

// A test that rules out at once most names that a small set does not hold: it knows the
// lengths and the first bytes of the set's names (never a false "no").
class NameFilter {
public:
  void add(std::string_view name) {
    if (name.empty()) {
      any_empty_ = true;
      return;
    }
    lengths_ |= std::uint64_t{1} << length_bit(name);
    const auto first = static_cast<unsigned char>(name[0]);
    firsts_[first >> 6] |= std::uint64_t{1} << (first & 63);
  }
  bool may_hold(std::string_view name) const {
    if (name.empty()) return any_empty_;
    const auto first = static_cast<unsigned char>(name[0]);
    return (lengths_ >> length_bit(name) & 1) != 0 &&
           (firsts_[first >> 6] >> (first & 63) & 1) != 0;
  }

private:
  static unsigned length_bit(std::string_view name) {
    return name.size() < 63 ? static_cast<unsigned>(name.size()) : 63;
  }

  std::uint64_t lengths_ = 0;
  std::array<std::uint64_t, 4> firsts_{};
  bool any_empty_ = false;
};

// The verbatim commands of the built-in signature database, gathered once so that the lexer's
// check of every control word is a table probe that almost always fails at once.
class BuiltinVerbatimCommands {
public:
  static const BuiltinVerbatimCommands& get();

  const VerbatimCommand* find(std::string_view name) const {
    if (name.empty()) return nullptr;
    const std::size_t len = name.size() < 63 ? name.size() : 63;
    if ((length_masks_[static_cast<unsigned char>(name[0])] >> len & 1) == 0) return nullptr;
    for (const VerbatimCommand& c : commands_)
      if (c.name == name) return &c;
    return nullptr;
  }

private:
  explicit BuiltinVerbatimCommands(const semantic::BuiltinSignatures& db);

  std::array<std::uint64_t, 256> length_masks_{}; // by first byte: bit n for names of length n
  std::vector<VerbatimCommand> commands_;
};

} // namespace quorvel::parser::lexer
