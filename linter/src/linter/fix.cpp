/*
 * Applies fixes to texts on an all-or-nothing basis: a fix goes in with every edit or is counted
 * as skipped. Both entry points sort the fixes by position, test each edit against the ranges
 * accepted so far, and splice only at the end, so all offsets refer to the original text. When two
 * fixes clash, the one sorted first wins. The single-text form refuses edits that name a path,
 * while the cross-file form resolves them and keeps accepted ranges per file.
 */
#include "linter/fix.hpp"

#include "discovery/path_components.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace quorvel::linter::fix {

namespace {

using Range = std::pair<std::size_t, std::size_t>;

// The byte ranges that accepted edits of one text replace: sorted, none overlapping (empty
// ranges may touch others or share an offset).
class AcceptedRanges {
public:
  // An edit conflicts when the first accepted range that ends after its start begins before
  // its end: an edit may touch accepted ranges on either side.
  bool conflicts(std::size_t start, std::size_t end) const {
    // With 3..7 accepted, 1..3 and 7..9 only touch it and pass, as does an insertion at 3 or 7; an
    // insertion at 5 conflicts, since 3 is less than 5.
    auto it = first_ending_after(start);
    return it != ranges_.end() && it->first < end;
  }

  // Call only after conflicts() returned false for the same range; otherwise the order that the
  // binary search relies on is lost.
  void insert(std::size_t start, std::size_t end) {
    ranges_.insert(first_ending_after(start), Range{start, end});
  }

private:
  std::vector<Range>::const_iterator first_ending_after(std::size_t offset) const {
    return std::upper_bound(ranges_.begin(), ranges_.end(), offset,
                            [](std::size_t o, const Range& r) { return o < r.second; });
  }
  std::vector<Range> ranges_;
};

bool eligible(const Fix& fix, bool allow_unsafe) {
  return allow_unsafe || fix.applicability == Applicability::Safe;
}

// The edit is in order, inside the text, on character boundaries, and brings UTF-8.
bool valid_edit(const FixEdit& edit, std::string_view text) {
  // Order and length are tested first, so the boundary tests get only offsets within the text.
  return edit.start <= edit.end && edit.end <= text.size() &&
         unicode::is_char_boundary(text, edit.start) && unicode::is_char_boundary(text, edit.end) &&
         unicode::is_valid_utf8(edit.content);
}

bool edit_before(const FixEdit* a, const FixEdit* b) {
  return std::pair(a->start, a->end) < std::pair(b->start, b->end);
}

// The text with the edits applied; the edits are sorted by (start, end) and do not overlap.
std::string splice(std::string_view text, const std::vector<const FixEdit*>& edits) {
  std::string out;
  std::size_t size = text.size();
  // The unsigned difference wraps when an edit shortens the text, but the sum wraps back: 10 bytes
  // with 4 replaced by 1 give 7.
  for (const FixEdit* edit : edits)
    size += edit->content.size() - (edit->end - edit->start);
  out.reserve(size);
  std::size_t pos = 0;
  for (const FixEdit* edit : edits) {
    // Copies the untouched bytes between two edits. In abcdef, replacing 1..3 by X and inserting Y
    // at 4 gives aXdYef. An overlap would make the length wrap and copy far too much.
    out.append(text.substr(pos, edit->start - pos));
    out.append(edit->content);
    pos = edit->end;
  }
  out.append(text.substr(pos));
  return out;
}

} // namespace

FixResult apply_fixes(std::string_view text, const std::vector<Fix>& fixes, bool allow_unsafe) {
  struct Candidate {
    const Fix* fix;
    Range span;
  };
  std::vector<Candidate> candidates;
  for (const Fix& fix : fixes) {
    // A fix left out for its applicability is not counted as skipped.
    if (!eligible(fix, allow_unsafe)) continue;
    // The span from the lowest start to the highest end serves only for sorting. Conflicts are
    // tested per edit, so another fix may still land in a gap between the edits of this one.
    Range span{0, 0};
    if (!fix.edits.empty()) {
      span = {fix.edits.front().start, fix.edits.front().end};
      for (const FixEdit& edit : fix.edits) {
        span.first = std::min(span.first, edit.start);
        span.second = std::max(span.second, edit.end);
      }
    }
    candidates.push_back({&fix, span});
  }
  // The stable sort keeps fixes with equal spans in the caller's order, which then decides between
  // them.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.span < b.span; });

  FixResult result;
  AcceptedRanges accepted;
  std::vector<const FixEdit*> kept;
  for (const Candidate& candidate : candidates) {
    std::vector<const FixEdit*> edits;
    for (const FixEdit& edit : candidate.fix->edits)
      edits.push_back(&edit);
    std::stable_sort(edits.begin(), edits.end(), edit_before);
    // The tests run in order: the overlap test on neighbours is enough only for sorted edits
    // already known to have start no greater than end. Accepted ranges are consulted before any
    // edit of this fix is added, so a fix cannot conflict with itself.
    const bool acceptable =
        !edits.empty() &&
        std::all_of(edits.begin(), edits.end(),
                    [&](const FixEdit* edit) { return !edit->path && valid_edit(*edit, text); }) &&
        std::adjacent_find(edits.begin(), edits.end(),
                           [](const FixEdit* earlier, const FixEdit* later) {
                             return later->start < earlier->end;
                           }) == edits.end() &&
        std::none_of(edits.begin(), edits.end(), [&](const FixEdit* edit) {
          return accepted.conflicts(edit->start, edit->end);
        });
    if (!acceptable) {
      ++result.skipped;
      continue;
    }
    for (const FixEdit* edit : edits) {
      accepted.insert(edit->start, edit->end);
      kept.push_back(edit);
    }
    ++result.applied;
  }
  // Edits were kept fix by fix, so those of a later fix may lie between two of an earlier one;
  // splice() needs them by position. Insertions at one offset stay in the order of acceptance.
  std::stable_sort(kept.begin(), kept.end(), edit_before);
  result.text = kept.empty() ? std::string(text) : splice(text, kept);
  return result;
}

