#pragma once

#include "bib/parse.hpp"
#include "bib/token_stream.hpp"

#include <cstdint>
#include <vector>

// The grammar over the compact token stream: `bib::parse` runs it straight into a tree builder,
// and the token-list interface of parse.hpp is made on top of its compact codes.
namespace quorvel::bib {

namespace grammar {
struct CompactOutput {
  std::vector<std::uint8_t> codes; // see token_stream.hpp
  std::vector<ParseError> errors;
};
// The grammar's events as compact codes.
CompactOutput parse_stream(const TokenStream& tokens);
// The grammar building the tree as it goes, with no events in between: what `bib::parse` runs.
Parse parse_into_tree(const TokenStream& tokens);
} // namespace grammar

} // namespace quorvel::bib
