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
//
// Lines starting with `#` and empty lines are skipped. Any other malformed line fails the build.
#include "semantic/perfect_hash.hpp"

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

namespace {

namespace ph = quorvel::semantic::perfect_hash;

// A malformed list fails the build with a message, as a compiler would.
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "name_table: %s\n", message.c_str());
  std::exit(1);
}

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

std::string literal(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

struct Layout {
  std::uint64_t seed = 0;
  std::vector<std::uint32_t> displacements;
  std::vector<std::uint32_t> slots; // entry index plus one, 0 for empty
};

// Hash and displace: names are spread over buckets by one part of their hash; each bucket,
// largest first, gets the smallest displacement that puts all its names into free slots.
bool try_layout(const std::vector<std::string>& names, std::uint64_t seed, Layout& out) {
  const auto n = static_cast<std::uint32_t>(names.size());
  const std::uint32_t bucket_count = std::max<std::uint32_t>(1, n / 4);
  const std::uint32_t slot_count = n + n / 4 + 1;
  std::vector<std::uint64_t> hashes(n);
  std::vector<std::vector<std::uint32_t>> buckets(bucket_count);
  for (std::uint32_t i = 0; i < n; ++i) {
    hashes[i] = ph::hash(names[i], seed);
    buckets[ph::bucket_of(hashes[i], bucket_count)].push_back(i);
  }
  std::vector<std::uint32_t> order(bucket_count);
  for (std::uint32_t b = 0; b < bucket_count; ++b)
    order[b] = b;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return buckets[a].size() > buckets[b].size();
  });
  out.seed = seed;
  out.displacements.assign(bucket_count, 0);
  out.slots.assign(slot_count, 0);
  std::vector<std::uint32_t> taken;
  for (const std::uint32_t b : order) {
    if (buckets[b].empty()) break;
    bool placed = false;
    for (std::uint32_t d = 0; d < (1u << 16) && !placed; ++d) {
      taken.clear();
      placed = true;
      for (const std::uint32_t i : buckets[b]) {
        const std::uint32_t s = ph::slot_of(hashes[i], d, slot_count);
        if (out.slots[s] != 0 || std::find(taken.begin(), taken.end(), s) != taken.end()) {
          placed = false;
          break;
        }
        taken.push_back(s);
      }
      if (!placed) continue;
      for (std::size_t k = 0; k < taken.size(); ++k)
        out.slots[taken[k]] = buckets[b][k] + 1;
      out.displacements[b] = d;
    }
    if (!placed) return false;
  }
  return true;
}

Layout layout(const std::vector<std::string>& names) {
  Layout out;
  for (std::uint64_t seed = 1; seed < 1000; ++seed) {
    if (try_layout(names, seed, out)) return out;
  }
  fail("no perfect hash found");
}

// The table constant: `constexpr perfect_hash::Table<...> NAME = {seed, {...}, {...}, {...},
// NAMEPool};`, after the pool of names `NAMEPool`. Each entry's initializer starts with its name,
// which becomes `{offset, size}` into the pool; the rest of the initializer is kept.
std::string table_code(const std::string& table, const std::string& entry_type,
                       const std::vector<std::string>& names,
                       const std::vector<std::string>& initializers) {
  const Layout l = layout(names);
  const char* index_type = names.size() < 0xFFFF ? "std::uint16_t" : "std::uint32_t";
  std::ostringstream out;
  std::string pool;
  out << "constexpr char " << table << "Pool[] =";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i % 8 == 0) out << "\n    ";
    out << literal(names[i]);
    pool += names[i];
  }
  out << ";\n";
  out << "constexpr perfect_hash::Table<" << entry_type << ", " << index_type << ", "
      << l.displacements.size() << ", " << l.slots.size() << ", " << names.size() << "> " << table
      << " = {\n"
      << "    " << l.seed << "u,\n    {";
  for (std::size_t i = 0; i < l.displacements.size(); ++i)
    out << (i % 16 == 0 ? "\n     " : " ") << l.displacements[i] << ",";
  out << "\n    },\n    {";
  for (std::size_t i = 0; i < l.slots.size(); ++i)
    out << (i % 16 == 0 ? "\n     " : " ") << l.slots[i] << ",";
  out << "\n    },\n    {\n";
  std::size_t offset = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // `{"name", rest}` becomes `{{offset, size}, rest}`.
    const std::string& init = initializers[i];
    const std::string name_literal = literal(names[i]);
    if (init.compare(1, name_literal.size(), name_literal) != 0) fail("entry without its name");
    out << "        {{" << offset << "u, " << names[i].size() << "u}"
        << init.substr(1 + name_literal.size()) << ",\n";
    offset += names[i].size();
  }
  if (offset != pool.size()) fail("pool size mismatch");
  out << "    },\n    " << table << "Pool};\n";
  return out.str();
}

void check_unique(std::vector<std::string> names, const std::string& input) {
  std::sort(names.begin(), names.end());
  const auto dup = std::adjacent_find(names.begin(), names.end());
  if (dup != names.end()) fail(input + ": `" + *dup + "` is listed twice");
  if (names.empty()) fail(input + ": no names");
}

std::string known_names(const std::string& input, const std::string& table) {
  std::vector<std::string> shapes{"-"};
  std::vector<std::string> names;
  std::vector<std::string> initializers;
  for (const auto& [number, line] : read_lines(input)) {
    const std::vector<std::string> fields = split(line, '\t');
    const bool ok = fields.size() == 2 && !fields[0].empty() &&
                    fields[0].find_first_of("\"\\ ") == std::string::npos &&
                    (fields[1] == "-" || (!fields[1].empty() &&
                                          fields[1].find_first_not_of("RKO") == std::string::npos));
    if (!ok) fail(input + ":" + std::to_string(number) + ": malformed line");
    auto shape = std::find(shapes.begin(), shapes.end(), fields[1]);
    if (shape == shapes.end()) shape = shapes.insert(shapes.end(), fields[1]);
    names.push_back(fields[0]);
    initializers.push_back("{" + literal(fields[0]) + ", " +
                           std::to_string(shape - shapes.begin()) + "}");
  }
  check_unique(names, input);
  std::ostringstream out;
  out << "// Generated from " << input << "; do not edit.\n"
      << "struct KnownName {\n  perfect_hash::PooledName name;\n  int shape;\n};\n"
      << "// The distinct argument shapes of the table, each stored once and shared by its "
         "names.\n";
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
  out << "};\nconstexpr std::size_t kNameCount = " << names.size() << ";\n"
      << table_code(table, "KnownName", names, initializers);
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
    initializers.push_back("{" + literal(f[0]) + ", " + literal(f[1]) + ", " + literal(f[2]) + "}");
  }
  check_unique(names, input);
  std::ostringstream out;
  out << "// Generated from " << input << "; do not edit.\n"
      << "struct CatalogueEntry {\n  perfect_hash::PooledName name;\n  std::string_view "
         "description;\n"
      << "  std::string_view package; // empty when unknown\n};\n"
      << table_code(table, "CatalogueEntry", names, initializers);
  return out.str();
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(
        stderr,
        "usage: name_table known-names|math-symbols|package-catalogue INPUT OUTPUT TABLE\n");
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
  } else {
    fail("unknown mode " + mode);
  }
  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) fail("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) fail("cannot write " + output);
  return 0;
}
