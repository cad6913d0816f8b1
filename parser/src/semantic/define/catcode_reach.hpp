#pragma once

#include "semantic/define/source_index.hpp"
#include "semantic/signature.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::semantic::define {

// What the scan records about the body of each defined command (or the begin code of each
// defined environment): where it stands and whether it changes category codes itself. A later
// definition of a name replaces the earlier record.
class CatcodeMap {
public:
  struct Record {
    CompactString name;
    std::optional<Span> body;
    bool changes = false;
  };

  void record(const CompactString& name, std::optional<Span> body, bool changes);
  std::optional<std::uint32_t> id(std::string_view name) const;
  const std::vector<Record>& records() const { return records_; }

private:
  // The records by name, open addressing over a power of two of slots at most half full: the
  // reach looks up the name of every reference inside a body, most of a package's backslashes.
  struct Slot {
    std::uint32_t id_plus_one = 0; // 0 for an empty slot
    std::uint32_t hash = 0;        // the low bits of the name's hash
  };
  std::size_t find_slot(std::string_view name, std::uint64_t hash) const;
  void grow();

  std::vector<Slot> slots_;
  std::vector<Record> records_;
};

// Which defined commands change category codes, directly or through the defined commands that
// their bodies reference, however deeply (a command referenced by itself or by a cycle counts
// once). Equivalent to following the references of each body one by one with a visited set,
// but computed once for all names: the bodies form a nesting of text ranges, each reference
// belongs to the innermost body around it, and the answer spreads backwards from the bodies
// that change category codes themselves. Linear in the references and bodies (after sorting).
class CatcodeReach {
public:
  CatcodeReach(const CatcodeMap& commands, const CatcodeMap& environments,
               const SourceIndex* index);

  // The command has a record and changes category codes, itself or through a reference.
  bool command_changes(std::string_view name) const;
  // The recorded body references a command that changes category codes.
  bool body_references_change(Span body) const;

private:
  std::optional<std::uint32_t> range_of(Span body) const;

  const CatcodeMap& commands_;
  std::vector<Span> ranges_; // distinct recorded bodies, by start, longer first
  std::vector<bool> command_reached_;
  std::vector<bool> range_reached_;
};

} // namespace quorvel::semantic::define
