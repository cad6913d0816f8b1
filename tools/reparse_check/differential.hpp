#pragma once

#include "declarations/parse_declarations.hpp"
#include "parser/edit.hpp"
#include "parser/parse.hpp"
#include "parser/reparse/reparse.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Differential check of the incremental reparse: edits applied through `reparse::apply_edits`
// must give the tree (deep green equality) and the errors of a full parse of the edited text.
namespace quorvel::reparse_check {

// An open document as an editor session holds it: its text, parse and lexer modes.
struct DocumentState {
  std::string text;
  parser::ParseOutput parse;
  std::shared_ptr<const parser::reparse::LexerModes> modes;
};

enum class Verdict : std::uint8_t { Declined, Accepted, Mismatch };

struct Step {
  Verdict verdict = Verdict::Declined;
  parser::reparse::ReparseStrategy strategy = parser::reparse::ReparseStrategy::TokenLevel;
  std::string detail; // what differs, for a mismatch
};

class Differential {
public:
  Differential(const declarations::ParseDeclarations& declarations, bool at_letter, bool dtx)
      : declarations_(declarations), at_letter_(at_letter), dtx_(dtx) {}

  // A document parsed in full.
  DocumentState open(std::string text) const;
  // Applies the edits to the document: through the reparse, and (when `verify`) compared with a
  // full parse of the new text. The document becomes the new text's parse either way.
  Step apply(DocumentState& document, std::span<const parser::Edit> edits,
             bool verify = true) const;

private:
  const declarations::ParseDeclarations& declarations_;
  bool at_letter_;
  bool dtx_;
};

// Where two parses differ, in words; nothing when they are equal.
std::optional<std::string> difference(const parser::ParseOutput& expected,
                                      const parser::ParseOutput& actual);

const char* strategy_name(parser::reparse::ReparseStrategy strategy);

} // namespace quorvel::reparse_check
