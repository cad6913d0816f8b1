#pragma once

#include "model/model.hpp"
#include "project/path_map.hpp"
#include "tree/compact_string.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a package file of the project declares about its options, and the table of all of them
// that the `unknown-option` rule reads.
namespace quorvel::project {

struct PackageOptionFacts {
  std::string path;
  std::vector<tree::CompactString> declared_options; // sorted by bytes, no duplicates
  // The package takes options it does not declare by name (a default handler, a key-value
  // processor, forwarded options or an `\input`): its list cannot be trusted.
  bool open_options = false;

  bool declares(std::string_view name) const;
};

class ResolvedPackageOptions {
public:
  const PackageOptionFacts* find(std::string_view path) const { return facts_.find(path); }
  void insert(PackageOptionFacts facts) {
    const std::string path = facts.path;
    facts_.insert_or_assign(path, std::move(facts));
  }
  std::size_t size() const { return facts_.size(); }

private:
  PathMap<PackageOptionFacts> facts_;
};

namespace options {

// The facts of a `.sty` file (extension compared exactly); none for any other file.
std::optional<PackageOptionFacts> extract_option_facts(std::string_view path,
                                                       const tree::SyntaxNode& root,
                                                       const semantic::SemanticModel& model);

} // namespace options

} // namespace quorvel::project
