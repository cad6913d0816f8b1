#pragma once

#include "semantic/define/source_index.hpp"
#include "semantic/signature.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::semantic::define {

// The arguments that an xparse argument spec (the text of the second group of
// \NewDocumentCommand) declares: `m` a required brace argument, `o` and `O{default}` an
// optional bracket argument, `r`/`R` and `d`/`D` a required or optional argument when their
// delimiters are brackets or braces; `s`, `t`, `v`, `e`, `E`, prefixes and processors add
// nothing; any other letter ends the argument list. When `verbatim_at` is given, it receives
// the number of arguments before the first `v` (a verbatim argument), if there is one.
std::vector<ArgSpec> parse_xparse_spec(std::string_view spec,
                                       std::optional<std::size_t>* verbatim_at = nullptr);

// The same for an argument spec that stands at tree offset `spec_at` of an indexed document;
// braced groups are passed over with the index's brace matches instead of counting.
std::vector<ArgSpec> parse_xparse_spec(std::string_view spec, std::uint32_t spec_at,
                                       const SourceIndex& index,
                                       std::optional<std::size_t>* verbatim_at = nullptr);

// One delimiter token of an argument spec at `pos` (white space passed over first): a
// backslash with the run of ASCII letters after it, or with the one character after it when
// that is no letter, or else one character. Empty at the end of the text. Advances `pos`.
std::string_view next_spec_token(std::string_view spec, std::size_t& pos);

} // namespace quorvel::semantic::define
