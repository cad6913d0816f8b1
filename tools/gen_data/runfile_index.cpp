/*
 * Scans the Lua table line by line, without a Lua interpreter, into a sorted map of sets.
 * read_runfile_index loads the file and passes its text to parse_runfile_index, which looks for
 * the table's opening line and then takes one row per line until the closing brace. Within a row,
 * the helpers share one offset that moves forward as pieces match, so they must be called in the
 * order of the row's syntax.
 */
#include "runfile_index.hpp"

#include "source_text.hpp"

namespace quorvel::tools::gen_data {

namespace {

// Reads a Lua string literal in double quotes at `pos` (as Lua's `%q` writes it) and moves
// `pos` past it.
std::optional<std::string> lua_string(std::string_view text, std::size_t& pos) {
  if (pos >= text.size() || text[pos] != '"') return std::nullopt;
  std::string out;
  for (++pos; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '"') {
      ++pos;
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= text.size()) return std::nullopt;
    const char e = text[pos];
    if (e >= '0' && e <= '9') {
      // Up to three digits form one decimal byte value: `\065` runs through 0, 6 and 65 and gives
      // `A`, while `\9x` stops after one digit and gives a tab.
      int value = 0;
      for (int digits = 0; digits < 3 && pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
           ++digits, ++pos)
        value = value * 10 + (text[pos] - '0');
      // The digit loop ends one past the last digit and the outer loop advances once more, so
      // without this step the character after the escape would be lost.
      --pos;
      out += static_cast<char>(value);
    } else if (e == 'n') {
      out += '\n';
    } else {
      out += e; // \" \\ and a quoted line break
    }
  }
  return std::nullopt;
}

void skip_spaces(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
    ++pos;
}

// On a mismatch `pos` has moved past blanks only, so the caller can try another piece at the same
// place. At the end of a row `substr` gives an empty view, which is a mismatch and not an
// exception.
bool take(std::string_view text, std::size_t& pos, std::string_view expected) {
  skip_spaces(text, pos);
  if (text.substr(pos, expected.size()) != expected) return false;
  pos += expected.size();
  return true;
}

} // namespace

tl::expected<RunfileIndex, std::string> parse_runfile_index(std::string_view lua) {
  constexpr std::string_view kTable = "local tlp_from_runfile = {\n";
  const std::size_t start = lua.find(kTable);
  if (start == std::string_view::npos)
    return tl::unexpected(std::string("no tlp_from_runfile table"));
  RunfileIndex index;
  std::size_t pos = start + kTable.size();
  // Counts from the table's opening line, so an error's row 1 is the first line after it and not
  // the first line of the file.
  std::size_t line = 0;
  while (pos < lua.size()) {
    const std::size_t end = lua.find('\n', pos);
    // Without a final line break `end` is npos and the length is huge; `substr` clips it to the
    // rest of the text.
    const std::string_view text = lua.substr(pos, end - pos);
    pos = end == std::string_view::npos ? lua.size() : end + 1;
    ++line;
    if (text == "}") return index;
    // `  ["stem"] = {["package"]=true,["other"]=true,},`
    std::size_t at = 0;
    std::optional<std::string> stem;
    const bool ok = take(text, at, "[") && (stem = lua_string(text, at)) && take(text, at, "]") &&
                    take(text, at, "=") && take(text, at, "{");
    if (!ok)
      return tl::unexpected("malformed row " + std::to_string(line) + " of tlp_from_runfile");
    // The entry is made before any package is read, so a row with `{}` keeps its stem with an
    // empty set, and a repeated stem adds to the same set.
    std::set<std::string>& packages = index[*stem];
    while (take(text, at, "[")) {
      std::optional<std::string> package = lua_string(text, at);
      if (!package || !take(text, at, "]") || !take(text, at, "=true") || !take(text, at, ","))
        return tl::unexpected("malformed row " + std::to_string(line) + " of tlp_from_runfile");
      packages.insert(std::move(*package));
    }
    if (!take(text, at, "}"))
      return tl::unexpected("malformed row " + std::to_string(line) + " of tlp_from_runfile");
  }
  return tl::unexpected(std::string("tlp_from_runfile is not closed"));
}

tl::expected<RunfileIndex, std::string> read_runfile_index(const std::filesystem::path& texmf) {
  const std::filesystem::path path = texmf / kRunfileIndex;
  const std::optional<std::string> text = read_file(path);
  if (!text) return tl::unexpected("cannot read " + path.string());
  auto index = parse_runfile_index(*text);
  if (!index) return tl::unexpected(path.string() + ": " + index.error());
  return index;
}

} // namespace quorvel::tools::gen_data
