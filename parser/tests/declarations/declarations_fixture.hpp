/*
 * Turns short literal rows into the command and environment tables that from_config takes. Tests
 * fill Cmd and Env by position and pass vectors of them to the two make functions, which copy the
 * strings into declarations.
 */
#pragma once

#include "declarations/config_tables.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorvel::declarations::testing {

// Entries of the configuration tables as the configuration reader hands them over (a leading
// backslash of each delimiter already removed).
struct Cmd {
  std::string name;
  std::optional<std::string> like;
};

struct Env {
  std::string name;
  std::optional<std::string> like;
  std::vector<std::string> begin;
  std::vector<std::string> end;
};

inline CommandTable make_commands(const std::vector<Cmd>& entries) {
  CommandTable table;
  for (const Cmd& c : entries) {
    CommandDecl decl;
    // Without like the optional stays unset, which is how a missing key reaches the code under
    // test.
    if (c.like) decl.like.emplace(*c.like);
    // If a name occurs twice in the rows, the later one replaces the earlier.
    table.insert_or_assign(tree::CompactString(c.name), std::move(decl));
  }
  return table;
}

inline EnvironmentTable make_environments(const std::vector<Env>& entries) {
  EnvironmentTable table;
  for (const Env& e : entries) {
    EnvironmentDecl decl;
    if (e.like) decl.like.emplace(*e.like);
    for (const std::string& d : e.begin)
      decl.begin.emplace_back(d);
    for (const std::string& d : e.end)
      decl.end.emplace_back(d);
    table.insert_or_assign(tree::CompactString(e.name), std::move(decl));
  }
  return table;
}

} // namespace quorvel::declarations::testing