CrossFileResult apply_cross_file_fixes(const std::unordered_map<std::string, std::string>& files,
                                       const std::vector<CrossFileCandidate>& candidates,
                                       bool allow_unsafe) {
  // One edit with the file it targets.
  struct Target {
    // Both pointers lead into the caller's candidates, which must stay unchanged until the texts
    // are spliced.
    const std::string* path;
    const FixEdit* edit;
  };
  const auto target_before = [](const Target& a, const Target& b) {
    const int order = discovery::compare_paths(*a.path, *b.path);
    if (order != 0) return order < 0;
    return edit_before(a.edit, b.edit);
  };
  struct Planned {
    std::vector<Target> targets; // sorted
  };
  std::vector<Planned> planned;
  for (const CrossFileCandidate& candidate : candidates) {
    if (!eligible(candidate.fix, allow_unsafe)) continue;
    Planned plan;
    for (const FixEdit& edit : candidate.fix.edits) {
      plan.targets.push_back({edit.path ? &*edit.path : &candidate.path, &edit});
    }
    std::stable_sort(plan.targets.begin(), plan.targets.end(), target_before);
    planned.push_back(std::move(plan));
  }
  // Candidates by their smallest (target, start, end); a fix without edits sorts first.
  std::stable_sort(planned.begin(), planned.end(), [&](const Planned& a, const Planned& b) {
    // Handles empty lists before front() is called. Two empty plans compare as equal, which the
    // sort requires of a strict order.
    if (a.targets.empty() || b.targets.empty()) return a.targets.empty() && !b.targets.empty();
    return target_before(a.targets.front(), b.targets.front());
  });

  CrossFileResult result;
  std::map<std::string, AcceptedRanges> accepted;
  std::map<std::string, std::vector<const FixEdit*>> kept;
  for (const Planned& plan : planned) {
    bool acceptable = !plan.targets.empty();
    for (std::size_t i = 0; acceptable && i < plan.targets.size(); ++i) {
      const Target& target = plan.targets[i];
      const auto file = files.find(*target.path);
      // An edit of a file whose text was not supplied rejects the whole fix, even if its other
      // targets are valid.
      if (file == files.end() || !valid_edit(*target.edit, file->second)) {
        acceptable = false;
        break;
      }
      // Equal offsets in different files do not clash, so neighbours are compared only when their
      // paths match.
      if (i > 0 && *plan.targets[i - 1].path == *target.path &&
          target.edit->start < plan.targets[i - 1].edit->end) {
        acceptable = false;
        break;
      }
      const auto ranges = accepted.find(*target.path);
      if (ranges != accepted.end() &&
          ranges->second.conflicts(target.edit->start, target.edit->end)) {
        acceptable = false;
      }
    }
    if (!acceptable) {
      ++result.skipped;
      continue;
    }
    // Nothing is recorded until every target has passed, so a fix over two files cannot end up in
    // just one of them.
    for (const Target& target : plan.targets) {
      accepted[*target.path].insert(target.edit->start, target.edit->end);
      kept[*target.path].push_back(target.edit);
    }
    ++result.applied;
  }
  for (auto& [path, edits] : kept) {
    std::stable_sort(edits.begin(), edits.end(), edit_before);
    // Only files with a kept edit get a new text. The lookup cannot fail, because each of these
    // paths was found in the map before its edit was accepted.
    result.texts.emplace(path, splice(files.at(path), edits));
  }
  return result;
}

} // namespace quorvel::linter::fix
