// Build step: turns the built-in signature document into compile-time tables, written as C++
// for parser/src/semantic/builtin_signatures.cpp to include (see cmake/known_names.cmake), so
// that the program reads no JSON at run time.
//
//   signature_table INPUT OUTPUT
//       INPUT: a document in the schema of data/signatures.json, read by the same reader the
//       tests hold the tables against (semantic/signature_document). Writes the pool of
//       argument lists kBuiltinArgPool and the perfect-hash tables kBuiltinCommands of
//       `BuiltinCommand { name, signature }` and kBuiltinEnvironments of
//       `BuiltinEnvironment { name, signature }`, each in the byte order of the names.
//
// A document the reader rejects, or one without commands or environments, fails the build.
#include "semantic/signature_document.hpp"
#include "table_code.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::table_gen {

void fail(const std::string& message) {
  std::fprintf(stderr, "signature_table: %s\n", message.c_str());
  std::exit(1);
}

} // namespace quorvel::table_gen

// The generator reads owned argument lists only; the pool their accessor names is the one it
// writes for the program.
namespace quorvel::semantic {
const ArgSpec kBuiltinArgPool[1] = {};
} // namespace quorvel::semantic

namespace {

using namespace quorvel::semantic;
using quorvel::table_gen::fail;
using quorvel::table_gen::literal;

const char* code(bool value) {
  return value ? "true" : "false";
}

const char* code(ArgKind kind) {
  switch (kind) {
  case ArgKind::Req:
    return "ArgKind::Req";
  case ArgKind::Opt:
    return "ArgKind::Opt";
  }
  fail("unknown argument kind");
}

const char* code(ArgDomain domain) {
  switch (domain) {
  case ArgDomain::Unknown:
    return "ArgDomain::Unknown";
  case ArgDomain::Math:
    return "ArgDomain::Math";
  case ArgDomain::Text:
    return "ArgDomain::Text";
  }
  fail("unknown argument domain");
}

const char* code(ContentKind content) {
  switch (content) {
  case ContentKind::Opaque:
    return "ContentKind::Opaque";
  case ContentKind::Prose:
    return "ContentKind::Prose";
  case ContentKind::TokenList:
    return "ContentKind::TokenList";
  case ContentKind::Keyval:
    return "ContentKind::Keyval";
  }
  fail("unknown content kind");
}

std::string code(const std::optional<CitationStyle>& style) {
  if (!style) return "std::nullopt";
  switch (*style) {
  case CitationStyle::Textual:
    return "CitationStyle::Textual";
  case CitationStyle::Postpositive:
    return "CitationStyle::Postpositive";
  case CitationStyle::Ambiguous:
    return "CitationStyle::Ambiguous";
  }
  fail("unknown citation style");
}

std::string code(const std::optional<OutlineKind>& kind) {
  if (!kind) return "std::nullopt";
  switch (*kind) {
  case OutlineKind::Float:
    return "OutlineKind::Float";
  case OutlineKind::Theorem:
    return "OutlineKind::Theorem";
  case OutlineKind::Frame:
    return "OutlineKind::Frame";
  }
  fail("unknown outline kind");
}

std::string code(const std::optional<std::uint8_t>& level) {
  if (!level) return "std::nullopt";
  return "std::uint8_t{" + std::to_string(*level) + "}";
}

std::string code(const ArgSpec& spec) {
  std::ostringstream out;
  out << "ArgSpec{.required = " << code(spec.required) << ", .kind = " << code(spec.kind)
      << ", .verbatim = " << code(spec.verbatim) << ", .domain = " << code(spec.domain)
      << ", .content = " << code(spec.content) << "}";
  return out.str();
}

// The argument lists of both tables, stored in one pool, kBuiltinArgPool: each list is written
// once (or found inside one written before) and referred to by its offset and length, so that the
// tables hold no addresses.
class ArgLists {
public:
  // `ArgList::of_builtin_pool(offset, size)` for a list, `ArgList()` for none.
  std::string reference(const ArgList& args) {
    if (args.empty()) return "ArgList()";
    auto it = std::search(pool_.begin(), pool_.end(), args.begin(), args.end());
    if (it == pool_.end()) it = pool_.insert(pool_.end(), args.begin(), args.end());
    const auto offset = static_cast<std::size_t>(it - pool_.begin());
    if (offset > 0xffff) fail("the argument pool outgrows its 16-bit offsets");
    return "ArgList::of_builtin_pool(" + std::to_string(offset) + ", " +
           std::to_string(args.size()) + ")";
  }

