// Build step: turns a list of names into a perfect-hash table, written as C++ for one source
// file of the parser to include (see cmake/known_names.cmake).
//
//   name_table known-names INPUT OUTPUT TABLE
//       INPUT: `name<TAB>arguments` lines (R {req}, K [opt keyval], O [opt], - none). Writes
//       the distinct argument shapes (kShapes, spelt with kReq, kOptKeyval and kOptOpaque),
//       kNameCount, and the table TABLE of `KnownName { name, shape }`.
//   name_table math-symbols INPUT OUTPUT TABLE
//       INPUT: `code point<TAB>command<TAB>class<TAB>delimiter role` lines, sorted by code
//       point. Writes kCodePoints, one `CodePointRow` per code point (the last line of a code
//       point wins), and the table TABLE of `SymbolCommand { name, fence, math_class }`.
//   name_table package-catalogue INPUT OUTPUT TABLE
//       INPUT: `stem<TAB>description<TAB>distribution package` lines (the package may be
//       empty). Writes the struct CatalogueEntry and the table TABLE of
//       `CatalogueEntry { name, description, package }`.
//   name_table package-verbatim INPUT OUTPUT TABLE
//       INPUT: `package<TAB>environment<TAB>arguments` lines, grouped by package. Writes the
//       distinct argument shapes (kShapes, as known-names does), kRows of
//       `PackageVerbatimRow { environment, shape }` grouped by package, kRowCount, and the table
//       TABLE of `PackageRows { name, first, count }` (the package's rows in kRows).
//
// Lines starting with `#` and empty lines are skipped. Any other malformed line fails the build.
#include "table_code.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::table_gen {

// A malformed list fails the build with a message, as a compiler would.
void fail(const std::string& message) {
  std::fprintf(stderr, "name_table: %s\n", message.c_str());
  std::exit(1);
}

} // namespace quorvel::table_gen

namespace {

using quorvel::table_gen::fail;
using quorvel::table_gen::literal;
using quorvel::table_gen::table_code;

std::vector<std::string> split(const std::string& line, char by) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(by, start);
    out.push_back(line.substr(start, end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// The data lines of a list, with their line numbers.
std::vector<std::pair<std::size_t, std::string>> read_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path);
  std::vector<std::pair<std::size_t, std::string>> out;
  std::string line;
  std::size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    out.emplace_back(number, line);
  }
  return out;
}

void check_unique(std::vector<std::string> names, const std::string& input) {
  std::sort(names.begin(), names.end());
  const auto dup = std::adjacent_find(names.begin(), names.end());
  if (dup != names.end()) fail(input + ": `" + *dup + "` is listed twice");
  if (names.empty()) fail(input + ": no names");
}

// The distinct argument shapes of a table: `-` first, then each new shape as it appears.
int shape_index(std::vector<std::string>& shapes, const std::string& shape) {
  auto it = std::find(shapes.begin(), shapes.end(), shape);
  if (it == shapes.end()) it = shapes.insert(shapes.end(), shape);
  return static_cast<int>(it - shapes.begin());
}

std::string shape_code(const std::vector<std::string>& shapes) {
  std::ostringstream out;
  for (std::size_t i = 1; i < shapes.size(); ++i) {
    out << "constexpr ArgSpec kShape" << i << "[] = {";
    for (std::size_t k = 0; k < shapes[i].size(); ++k) {
      const char c = shapes[i][k];
      out << (k ? ", " : "") << (c == 'R' ? "kReq" : c == 'K' ? "kOptKeyval" : "kOptOpaque");
    }
    out << "};\n";
  }
  out << "constexpr std::span<const ArgSpec> kShapes[] = {\n    std::span<const ArgSpec>{},\n";
  for (std::size_t i = 1; i < shapes.size(); ++i)
    out << "    kShape" << i << ",\n";
  out << "};\n";
  return out.str();
}

bool is_plain_field(const std::string& field) {
  return !field.empty() && field.find_first_of("\"\\ ") == std::string::npos;
}

bool is_shape_field(const std::string& field) {
  return field == "-" || (!field.empty() && field.find_first_not_of("RKO") == std::string::npos);
}

