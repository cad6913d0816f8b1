#include "document/two_pass.hpp"

#include "declarations/loaded_packages.hpp"
#include "declarations/scan.hpp"
#include "document/token_shapes.hpp"
#include "parser/grammar/grammar.hpp"
#include "parser/grammar/prescan.hpp"
#include "parser/huge_pages.hpp"
#include "parser/lexer.hpp"
#include "semantic/define/text_facts.hpp"

#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::document {

using declarations::NameSet;
using declarations::ParseDeclarations;

namespace {

// The first parse: its tokens are freed while its tree is built; only their shapes are kept,
// for a second lexing to be compared with and for the tokens to be rebuilt when they are needed
// again.
parser::ParseOutput parse_first(std::vector<parser::Token>&& tokens,
                                const ParseDeclarations& declarations, TokenShapes& shapes) {
  parser::grammar::GrammarOutput grammar = parser::grammar::parse(tokens, declarations);
  shapes = TokenShapes(tokens);
  tree::GreenNodeRef root = parser::tree_builder::build_consuming(
      std::move(tokens), std::move(grammar.events), grammar.slices);
  return parser::ParseOutput{std::move(grammar.errors), std::move(root)};
}

// A parse of tokens that are needed no more: they are freed while the tree is built.
parser::ParseOutput parse_last(std::vector<parser::Token>&& tokens,
                               const ParseDeclarations& declarations) {
  parser::grammar::GrammarOutput grammar = parser::grammar::parse(tokens, declarations);
  tree::GreenNodeRef root = parser::tree_builder::build_consuming(
      std::move(tokens), std::move(grammar.events), grammar.slices);
  return parser::ParseOutput{std::move(grammar.errors), std::move(root)};
}

// The environments whose verbatim entries differ between two declaration sets.
NameSet changed_verbatim_environments(const ParseDeclarations& a, const ParseDeclarations& b) {
  NameSet out;
  for (const auto& [name, args] : a.verbatim_environments) {
    auto it = b.verbatim_environments.find(name);
    if (it == b.verbatim_environments.end() || it->second != args) out.insert(name);
  }
  for (const auto& [name, args] : b.verbatim_environments) {
    if (a.verbatim_environments.find(name) == a.verbatim_environments.end()) out.insert(name);
  }
  return out;
}

bool contains(const NameSet& names, std::string_view name) {
  return names.find(name) != names.end();
}

// Whether the lexer, over these tokens of the text, asks about one of the environments. It asks
// at a token that starts with "\begin{", about the text up to the next "}"; every other answer
// it looks up depends on sets that `lexer_sets_differ` compares.
bool lexer_asks_about(std::string_view text, const TokenShapes& tokens,
                      const NameSet& environments) {
  if (environments.empty()) return false;
  constexpr std::string_view kBegin = "\\begin{";
  bool asks = false;
  tokens.for_each([&](syntax::SyntaxKind, std::size_t start, std::size_t) {
    if (asks || start >= text.size()) return;
    if (text[start] != '\\' || text.compare(start, kBegin.size(), kBegin) != 0) return;
    const std::size_t name = start + kBegin.size();
    const std::size_t close = text.find('}', name);
    asks =
        close != std::string_view::npos && contains(environments, text.substr(name, close - name));
  });
  return asks;
}

// Whether the sets that only the lexer reads differ: the verbatim commands, and the built-in
// ones that the document redefines.
bool lexer_sets_differ(const ParseDeclarations& a, const ParseDeclarations& b) {
  return a.verbatim_commands != b.verbatim_commands ||
         a.delimited_verbatim_commands != b.delimited_verbatim_commands ||
         a.redefined_verbatim_commands != b.redefined_verbatim_commands ||
         a.environments != b.environments;
}

// Whether the grammar, over these tokens, asks whether one of the environments has a verbatim
// body. It asks about the name of every `\begin` (the text of its name group) and about the
// environments that delimiter commands open or close.
bool grammar_asks_about(const std::vector<parser::Token>& tokens,
                        const ParseDeclarations& declarations, const NameSet& environments) {
  if (environments.empty()) return false;
  for (const auto* delimiters : {&declarations.begin_delimiters, &declarations.end_delimiters}) {
    for (const auto& [command, environment] : *delimiters) {
      if (environments.count(environment) != 0) return true;
    }
  }
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].text() != "\\begin") continue;
    const auto name =
        parser::grammar::braced_name(tokens, static_cast<parser::grammar::TokenIndex>(i));
    if (name && contains(environments, *name)) return true;
  }
  return false;
}

// Whether the grammar gives the same result over the same tokens with either set: it reads the
// delimiter commands, the environment signatures and, for the names it asks about, the verbatim
// environments.
bool grammar_sets_same(const ParseDeclarations& a, const ParseDeclarations& b) {
  return a.begin_delimiters == b.begin_delimiters && a.end_delimiters == b.end_delimiters &&
         a.environments == b.environments;
}

bool grammar_answers_same(const ParseDeclarations& a, const ParseDeclarations& b,
                          const std::vector<parser::Token>& tokens, const NameSet& environments) {
  return grammar_sets_same(a, b) && !grammar_asks_about(tokens, b, environments);
}

// How much of the text a second lexing takes at a time.
constexpr std::size_t kRelexPiece = std::size_t{1} << 20;

