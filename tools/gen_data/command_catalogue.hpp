#pragma once

#include "definition.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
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

// The definition one source makes of a name; rank orders the sources, and the sources of one
// package (a folder of the installation) share a group.
struct Candidate {
  std::size_t rank;
  Tier tier;
  std::size_t group;
  const Definition* definition;
};

// What the catalogue settles on for a name.
struct Resolved {
  Shape shape;               // with V for a brace group that holds key-value content
  bool omitted = false;      // takes an argument no shape can say (verbatim)
  bool higher_order = false; // runs one of its own arguments as a command (\@firstofone)
  const Definition* definition = nullptr; // where the shape comes from
  bool cyclic = false; // depends on a name that was being resolved when it was asked for
};

class CommandCatalogue {
public:
  // Adds the definitions of one source; resets (\let\a\relax) count for none.
  void add_source(std::size_t rank, Tier tier, std::size_t group,
                  std::vector<Definition> definitions);

  // The shape of a name in the letters of the table (R, K, O), from the definitions of the
  // first tier that defines it: the format's or the primitive's own, else the shape most
  // packages of the tier agree on. Each package counts once, with its longest definition of
  // the name; a shape that another one extends by optional arguments counts for the longer one.
  // Nothing for a name without a definition or for a command whose arguments a shape cannot
  // say.
  std::optional<Shape> shape_of(const std::string& name);

  // The same in the letters that resolving uses; nothing for an unknown name. On a cycle of
  // definitions that use each other, the name answers what the last settle() found for it when
  // that did not depend on a cycle itself (loops would grow with each pass), else nothing.
  const Resolved* resolve(const std::string& name);

  // Resolves every name twice: the second time, a name met again on a cycle answers what the
  // first time found, so that no answer depends on the order in which names are asked for.
  void settle();

  // Whether the name is a TeX conditional: a primitive \if..., one that \newif makes, or one
  // let to either.
  bool is_conditional(const std::string& name);

  // Every name with at least one definition, sorted by byte value.
  std::vector<std::string> names() const;

  // The definitions of a name, in the order they were added.
  const std::vector<Candidate>& candidates(const std::string& name) const;

private:
  std::optional<Resolved> settle_candidates(const std::vector<Candidate>& all);

  std::vector<std::unique_ptr<std::vector<Definition>>> sources_;
  std::map<std::string, std::vector<Candidate>> candidates_;
  std::unordered_map<std::string, std::optional<Resolved>> resolved_;
  std::unordered_map<std::string, std::optional<Resolved>> previous_;
  std::unordered_set<std::string> resolving_;
  std::unordered_map<std::string, bool> conditional_;
  std::size_t depth_ = 0;
  std::size_t cycle_hits_ = 0;
};

} // namespace quorvel::tools::gen_data