  std::string definition() const {
    std::ostringstream out;
    out << "constexpr ArgSpec kBuiltinArgPool[] = {";
    for (const ArgSpec& spec : pool_)
      out << "\n    " << code(spec) << ",";
    if (pool_.empty()) out << "\n    ArgSpec{},";
    out << "\n};\n";
    return out.str();
  }

private:
  std::vector<ArgSpec> pool_;
};

std::string initializer(std::string_view name, const CommandSignature& sig, ArgLists& lists) {
  std::ostringstream out;
  out << "{" << literal(name) << ", CommandSignature{.args = " << lists.reference(sig.args)
      << ", .sectioning = " << code(sig.sectioning) << ", .verbatim = " << code(sig.verbatim)
      << ", .verbatim_delimited = " << code(sig.verbatim_delimited)
      << ", .rule = " << code(sig.rule) << ", .is_inline = " << code(sig.is_inline)
      << ", .block = " << code(sig.block) << ", .citation = " << code(sig.citation) << "}}";
  return out.str();
}

std::string initializer(std::string_view name, const EnvironmentSignature& sig, ArgLists& lists) {
  std::ostringstream out;
  out << "{" << literal(name) << ", EnvironmentSignature{.args = " << lists.reference(sig.args)
      << ", .verbatim_body = " << code(sig.verbatim_body)
      << ", .verbatim_arg = " << code(sig.verbatim_arg) << ", .math = " << code(sig.math)
      << ", .code = " << code(sig.code) << ", .statement_body = " << code(sig.statement_body)
      << ", .label_key = " << code(sig.label_key)
      << ", .caption_container = " << code(sig.caption_container)
      << ", .align = " << code(sig.align) << ", .no_indent = " << code(sig.no_indent)
      << ", .list = " << code(sig.list) << ", .block = " << code(sig.block)
      << ", .outline = " << code(sig.outline) << "}}";
  return out.str();
}

// The table of one map, its names in byte order so that the output depends on the document's
// content alone.
template <class Map>
std::string table(const Map& map, const std::string& table_name, const std::string& entry_type,
                  const std::string& what, ArgLists& lists) {
  std::vector<std::string> names;
  for (const auto& entry : map)
    names.emplace_back(entry.first.view());
  if (names.empty()) fail("the document has no " + what);
  std::sort(names.begin(), names.end());
  std::vector<std::string> initializers;
  for (const std::string& name : names)
    initializers.push_back(initializer(name, map.find(std::string_view(name))->second, lists));
  return quorvel::table_gen::table_code(table_name, entry_type, names, initializers);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: signature_table INPUT OUTPUT\n");
    return 2;
  }
  const std::string input = argv[1];
  const SignatureDocument document = read_signature_document(read_file(input));
  if (!document.db) fail(input + ": " + document.error);
  const SignatureDb& db = *document.db;

  ArgLists lists;
  const std::string commands =
      table(db.commands(), "kBuiltinCommands", "BuiltinCommand", "commands", lists);
  const std::string environments =
      table(db.environments(), "kBuiltinEnvironments", "BuiltinEnvironment", "environments", lists);
  std::ostringstream out;
  out << "// Generated from " << input << "; do not edit.\n"
      << "// The argument lists of all signatures, each stored once and shared.\n"
      << lists.definition() << "\nnamespace {\n\n"
      << commands << environments << "\n} // namespace\n";
  quorvel::table_gen::write_output(argv[2], out.str());
  return 0;
}
