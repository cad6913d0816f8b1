#include "parser/lexer_verbatim_index.hpp"

namespace quorvel::parser::lexer {

BuiltinVerbatimCommands::BuiltinVerbatimCommands(const semantic::BuiltinSignatures& db) {
  for (const auto& [name, sig] : db.commands()) {
    const std::span<const semantic::ArgSpec> args = sig.args.items();
    VerbatimCommand entry{name, args, sig.verbatim_delimited};
    if (!sig.verbatim) {
      // The first argument marked verbatim must be a required one; those before it precede it.
      std::size_t i = 0;
      while (i < args.size() && !args[i].verbatim)
        ++i;
      if (i == args.size() || !args[i].required) continue;
      entry.preceding = args.first(i);
      entry.any_delimiter = false;
    }
    if (entry.name.empty()) continue;
    const std::size_t len = entry.name.size() < 63 ? entry.name.size() : 63;
    length_masks_[static_cast<unsigned char>(entry.name[0])] |= std::uint64_t{1} << len;
    commands_.push_back(entry);
  }
}

const BuiltinVerbatimCommands& BuiltinVerbatimCommands::get() {
  // The built-in signatures are static, so views into them stay valid.
  static const BuiltinVerbatimCommands index(semantic::SignatureDb::builtin());
  return index;
}

} // namespace quorvel::parser::lexer
