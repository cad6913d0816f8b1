#pragma once

#include "model/model.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::lsp {

// What the reference commands around the cursor name: the label names of label references,
// or else the keys of citations, in the model's order; nothing when the cursor is on neither.
struct ReferenceAtCursor {
  enum class Kind { Nothing, Labels, Citations };
  Kind kind = Kind::Nothing;
  std::vector<std::string> names;

  friend bool operator==(const ReferenceAtCursor&, const ReferenceAtCursor&) = default;
};

// The references whose whole command holds the offset (both ends included): every label
// reference's name, else every citation's key.
ReferenceAtCursor reference_at(const semantic::SemanticModel& model, std::size_t offset);

// The label or cite key whose own name holds the cursor, with that name's byte range.
struct HighlightTarget {
  enum class Kind { Label, Citation };
  Kind kind = Kind::Label;
  std::string name;
  tree::TextRange range;

  friend bool operator==(const HighlightTarget&, const HighlightTarget&) = default;
};

// The first label reference whose name holds the offset (both ends included), else the first
// citation whose key does, else the first label definition whose name does.
std::optional<HighlightTarget> highlight_target_at(const semantic::SemanticModel& model,
                                                   std::size_t offset);

} // namespace quorvel::lsp
