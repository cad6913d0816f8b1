#pragma once

#include "definition.hpp"

#include <optional>
#include <string_view>
#include <vector>

// The argument specification of \NewDocumentCommand and its kin (`s m O{} d()`), reduced to
// the groups the catalogue describes.
namespace quorvel::tools::gen_data {

struct DocumentCommandArgs {
  Shape shape;
  // For each parameter #1, #2, ...: its index in `shape`, or -1 when it is not a group (a star,
  // a token test, an embellishment, an argument in other delimiters).
  std::vector<int> shape_index;
  bool verbatim = false; // a `v` argument
};

// Nothing for a specification this reading does not understand.
std::optional<DocumentCommandArgs> parse_document_command_args(std::string_view spec);

// Whether a default value looks like key-value content (`width=3cm, frame`).
bool looks_like_keyval(std::string_view default_value);

} // namespace quorvel::tools::gen_data
