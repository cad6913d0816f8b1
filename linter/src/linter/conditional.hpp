#pragma once

#include "tree/cursor.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace quorvel::linter::conditional {

// The branch of every enclosing TeX conditional at a place: (conditional number, branch number)
// pairs, outermost first. Conditionals are numbered by their openers in document order from 0,
// branches from 0 within one conditional.
using BranchPath = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

struct ChangePoint {
  std::uint32_t offset = 0;
  BranchPath path; // valid from `offset` to the next change point

  friend bool operator==(const ChangePoint&, const ChangePoint&) = default;
};

// Where the branch path changes, in ascending offset order.
class ConditionalBranches {
public:
  ConditionalBranches() = default;
  explicit ConditionalBranches(std::vector<ChangePoint> points) : points_(std::move(points)) {}

  const std::vector<ChangePoint>& points() const { return points_; }

  // The path of the last change point at or before the offset; empty before the first.
  const BranchPath& path_at(std::uint32_t offset) const;

  // Whether two places lie in different branches of one conditional, so that what they hold
  // can never both take effect.
  bool mutually_exclusive(std::uint32_t a, std::uint32_t b) const;

private:
  std::vector<ChangePoint> points_;
};

// The change points of a document: its conditional openers, `\else`, `\or` and `\fi`, classified
// as the grammar classifies them; conditionals inside the bodies of definitions are skipped.
ConditionalBranches branch_points(const tree::SyntaxNode& root);

} // namespace quorvel::linter::conditional
