#include "text/diff_internal.hpp"

#include <algorithm>
#include <limits>

namespace quorvel::text::diff_detail {

namespace {

using Offset = std::int64_t;
constexpr Offset kNone = -1;
constexpr Offset kFar = std::numeric_limits<Offset>::max();

// A piece of the problem: lines [xoff, xlim) of `a` against [yoff, ylim) of `b`.
struct Box {
  Offset xoff, xlim, yoff, ylim;
  bool find_minimal; // no giving up on this piece
};

// Where a piece is split, and whether each half must be solved exactly.
struct Split {
  Offset xmid = 0, ymid = 0;
  bool lo_minimal = true, hi_minimal = true;
};

class Search {
public:
  Search(std::span<const LineId> a, std::span<const LineId> b, Offset too_expensive)
      : a_(a), b_(b), too_expensive_(too_expensive), forward_(a.size() + b.size() + 3),
        backward_(a.size() + b.size() + 3), diagonal_base_(static_cast<Offset>(b.size()) + 1) {}

  void run(ChangeFlags& a_changed, ChangeFlags& b_changed) {
    std::vector<Box> pending{
        {0, static_cast<Offset>(a_.size()), 0, static_cast<Offset>(b_.size()), false}};
    while (!pending.empty()) {
      Box box = pending.back();
      pending.pop_back();
      // Equal lines at either end need no search.
      while (box.xoff < box.xlim && box.yoff < box.ylim && same(box.xoff, box.yoff)) {
        ++box.xoff;
        ++box.yoff;
      }
      while (box.xoff < box.xlim && box.yoff < box.ylim && same(box.xlim - 1, box.ylim - 1)) {
        --box.xlim;
        --box.ylim;
      }
      if (box.xoff == box.xlim) {
        for (Offset y = box.yoff; y < box.ylim; ++y)
          b_changed.set(y, true);
      } else if (box.yoff == box.ylim) {
        for (Offset x = box.xoff; x < box.xlim; ++x)
          a_changed.set(x, true);
      } else {
        const Split split = middle_snake(box);
        pending.push_back({split.xmid, box.xlim, split.ymid, box.ylim, split.hi_minimal});
        pending.push_back({box.xoff, split.xmid, box.yoff, split.ymid, split.lo_minimal});
      }
    }
  }

private:
  bool same(Offset x, Offset y) const {
    return a_[static_cast<std::size_t>(x)] == b_[static_cast<std::size_t>(y)];
  }
  Offset& fd(Offset diagonal) {
    return forward_[static_cast<std::size_t>(diagonal + diagonal_base_)];
  }
  Offset& bd(Offset diagonal) {
    return backward_[static_cast<std::size_t>(diagonal + diagonal_base_)];
  }

  // Searches from the top-left and the bottom-right corners at once, one edit at a time, on
  // the diagonals x - y; where the two fronts meet lies a middle snake of a shortest script.
  // Ties go to the deletion, and diagonals are tried from the highest down.
  Split middle_snake(const Box& box) {
    const Offset dmin = box.xoff - box.ylim;
    const Offset dmax = box.xlim - box.yoff;
    const Offset fmid = box.xoff - box.yoff;
    const Offset bmid = box.xlim - box.ylim;
    Offset fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    const bool odd = ((fmid - bmid) & 1) != 0;
    fd(fmid) = box.xoff;
    bd(bmid) = box.xlim;

    for (Offset cost = 1;; ++cost) {
      if (fmin > dmin) {
        fd(--fmin - 1) = kNone;
      } else {
        ++fmin;
      }
      if (fmax < dmax) {
        fd(++fmax + 1) = kNone;
      } else {
        --fmax;
      }
      for (Offset d = fmax; d >= fmin; d -= 2) {
        const Offset lo = fd(d - 1);
        const Offset hi = fd(d + 1);
        const Offset x0 = lo < hi ? hi : lo + 1;
        Offset x = x0;
        Offset y = x0 - d;
        while (x < box.xlim && y < box.ylim && same(x, y)) {
          ++x;
          ++y;
        }
        fd(d) = x;
        if (odd && bmin <= d && d <= bmax && bd(d) <= x) return {x, y, true, true};
      }

      if (bmin > dmin) {
        bd(--bmin - 1) = kFar;
      } else {
        ++bmin;
      }
      if (bmax < dmax) {
        bd(++bmax + 1) = kFar;
      } else {
        --bmax;
      }
      for (Offset d = bmax; d >= bmin; d -= 2) {
        const Offset lo = bd(d - 1);
        const Offset hi = bd(d + 1);
        const Offset x0 = lo < hi ? lo : hi - 1;
        Offset x = x0;
        Offset y = x0 - d;
        while (box.xoff < x && box.yoff < y && same(x - 1, y - 1)) {
          --x;
          --y;
        }
        bd(d) = x;
        if (!odd && fmin <= d && d <= fmax && x <= fd(d)) return {x, y, true, true};
      }

      if (!box.find_minimal && cost >= too_expensive_) {
        return best_so_far(box, fmin, fmax, bmin, bmax);
      }
    }
  }

  // Gives up on a shortest script: splits where one of the fronts got furthest (the forward
  // point with the largest x + y, or the backward one with the smallest), whichever is further
  // from its own corner.
  Split best_so_far(const Box& box, Offset fmin, Offset fmax, Offset bmin, Offset bmax) {
    Offset forward_sum = -1, forward_x = 0;
    for (Offset d = fmax; d >= fmin; d -= 2) {
      Offset x = std::min(fd(d), box.xlim);
      Offset y = x - d;
      if (box.ylim < y) {
        x = box.ylim + d;
        y = box.ylim;
      }
      if (forward_sum < x + y) {
        forward_sum = x + y;
        forward_x = x;
      }
    }
    Offset backward_sum = kFar, backward_x = 0;
    for (Offset d = bmax; d >= bmin; d -= 2) {
      Offset x = std::max(box.xoff, bd(d));
      Offset y = x - d;
      if (y < box.yoff) {
        x = box.yoff + d;
        y = box.yoff;
      }
      if (x + y < backward_sum) {
        backward_sum = x + y;
        backward_x = x;
      }
    }
    if ((box.xlim + box.ylim) - backward_sum < forward_sum - (box.xoff + box.yoff)) {
      return {forward_x, forward_sum - forward_x, true, false};
    }
    return {backward_x, backward_sum - backward_x, false, true};
  }

  std::span<const LineId> a_;
  std::span<const LineId> b_;
  Offset too_expensive_;
  std::vector<Offset> forward_;
  std::vector<Offset> backward_;
  Offset diagonal_base_;
};

// The cost at which the search stops looking for a shortest script: about the square root of
// the number of lines, but never below 4096.
Offset too_expensive_for(std::size_t lines) {
  Offset limit = 1;
  for (std::size_t diagonals = lines + 3; diagonals != 0; diagonals >>= 2)
    limit <<= 1;
  return std::max<Offset>(4096, limit);
}

} // namespace

void mark_changes(std::span<const LineId> a, std::span<const LineId> b, ChangeFlags& a_changed,
                  ChangeFlags& b_changed) {
  Search(a, b, too_expensive_for(a.size() + b.size())).run(a_changed, b_changed);
}

} // namespace quorvel::text::diff_detail
