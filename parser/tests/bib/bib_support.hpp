#pragma once

#include "bib/parse.hpp"
#include "syntax/bibtex/kind.hpp"
#include "tree/green.hpp"

#include <string>
#include <vector>

// BibTeX trees written compactly, so that grammar cases read as short snapshot strings: each
// node as KIND(children...), each token as its text (a space shown as `␣`, a line break as `⏎`),
// separated by single spaces.
namespace quorvel::bib::testing {

inline std::string render(const tree::GreenNode& root) {
  std::string out;
  std::vector<std::pair<const tree::GreenNode*, std::uint32_t>> stack{{&root, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next == node->child_count()) {
      if (stack.size() > 1) out += ')';
      stack.pop_back();
      continue;
    }
    if (next > 0) out += ' ';
    const tree::GreenElement* child = node->child(next++);
    if (const tree::GreenToken* token = child->as_token()) {
      for (char c : token->text())
        out += c == ' ' ? std::string("␣") : c == '\n' ? std::string("⏎") : std::string(1, c);
      continue;
    }
    out += kind_name(from_raw(child->kind()));
    out += '(';
    stack.emplace_back(child->as_node(), 0);
  }
  return out;
}

// The errors as `message@start..end`, joined by `; `.
inline std::string render_errors(const Parse& parse) {
  std::string out;
  for (const ParseError& e : parse.errors) {
    if (!out.empty()) out += "; ";
    out += e.message + "@" + std::to_string(e.start) + ".." + std::to_string(e.end);
  }
  return out;
}

} // namespace quorvel::bib::testing
