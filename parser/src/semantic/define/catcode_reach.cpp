#include "semantic/define/catcode_reach.hpp"

#include "semantic/perfect_hash.hpp"

#include <algorithm>
#include <deque>

namespace quorvel::semantic::define {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

bool body_order(const Span& a, const Span& b) {
  return a.start != b.start ? a.start < b.start : a.end > b.end;
}

} // namespace

void CatcodeMap::record(const CompactString& name, std::optional<Span> body, bool changes) {
  if ((records_.size() + 1) * 2 > slots_.size()) grow();
  const std::uint64_t hash = perfect_hash::name_hash(name.view());
  Slot& slot = slots_[find_slot(name.view(), hash)];
  if (slot.id_plus_one != 0) {
    records_[slot.id_plus_one - 1] = Record{name, body, changes};
    return;
  }
  records_.push_back(Record{name, body, changes});
  slot = Slot{static_cast<std::uint32_t>(records_.size()), static_cast<std::uint32_t>(hash)};
}

std::optional<std::uint32_t> CatcodeMap::id(std::string_view name) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[find_slot(name, perfect_hash::name_hash(name))];
  if (slot.id_plus_one == 0) return std::nullopt;
  return slot.id_plus_one - 1;
}

// The slot that holds the name, or the empty slot where it would go.
std::size_t CatcodeMap::find_slot(std::string_view name, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const auto low = static_cast<std::uint32_t>(hash);
  for (std::size_t i = (hash >> 32) & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.id_plus_one == 0) return i;
    if (slot.hash == low && records_[slot.id_plus_one - 1].name.view() == name) return i;
  }
}

void CatcodeMap::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.id_plus_one == 0) continue;
    const std::uint64_t hash = perfect_hash::name_hash(records_[slot.id_plus_one - 1].name.view());
    std::size_t i = (hash >> 32) & mask;
    while (slots_[i].id_plus_one != 0)
      i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

