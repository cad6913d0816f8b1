// Building green trees from token streams, and the memory a tree takes per byte of source.
#include "corpus.hpp"
#include "declarations/parse_declarations.hpp"
#include "parser/lexer.hpp"
#include "syntax/latex/kind.hpp"
#include "tree/green_builder.hpp"

#include <benchmark/benchmark.h>
#include <unordered_set>

namespace {

using quorvel::syntax::SyntaxKind;
using quorvel::syntax::to_raw;
namespace tree = quorvel::tree;

struct Lexed {
  std::size_t bytes;
  std::vector<quorvel::parser::Token> tokens;
};

const std::vector<Lexed>& lexed_sty_files() {
  static const std::vector<Lexed> all = [] {
    std::vector<Lexed> out;
    const quorvel::declarations::ParseDeclarations none;
    for (const std::string& text : quorvel::bench::texlive_files("tex/latex", ".sty")) {
      out.push_back({text.size(), quorvel::parser::lexer::lex(text, none, {.at_letter = true})});
    }
    return out;
  }();
  return all;
}

// A tree shaped like a parse: brace groups become GROUP nodes under one ROOT.
tree::GreenNodeRef build(const std::vector<quorvel::parser::Token>& tokens) {
  tree::GreenBuilder b(tokens.size());
  b.start_node(to_raw(SyntaxKind::ROOT));
  std::size_t depth = 0;
  for (const auto& t : tokens) {
    if (t.kind == SyntaxKind::L_BRACE) {
      // The node opens before its brace is added and closes after the matching one, so both braces
      // are children of the GROUP.
      b.start_node(to_raw(SyntaxKind::GROUP));
      ++depth;
    }
    b.token(to_raw(t.kind), t.text());
    // A closing brace with no open group stays a plain token, because finishing a node for it
    // would close ROOT early.
    if (t.kind == SyntaxKind::R_BRACE && depth > 0) {
      b.finish_node();
      --depth;
    }
  }
  // Closes the groups still open at the end of the file, so that ROOT finishes last: for "{{a}"
  // depth is 1 here.
  while (depth-- > 0)
    b.finish_node();
  b.finish_node();
  return b.finish();
}

// Bytes held by the distinct green elements of a tree (shared tokens counted once).
std::size_t tree_bytes(const tree::GreenNode& root) {
  std::unordered_set<const tree::GreenElement*> seen;
  std::vector<const tree::GreenNode*> stack{&root};
  std::size_t bytes = sizeof(tree::GreenNode) + root.child_count() * 12;
  seen.insert(&root);
  while (!stack.empty()) {
    const tree::GreenNode* n = stack.back();
    stack.pop_back();
    for (const tree::GreenElement* c : n->children()) {
      // A shared node is neither measured nor walked again, but its slot still counts in each
      // distinct parent through that parent's child_count.
      if (!seen.insert(c).second) continue;
      if (const tree::GreenNode* cn = c->as_node()) {
        // A node with 3 children adds 36 bytes to the size of GreenNode itself.
        bytes += sizeof(tree::GreenNode) + cn->child_count() * 12;
        stack.push_back(cn);
      } else {
        bytes += sizeof(tree::GreenToken) + c->text_len();
      }
    }
  }
  return bytes;
}

void BM_BuildGreenTreeFromTokens(benchmark::State& state) {
  const auto& files = lexed_sty_files();
  if (files.empty()) {
    state.SkipWithError("no input files under the TeX installation");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const Lexed& f : files) {
      // The returned reference is a temporary that ends with this statement, so dropping it is
      // timed as well.
      benchmark::DoNotOptimize(build(f.tokens).get());
      bytes += f.bytes;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  // Measured after the loop to stay out of the timing. Each file's tree is counted on its own, so
  // an element shared between two files would count in both.
  std::size_t source = 0, tree_total = 0;
  for (const Lexed& f : files) {
    source += f.bytes;
    tree_total += tree_bytes(*build(f.tokens));
  }
  state.counters["tree_bytes_per_source_byte"] = static_cast<double>(tree_total) / source;
}
BENCHMARK(BM_BuildGreenTreeFromTokens)->Unit(benchmark::kMillisecond);

} // namespace
