// The math symbol list: every symbol of unicode-math's table with its code point, command name
// and class, the classes mapped to the math classes of the formatter and linter.
#include "output.hpp"
#include "source_text.hpp"
#include "token_cursor.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::tools::gen_data {

namespace {

// Reads the symbol table as a token stream, turns each \UnicodeMathSymbol and the four groups
// behind it into a Row, and prints the rows as tab-separated lines in order of code point.
// generate_math_symbols and read_row share one cursor: the loop steps past the command, then
// read_row consumes its arguments. The class names and delimiter roles stay in kClasses, and the
// rows only point at them. The first malformed symbol ends the run with an error, so a partial
// table is never returned.
constexpr std::string_view kTable = "tex/latex/unicode-math/unicode-math-table.tex";

struct ClassMapping {
  std::string_view unicode_math; // the class command of the table, without backslash
  std::string_view math_class;
  std::string_view fence_role; // `-` for a symbol that is not a delimiter
};

// Accents, over- and under-constructions and alphabetic symbols are ordinary atoms; radicals
// open what follows them.
constexpr ClassMapping kClasses[] = {
    {"mathord", "ordinary", "-"},
    {"mathalpha", "ordinary", "-"},
    {"mathaccent", "ordinary", "-"},
    {"mathaccentwide", "ordinary", "-"},
    {"mathaccentoverlay", "ordinary", "-"},
    {"mathbotaccent", "ordinary", "-"},
    {"mathbotaccentwide", "ordinary", "-"},
    {"mathover", "ordinary", "-"},
    {"mathunder", "ordinary", "-"},
    {"mathop", "large-operator", "-"},
    {"mathbin", "binary", "-"},
    {"mathrel", "relation", "-"},
    {"mathopen", "opening", "opening"},
    {"mathradical", "opening", "opening"},
    {"mathclose", "closing", "closing"},
    {"mathpunct", "punctuation", "-"},
    {"mathfence", "fence", "middle"},
};

struct Row {
  std::uint32_t code_point;
  std::string name;
  // Points into kClasses, which has static storage, and is not null in a row from read_row, so the
  // output loop dereferences it unchecked.
  const ClassMapping* mapping;
};

const ClassMapping* find_class(std::string_view command) {
  for (const ClassMapping& c : kClasses) {
    if (c.unicode_math == command) return &c;
  }
  return nullptr;
}

// The name of a lone control word in a group (`{\mathexclam   }`), without its backslash.
std::optional<std::string> lone_command(Tokens group) {
  const Token* t = first_significant(group);
  if (t == nullptr || t->kind != SyntaxKind::CONTROL_WORD) return std::nullopt;
  // Trivia such as the padding in `{\mathexclam   }` does not count, but a second significant
  // token rejects the group instead of being dropped silently.
  std::size_t significant = 0;
  for (const Token& u : group)
    significant += syntax::is_trivia(u.kind) ? 0 : 1;
  if (significant != 1) return std::nullopt;
  return std::string(t->text().substr(1));
}

// Expects the cursor just behind the command. The fourth group is only required to exist; its
// content is not used.
tl::expected<Row, std::string> read_row(TokenCursor& cursor) {
  const auto code = cursor.read_group();
  const auto name = cursor.read_group();
  const auto cls = cursor.read_group();
  if (!code || !name || !cls || !cursor.read_group())
    return tl::make_unexpected("a symbol without its four arguments");
  std::string hex = text_of(*code);
  if (hex.size() < 2 || hex[0] != '"') return tl::make_unexpected("bad code point `" + hex + "`");
  std::uint32_t value = 0;
  // Parsing starts behind the quote: `"1D400` gives 0x1D400. The check on `end` rejects trailing
  // characters that are not hex digits, and `ec` catches a missing number or an overflow.
  const auto [end, ec] = std::from_chars(hex.data() + 1, hex.data() + hex.size(), value, 16);
  if (ec != std::errc() || end != hex.data() + hex.size() || value > 0x10FFFF)
    return tl::make_unexpected("bad code point `" + hex + "`");
  const auto command = lone_command(*name);
  const auto class_command = lone_command(*cls);
  if (!command || !class_command)
    return tl::make_unexpected("bad name or class at code point " + hex);
  const ClassMapping* mapping = find_class(*class_command);
  if (mapping == nullptr)
    return tl::make_unexpected("unknown class \\" + *class_command + " at code point " + hex);
  return Row{value, *command, mapping};
}

std::string hex_of(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Digits come out lowest first, so each goes to the front; the loop runs once even for zero.
  // 0x2B gives `2B`, padded to `002B`, while 0x1D400 keeps its five digits.
  do {
    out.insert(out.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  while (out.size() < 4)
    out.insert(out.begin(), '0');
  return out;
}

} // namespace

tl::expected<std::string, std::string> generate_math_symbols(const Installation& installation) {
  auto text = read_file(installation.texmf / kTable);
  if (!text) return tl::make_unexpected(std::string("cannot read ") + std::string(kTable));
  const std::vector<Token> tokens = lex_source(*text);
  TokenCursor cursor(tokens);
  std::vector<Row> rows;
  while (!cursor.at_end()) {
    const Token* t = cursor.current();
    // Advancing before the test lets skipped tokens make progress and leaves the cursor at the
    // first argument for read_row.
    cursor.advance();
    if (t->kind != SyntaxKind::CONTROL_WORD || t->text() != "\\UnicodeMathSymbol") continue;
    auto row = read_row(cursor);
    if (!row) return tl::make_unexpected(std::string(kTable) + ": " + row.error());
    rows.push_back(std::move(*row));
  }
  // A table that yields no symbol is an error, not a file with only a header.
  if (rows.empty()) return tl::make_unexpected(std::string(kTable) + ": no symbols");
  // By code point; the symbols of one code point keep the table's order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.code_point < b.code_point; });

  // The promise about the last command holds because the sort above is stable.
  std::string out = generated_header(
      "Math symbols: code point (hexadecimal)<TAB>command name<TAB>class<TAB>delimiter role.\n"
      "Sorted by code point; where several commands share a code point, the character itself\n"
      "takes the class of the last of them.",
      std::string("From ") + std::string(kTable) + " (unicode-math).");
  for (const Row& row : rows) {
    // The order is numeric, not textual: `2200` comes before `1D400`.
    out += hex_of(row.code_point);
    out += '\t';
    out += row.name;
    out += '\t';
    out += row.mapping->math_class;
    out += '\t';
    out += row.mapping->fence_role;
    out += '\n';
  }
  return out;
}

} // namespace quorvel::tools::gen_data