CatcodeReach::CatcodeReach(const CatcodeMap& commands, const CatcodeMap& environments,
                           const SourceIndex* index)
    : commands_(commands), command_reached_(commands.records().size(), false) {
  // Without a command that changes category codes itself nothing can be reached (the usual
  // case), and the references need not be looked at.
  const auto& records = commands.records();
  if (std::none_of(records.begin(), records.end(), [](const auto& r) { return r.changes; })) {
    return;
  }
  for (const CatcodeMap* map : {&commands, &environments}) {
    for (const auto& record : map->records()) {
      if (record.body) ranges_.push_back(*record.body);
    }
  }
  // Bodies are recorded in document order, so the sort is mostly a check.
  if (!std::is_sorted(ranges_.begin(), ranges_.end(), body_order)) {
    std::sort(ranges_.begin(), ranges_.end(), body_order);
  }
  ranges_.erase(std::unique(ranges_.begin(), ranges_.end()), ranges_.end());
  range_reached_.assign(ranges_.size(), false);

  // One sweep over the bodies and the references in text order: the enclosing body of each
  // body, and which bodies reference which defined commands directly.
  std::vector<std::uint32_t> parent(ranges_.size(), kNone);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> references; // command id, range
  std::vector<std::uint32_t> open;
  std::size_t next_range = 0;
  auto open_ranges_up_to = [&](std::uint32_t offset) {
    for (; next_range < ranges_.size() && ranges_[next_range].start <= offset; ++next_range) {
      const Span r = ranges_[next_range];
      while (!open.empty() && ranges_[open.back()].end <= r.start)
        open.pop_back();
      if (!open.empty() && ranges_[open.back()].end >= r.end) {
        parent[next_range] = open.back();
      }
      open.push_back(static_cast<std::uint32_t>(next_range));
    }
  };
  if (index != nullptr && !ranges_.empty()) {
    const std::vector<SourceIndex::Reference>& refs = index->references();
    std::size_t r = 0;
    while (r < refs.size()) {
      const SourceIndex::Reference& ref = refs[r];
      if (next_range < ranges_.size() && ranges_[next_range].start <= ref.at) {
        open_ranges_up_to(ref.at);
      }
      while (!open.empty() && ranges_[open.back()].end <= ref.at)
        open.pop_back();
      if (open.empty()) {
        // No body holds the reference, nor any before the next body's start: go on from there.
        if (next_range == ranges_.size()) break;
        const std::uint32_t next_start = ranges_[next_range].start;
        r = static_cast<std::size_t>(
            std::lower_bound(
                refs.begin() + static_cast<std::ptrdiff_t>(r) + 1, refs.end(), next_start,
                [](const SourceIndex::Reference& a, std::uint32_t at) { return a.at < at; }) -
            refs.begin());
        continue;
      }
      ++r;
      const std::uint32_t innermost = open.back();
      const std::uint32_t room = ranges_[innermost].end - ref.at - 1;
      const std::string_view name = index->reference_name(ref).substr(0, room);
      if (name.empty()) continue;
      if (auto id = commands.id(name)) references.emplace_back(*id, innermost);
    }
  }
  open_ranges_up_to(UINT32_MAX);

  // Bodies that reference each command, grouped by command.
  const std::size_t command_count = commands.records().size();
  std::vector<std::uint32_t> first_reference(command_count + 1, 0);
  for (const auto& [id, range] : references)
    ++first_reference[id + 1];
  for (std::size_t i = 1; i <= command_count; ++i)
    first_reference[i] += first_reference[i - 1];
  std::vector<std::uint32_t> referencing(references.size());
  {
    std::vector<std::uint32_t> fill(first_reference.begin(), first_reference.end() - 1);
    for (const auto& [id, range] : references)
      referencing[fill[id]++] = range;
  }
  // The commands whose current body is each range, as linked lists.
  std::vector<std::uint32_t> first_owner(ranges_.size(), kNone);
  std::vector<std::uint32_t> next_owner(command_count, kNone);
  for (std::uint32_t id = 0; id < command_count; ++id) {
    const auto& body = commands.records()[id].body;
    if (!body) continue;
    if (auto range = range_of(*body)) {
      next_owner[id] = first_owner[*range];
      first_owner[*range] = id;
    }
  }

  // Spread backwards from the commands that change category codes themselves: a body that
  // references a reached command is reached, so is every body around it, and so is each
  // command whose body it is.
  std::deque<std::pair<bool, std::uint32_t>> queue; // (is a range, index)
  auto reach_command = [&](std::uint32_t id) {
    if (command_reached_[id]) return;
    command_reached_[id] = true;
    queue.emplace_back(false, id);
  };
  auto reach_range = [&](std::uint32_t range) {
    if (range == kNone || range_reached_[range]) return;
    range_reached_[range] = true;
    queue.emplace_back(true, range);
  };
  for (std::uint32_t id = 0; id < command_count; ++id) {
    if (commands.records()[id].changes) reach_command(id);
  }
  while (!queue.empty()) {
    const auto [is_range, at] = queue.front();
    queue.pop_front();
    if (is_range) {
      reach_range(parent[at]);
      for (std::uint32_t id = first_owner[at]; id != kNone; id = next_owner[id])
        reach_command(id);
    } else {
      for (std::uint32_t i = first_reference[at]; i < first_reference[at + 1]; ++i) {
        reach_range(referencing[i]);
      }
    }
  }
}

std::optional<std::uint32_t> CatcodeReach::range_of(Span body) const {
  auto it = std::lower_bound(ranges_.begin(), ranges_.end(), body, body_order);
  if (it == ranges_.end() || !(*it == body)) return std::nullopt;
  return static_cast<std::uint32_t>(it - ranges_.begin());
}

bool CatcodeReach::command_changes(std::string_view name) const {
  auto id = commands_.id(name);
  return id && command_reached_[*id];
}

bool CatcodeReach::body_references_change(Span body) const {
  auto range = range_of(body);
  return range && range_reached_[*range];
}

} // namespace quorvel::semantic::define