std::string known_names(const std::string& input, const std::string& table) {
  std::vector<std::string> shapes{"-"};
  std::vector<std::string> names;
  std::vector<std::string> initializers;
  for (const auto& [number, line] : read_lines(input)) {
    const std::vector<std::string> fields = split(line, '\t');
    const bool ok = fields.size() == 2 && is_plain_field(fields[0]) && is_shape_field(fields[1]);
    if (!ok) fail(input + ":" + std::to_string(number) + ": malformed line");
    names.push_back(fields[0]);
    initializers.push_back("{" + literal(fields[0]) + ", " +
                           std::to_string(shape_index(shapes, fields[1])) + "}");
  }
  check_unique(names, input);
  std::ostringstream out;
  out << "// Generated from " << input << "; do not edit.\n"
      << "struct KnownName {\n  perfect_hash::PooledName name;\n  int shape;\n};\n"
      << "// The distinct argument shapes of the table, each stored once and shared by its "
         "names.\n";
  out << shape_code(shapes);
  out << "constexpr std::size_t kNameCount = " << names.size() << ";\n"
      << table_code(table, "KnownName", names, initializers);
  return out.str();
}

std::string package_verbatim(const std::string& input, const std::string& table) {
  std::vector<std::string> shapes{"-"};
  std::vector<std::string> packages;
  std::vector<std::string> initializers;
  std::ostringstream rows;
  std::size_t row_count = 0;
  std::vector<std::string> environments; // of the current package, to find repeats
  for (const auto& [number, line] : read_lines(input)) {
    const std::vector<std::string> f = split(line, '\t');
    if (f.size() != 3 || !is_plain_field(f[0]) || !is_plain_field(f[1]) || !is_shape_field(f[2]))
      fail(input + ":" + std::to_string(number) + ": malformed line");
    if (packages.empty() || packages.back() != f[0]) {
      if (std::find(packages.begin(), packages.end(), f[0]) != packages.end())
        fail(input + ":" + std::to_string(number) + ": rows of `" + f[0] + "` not together");
      packages.push_back(f[0]);
      initializers.push_back("{" + literal(f[0]) + ", " + std::to_string(row_count) + ", 0}");
      environments.clear();
    }
    if (std::find(environments.begin(), environments.end(), f[1]) != environments.end())
      fail(input + ":" + std::to_string(number) + ": `" + f[1] + "` is listed twice");
    environments.push_back(f[1]);
    // The count is the last number of the package's initializer.
    std::string& init = initializers.back();
    const std::size_t comma = init.rfind(", ");
    init = init.substr(0, comma + 2) + std::to_string(environments.size()) + "}";
    rows << "    {" << literal(f[1]) << ", " << shape_index(shapes, f[2]) << "},\n";
    ++row_count;
  }
  check_unique(packages, input);
  std::ostringstream out;
  out << "// Generated from " << input << "; do not edit.\n"
      << "struct PackageVerbatimRow {\n  std::string_view environment;\n  int shape;\n};\n"
      << "struct PackageRows {\n  perfect_hash::PooledName name;\n  std::uint32_t first;\n"
      << "  std::uint32_t count;\n};\n"
      << shape_code(shapes) << "constexpr std::size_t kRowCount = " << row_count << ";\n"
      << "constexpr PackageVerbatimRow kRows[] = {\n"
      << rows.str() << "};\n"
      << table_code(table, "PackageRows", packages, initializers);
  return out.str();
}

std::string enumerator(const std::string& word, int number) {
  static const std::map<std::string, std::string> kNames = {
      {"ordinary", "MathClass::Ordinary"},
      {"large-operator", "MathClass::LargeOperator"},
      {"binary", "MathClass::Binary"},
      {"relation", "MathClass::Relation"},
      {"opening", "MathClass::Opening"},
      {"closing", "MathClass::Closing"},
      {"punctuation", "MathClass::Punctuation"},
      {"fence", "MathClass::Fence"},
      {"inner", "MathClass::Inner"},
  };
  const auto it = kNames.find(word);
  if (it == kNames.end()) fail("line " + std::to_string(number) + ": unknown class `" + word + "`");
  return it->second;
}

std::string fence_role(const std::string& word, int number) {
  if (word == "-") return "FenceRole::None";
  if (word == "opening") return "FenceRole::Opening";
  if (word == "closing") return "FenceRole::Closing";
  if (word == "middle") return "FenceRole::Middle";
  fail("line " + std::to_string(number) + ": unknown delimiter role `" + word + "`");
}