// From this size on, memory that the first parse leaves behind is given back before the second
// parse rather than kept for reuse.
constexpr std::size_t kLargeText = std::size_t{4} << 20;

// After the first tree of a large text is freed, the heap keeps its memory for reuse; the second
// parse's token and event lists do not come from the heap, so that memory would be held beside
// them at the second parse's peak. For small texts it is kept: it is little, and reused soon.
void return_first_tree_memory(std::string_view text) {
  if (text.size() >= kLargeText) parser::return_free_memory();
}

// The text index of a large text is not kept while its tokens are built or lexed again: the
// formatter's scan of the final tree builds it again. A smaller text's index is little beside a
// parse, and building it again would cost a pass over the text.
void release_large_index(std::string_view text, semantic::define::TextFacts* facts) {
  if (facts != nullptr && text.size() >= kLargeText) facts->release_index();
}

} // namespace

TwoPassParse two_pass_parse(std::string_view text, const ResolvedDeclarations& resolved,
                            parser::ParseFlags flags, semantic::define::TextFacts* facts) {
  ParseDeclarations first;
  first.extend_from(resolved);
  TokenShapes shapes;
  parser::ParseOutput output = parse_first(parser::lexer::lex(text, first, flags), first, shapes);

  ParseDeclarations local = facts != nullptr
                                ? declarations::scan_parse_declarations(output.syntax(), *facts)
                                : declarations::scan_parse_declarations(output.syntax(), text);
  // The installed packages that the document loads add their verbatim environments as if the
  // document had defined them; its own definitions keep theirs.
  declarations::add_loaded_package_environments(output.syntax(), text, local, facts);
  local.extend_from(resolved);
  // The sets decide, not the text: a document that only repeats what the configuration
  // declares is parsed once.
  if (local == first) return TwoPassParse{std::move(output), std::move(local), false, false};

  // The second parse repeats the first wherever the answers to the first's questions stay the
  // same. The lexer gives the same tokens when the sets that only it reads are unchanged and it
  // never asked about an environment that became verbatim (or stopped being so); they are
  // rebuilt from their shapes rather than lexed again.
  const NameSet environments = changed_verbatim_environments(first, local);
  if (!lexer_sets_differ(first, local) && !lexer_asks_about(text, shapes, environments)) {
    // With no environment to ask about the sets alone decide, and the tokens are not rebuilt.
    if (environments.empty() && grammar_sets_same(first, local)) {
      return TwoPassParse{std::move(output), std::move(local), true, true};
    }
    release_large_index(text, facts);
    std::vector<parser::Token> tokens = shapes.tokens(text);
    shapes = {};
    if (grammar_answers_same(first, local, tokens, environments)) {
      return TwoPassParse{std::move(output), std::move(local), true, true};
    }
    if (facts != nullptr) facts->drop_signatures(); // they hold the first tree
    output = {}; // the first tree is not needed while the second is built
    return_first_tree_memory(text);
    return TwoPassParse{parse_last(std::move(tokens), local), std::move(local), true, false};
  }
  // Many packages define commands that read verbatim text without ever using them on text
  // that the lexer would read differently: when the new tokens are the old ones and the
  // grammar's answers are unchanged, the second parse's tree is the first one, and the grammar
  // need not run again. The first tree is alive while the text is lexed again, so the new
  // tokens are kept as shapes too (a quarter of their size), taken a piece at a time and
  // compared with the first as they come. From the first piece that differs (or at once, when
  // the grammar's sets differ) the first tree cannot be the result: it is freed there, and the
  // rest of the text is lexed straight into the tokens of the second parse.
  release_large_index(text, facts);
  bool reusable = grammar_sets_same(first, local);
  TokenShapes relexed;
  std::vector<parser::Token> tokens;
  // Neither the first shapes nor the first tree are needed once they cannot be the result: a
  // large file's peak memory is that of one parse, not two.
  const auto give_up_first = [&] {
    const std::size_t expected = shapes.size() + shapes.size() / 8 + 64;
    shapes = {};
    if (facts != nullptr) facts->drop_signatures();
    output = {};
    return_first_tree_memory(text);
    tokens.reserve(expected);
    parser::advise_huge_pages(tokens.data(), tokens.capacity() * sizeof(parser::Token));
    relexed.append_tokens(text, tokens);
    relexed = {};
  };
  if (reusable) {
    relexed.reserve_like(shapes);
  } else {
    give_up_first();
  }
  std::size_t compared = 0;
  parser::lexer::lex_in_pieces(text, local, flags, kRelexPiece,
                               [&](const std::vector<parser::Token>& piece) {
                                 if (!reusable) {
                                   tokens.insert(tokens.end(), piece.begin(), piece.end());
                                   return;
                                 }
                                 relexed.append(piece);
                                 if (relexed.prefix_of(shapes, compared)) return;
                                 reusable = false;
                                 give_up_first();
                               });
  if (reusable && relexed == shapes) {
    if (environments.empty()) return TwoPassParse{std::move(output), std::move(local), true, true};
    if (!grammar_asks_about(shapes.tokens(text), local, environments)) {
      return TwoPassParse{std::move(output), std::move(local), true, true};
    }
  }
  if (reusable) give_up_first();
  return TwoPassParse{parse_last(std::move(tokens), local), std::move(local), true, false};
}

} // namespace quorvel::document
