#pragma once

#include "definition.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Merging the definitions of many sources into one argument shape per command name.
namespace quorvel::tools::gen_data {

// Where a definition comes from, in order of precedence.
enum class Tier : std::uint8_t {
  Format = 0,    // the LaTeX format itself (latex.ltx): its definition is the one documents see
  Primitive = 1, // the TeX primitives
  Kernel = 2,    // the other files of the kernel: standard classes, expl3
  Package = 3,
};

// The definition one source makes of a name; rank orders the sources.
struct Candidate {
  std::size_t rank;
  Tier tier;
  Definition definition;
};

class CommandCatalogue {
public:
  // Adds the definitions of one source. Only the first definition of each name in a source
  // counts (later ones are usually variants for options or fallbacks); resets count for none.
  void add_source(std::size_t rank, Tier tier, const std::vector<Definition>& definitions);

  // The shape of a name, from the definitions of the first tier that defines it: the format's
  // or the primitive's own, else the shape most sources of the tier agree on (a tie going to
  // the earliest source). Hand-overs are followed.
  // Nothing for a name without a definition, on a cycle of hand-overs, or for a command whose
  // arguments a shape cannot say.
  std::optional<Shape> shape_of(const std::string& name);

  // Every name with at least one definition, sorted by byte value.
  std::vector<std::string> names() const;

private:
  std::optional<Shape> resolve(const Definition& d);

  std::map<std::string, std::vector<Candidate>> candidates_;
  std::unordered_map<std::string, std::optional<Shape>> resolved_;
  std::unordered_set<std::string> resolving_;
};

} // namespace quorvel::tools::gen_data