std::string math_symbols(const std::string& input, const std::string& table) {
  std::vector<std::pair<std::uint32_t, std::string>> code_points; // code point, row text
  std::vector<std::string> names;
  std::vector<std::string> initializers;
  for (const auto& [number, line] : read_lines(input)) {
    const std::vector<std::string> f = split(line, '\t');
    const int n = static_cast<int>(number);
    if (f.size() != 4 || f[0].empty() || f[0].size() > 6 ||
        f[0].find_first_not_of("0123456789ABCDEF") != std::string::npos || f[1].empty() ||
        f[1].find_first_of("\"\\ ") != std::string::npos)
      fail(input + ":" + std::to_string(number) + ": malformed line");
    const auto cp = static_cast<std::uint32_t>(std::stoul(f[0], nullptr, 16));
    const std::string pair = fence_role(f[3], n) + ", " + enumerator(f[2], n);
    if (!code_points.empty() && cp < code_points.back().first)
      fail(input + ":" + std::to_string(number) + ": not sorted by code point");
    if (!code_points.empty() && code_points.back().first == cp) {
      code_points.back().second = pair;
    } else {
      code_points.emplace_back(cp, pair);
    }
    names.push_back(f[1]);
    initializers.push_back("{" + literal(f[1]) + ", " + pair + "}");
  }
  check_unique(names, input);
  std::ostringstream out;
  out << "// Generated from " << input << "; do not edit.\n"
      << "constexpr CodePointRow kCodePoints[] = {\n";
  for (const auto& [cp, pair] : code_points) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", cp);
    out << "    {" << hex << ", " << pair << "},\n";
  }
  out << "};\n" << table_code(table, "SymbolCommand", names, initializers);
  return out.str();
}

std::string package_catalogue(const std::string& input, const std::string& table) {
  std::vector<std::string> names;
  std::vector<std::string> initializers;
  // Descriptions and package names lie in a pool of their own, as offsets: string views would
  // make every entry two load-time relocations, written into the program's data at each start.
  std::string text;
  std::ostringstream text_pool;
  const auto pooled = [&](const std::string& field) {
    const std::string entry =
        "{" + std::to_string(text.size()) + "u, " + std::to_string(field.size()) + "u}";
    if (!field.empty()) text_pool << "\n    " << literal(field);
    text += field;
    return entry;
  };
  for (const auto& [number, line] : read_lines(input)) {
    const std::vector<std::string> f = split(line, '\t');
    const bool ok = f.size() == 3 && !f[0].empty() && !f[1].empty() &&
                    f[0].find_first_of("\"\\ ") == std::string::npos;
    if (!ok) fail(input + ":" + std::to_string(number) + ": malformed line");
    for (const std::string& field : f) {
      for (const char c : field) {
        if (static_cast<unsigned char>(c) < 0x20)
          fail(input + ":" + std::to_string(number) + ": control character");
      }
    }
    names.push_back(f[0]);
    const std::string description = pooled(f[1]);
    initializers.push_back("{" + literal(f[0]) + ", " + description + ", " + pooled(f[2]) + "}");
  }
  check_unique(names, input);
  std::ostringstream out;
  out << "// Generated from " << input << "; do not edit.\n"
      << "struct CatalogueEntry {\n  perfect_hash::PooledName name;\n"
      << "  perfect_hash::PooledName description; // in " << table << "Text\n"
      << "  perfect_hash::PooledName package; // in " << table << "Text, empty when unknown\n"
      << "};\n"
      << "constexpr char " << table << "Text[] =" << text_pool.str() << ";\n"
      << "static_assert(sizeof " << table << "Text == " << text.size() + 1 << ");\n"
      << table_code(table, "CatalogueEntry", names, initializers);
  return out.str();
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(
        stderr,
        "usage: name_table known-names|math-symbols|package-catalogue|package-verbatim INPUT "
        "OUTPUT TABLE\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::string input = argv[2];
  const std::string output = argv[3];
  std::string text;
  if (mode == "known-names") {
    text = known_names(input, argv[4]);
  } else if (mode == "math-symbols") {
    text = math_symbols(input, argv[4]);
  } else if (mode == "package-catalogue") {
    text = package_catalogue(input, argv[4]);
  } else if (mode == "package-verbatim") {
    text = package_verbatim(input, argv[4]);
  } else {
    fail("unknown mode " + mode);
  }
  quorvel::table_gen::write_output(output, text);
  return 0;
}
