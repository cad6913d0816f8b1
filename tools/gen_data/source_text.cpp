#include "source_text.hpp"

#include "declarations/parse_declarations.hpp"
#include "parser/lexer.hpp"
#include "unicode/utf8.hpp"

#include <fstream>
#include <sstream>

namespace quorvel::tools::gen_data {

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

namespace {

// Replaces every byte that does not belong to a well-formed UTF-8 sequence by `?`.
void make_utf8(std::string& text) {
  if (unicode::is_valid_utf8(text)) return;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t len = unicode::sequence_length(lead);
    const bool fits = lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4 && pos + len <= text.size());
    if (fits && unicode::is_valid_utf8(std::string_view(text).substr(pos, len))) {
      pos += len;
    } else {
      text[pos] = '?';
      ++pos;
    }
  }
}

// Renames a command that would switch a syntax off in a source that defines it rather than
// uses it, so that the lexer keeps the syntax on.
void disarm(std::string& text, std::string_view word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) {
    text[at + 1] = '?'; // `\?akeatother`: an inert control symbol and a word
    at += word.size();
  }
}

} // namespace

std::vector<parser::Token> lex_source(std::string& text, SourceMode mode) {
  make_utf8(text);
  if (mode != SourceMode::Package) disarm(text, "\\makeatother");
  if (mode == SourceMode::Expl3Code) disarm(text, "\\ExplSyntaxOff");
  static const declarations::ParseDeclarations kNone;
  parser::lexer::LexerState state =
      parser::lexer::init_state(text, kNone, {.at_letter = true}, parser::ExplProvision::No);
  state.expl3 = mode == SourceMode::Expl3Code;
  return parser::lexer::run(std::move(state));
}

} // namespace quorvel::tools::gen_data
