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
