// What the build steps that write perfect-hash tables share (cmake/name_table.cpp,
// cmake/signature_table.cpp): the layout of a table over a fixed set of names, its C++ text,
// C++ string literals, and writing the generated file. Each program includes this header in its
// one source file and defines `fail`.
#pragma once

#include "semantic/perfect_hash.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::table_gen {

// Ends the program with the message, as a compiler would end a build. Defined by each program.
[[noreturn]] void fail(const std::string& message);

namespace ph = semantic::perfect_hash;

// A C++ string literal of the bytes. Control bytes are written as three-digit octal escapes,
// which, unlike hexadecimal ones, cannot swallow a following digit.
inline std::string literal(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      out += escape;
    } else {
      out += c;
    }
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
inline bool try_layout(const std::vector<std::string>& names, std::uint64_t seed, Layout& out) {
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

inline Layout layout(const std::vector<std::string>& names) {
  Layout out;
  for (std::uint64_t seed = 1; seed < 1000; ++seed) {
    if (try_layout(names, seed, out)) return out;
  }
  fail("no perfect hash found");
}

// The table constant: `constexpr perfect_hash::Table<..., NAMEPool> NAME = {seed, {...}, {...},
// {...}};`, after the pool of names `NAMEPool`. Each entry's initializer starts with its name,
// which becomes `{offset, size}` into the pool; the rest of the initializer is kept. `names` is
// not empty.
inline std::string table_code(const std::string& table, const std::string& entry_type,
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
      << l.displacements.size() << ", " << l.slots.size() << ", " << names.size() << ", " << table
      << "Pool> " << table << " = {\n"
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
  out << "    },\n};\n";
  return out.str();
}

// Writes the generated text through a temporary file, so that an interrupted build leaves no
// half-written output behind.
inline void write_output(const std::string& output, const std::string& text) {
  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) fail("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) fail("cannot write " + output);
}

} // namespace quorvel::table_gen
