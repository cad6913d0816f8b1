#pragma once

#include "tree/compact_string.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What the system knows about the shape and behaviour of LaTeX commands and environments.
namespace quorvel::semantic {

using tree::CompactString;

namespace perfect_hash {
struct Key;
}

enum class ArgKind : std::uint8_t { Req = 0, Opt = 1 };
enum class ArgDomain : std::uint8_t { Unknown = 0, Math = 1, Text = 2 };
enum class ContentKind : std::uint8_t { Opaque = 0, Prose = 1, TokenList = 2, Keyval = 3 };

// One argument descriptor: a brace group (`req`) or a bracket group (`opt`). `required` is set
// exactly when `kind` is `req`.
struct ArgSpec {
  bool required = true;
  ArgKind kind = ArgKind::Req;
  bool verbatim = false;
  ArgDomain domain = ArgDomain::Unknown;
  ContentKind content = ContentKind::Opaque;

  static constexpr ArgSpec req(ContentKind content = ContentKind::Opaque,
                               ArgDomain domain = ArgDomain::Unknown, bool verbatim = false) {
    return {true, ArgKind::Req, verbatim, domain, content};
  }
  static constexpr ArgSpec opt(ContentKind content = ContentKind::Opaque,
                               ArgDomain domain = ArgDomain::Unknown) {
    return {false, ArgKind::Opt, false, domain, content};
  }
  friend constexpr bool operator==(const ArgSpec&, const ArgSpec&) = default;
};

// The argument list of a signature: owned, or a view of a static list of the compile-time
// tables. Copying copies an owned list and shares a static one.
class ArgList {
public:
  constexpr ArgList() = default;
  // A view of a list with static storage duration.
  static constexpr ArgList of_static(std::span<const ArgSpec> items) {
    return ArgList(items.data(), static_cast<std::uint32_t>(items.size()));
  }
  // A view of `size` specs from `offset` in kBuiltinArgPool. Holding no address, a list of this
  // form needs no load-time relocation, so the built-in tables stay read-only data that is paged
  // in only when read.
  static constexpr ArgList of_builtin_pool(std::uint16_t offset, std::uint32_t size) {
    return ArgList(offset, size);
  }
  explicit ArgList(std::vector<ArgSpec> owned);
  ArgList(std::initializer_list<ArgSpec> owned) : ArgList(std::vector<ArgSpec>(owned)) {}
  ArgList(const ArgList& o);
  ArgList(ArgList&& o) noexcept;
  ArgList& operator=(ArgList o) noexcept;
  constexpr ~ArgList() {
    if (owned_) delete[] data_;
  }

  std::span<const ArgSpec> items() const { return {data(), size_}; }
  const ArgSpec* begin() const { return data(); }
  const ArgSpec* end() const { return data() + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const ArgSpec& operator[](std::size_t i) const { return data()[i]; }
  bool is_static() const { return !owned_; }

  friend bool operator==(const ArgList& a, const ArgList& b);

private:
  constexpr ArgList(const ArgSpec* static_data, std::uint32_t size)
      : data_(static_data), size_(size) {}
  constexpr ArgList(std::uint16_t pool_offset, std::uint32_t size)
      : size_(size), pooled_(true), offset_(pool_offset) {}

  const ArgSpec* data() const;

  const ArgSpec* data_ = nullptr; // unused when pooled_
  std::uint32_t size_ = 0;
  bool owned_ = false;
  bool pooled_ = false;
  std::uint16_t offset_ = 0; // into kBuiltinArgPool when pooled_
};

// The argument specs of the built-in signature tables, every distinct list stored once.
extern const ArgSpec kBuiltinArgPool[];

inline const ArgSpec* ArgList::data() const {
  return pooled_ ? kBuiltinArgPool + offset_ : data_;
}

enum class CitationStyle : std::uint8_t { Textual = 0, Postpositive = 1, Ambiguous = 2 };
enum class OutlineKind : std::uint8_t { Float = 0, Theorem = 1, Frame = 2 };

struct CommandSignature {
  ArgList args;
  std::optional<std::uint8_t> sectioning; // 0 part .. 6 subparagraph
  bool verbatim = false;                  // takes a verbatim argument after its declared ones
  bool verbatim_delimited = false;        // that argument may use any delimiter, as with \verb
  bool rule = false;                      // a rule line of a table
  bool is_inline = false;                 // `inline` in the data document
  bool block = false;
  std::optional<CitationStyle> citation;

  friend bool operator==(const CommandSignature&, const CommandSignature&) = default;
};

struct EnvironmentSignature {
  ArgList args;
  bool verbatim_body = false;
  bool verbatim_arg = false; // the first required argument is verbatim
  bool math = false;
  bool code = false;
  bool statement_body = false;
  bool label_key = false;
  bool caption_container = false;
  bool align = false;
  bool no_indent = false;
  bool list = false;
  bool block = false;
  std::optional<OutlineKind> outline;

  friend bool operator==(const EnvironmentSignature&, const EnvironmentSignature&) = default;
};

template <class V>
using NameMap =
    std::unordered_map<CompactString, V, tree::CompactStringHash, tree::CompactStringEq>;
using NameSet = std::unordered_set<CompactString, tree::CompactStringHash, tree::CompactStringEq>;

// One entry of the built-in signatures: a name and its signature.
template <class Signature>
struct NamedSignature {
  std::string_view name;
  const Signature& signature;
};

// The entries of one table of built-in signatures, in the byte order of their names.
template <class Signature>
class BuiltinEntries {
public:
  using At = NamedSignature<Signature> (*)(std::size_t);

  class iterator {
  public:
    using value_type = NamedSignature<Signature>;
    using difference_type = std::ptrdiff_t;

    iterator() = default;
    iterator(At at, std::size_t index) : at_(at), index_(index) {}
    value_type operator*() const { return at_(index_); }
    iterator& operator++() {
      ++index_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++index_;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }

  private:
    At at_ = nullptr;
    std::size_t index_ = 0;
  };

  BuiltinEntries(At at, std::size_t size) : at_(at), size_(size) {}
  iterator begin() const { return {at_, 0}; }
  iterator end() const { return {at_, size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

private:
  At at_;
  std::size_t size_;
};

// The built-in signatures of commands and environments: compile-time perfect-hash tables that
// a build step generates from data/signatures.json (cmake/signature_table.cpp), so that nothing
// is read or built at run time. The signatures have static storage duration.
class BuiltinSignatures {
public:
  const CommandSignature* command(std::string_view name) const;
  const EnvironmentSignature* environment(std::string_view name) const;
  // The same for a name whose hash a caller that looks in several tables has computed once.
  const CommandSignature* command(const perfect_hash::Key& name) const;
  const EnvironmentSignature* environment(const perfect_hash::Key& name) const;
  BuiltinEntries<CommandSignature> commands() const;
  BuiltinEntries<EnvironmentSignature> environments() const;
};

// Command and environment signatures by name, with where each entry came from and the
// delimiter commands that open and close environments.
class SignatureDb {
public:
  // The process-wide built-in signatures (no origins, no delimiters, nothing declared).
  static const BuiltinSignatures& builtin();

  const CommandSignature* command(std::string_view name) const;
  const EnvironmentSignature* environment(std::string_view name) const;
  std::optional<std::string_view> command_origin(std::string_view name) const;
  std::optional<std::string_view> environment_origin(std::string_view name) const;
  std::optional<std::string_view> begin_delimiter(std::string_view name) const;
  std::optional<std::string_view> end_delimiter(std::string_view name) const;
  bool is_declared_environment(std::string_view name) const;

  const NameMap<CommandSignature>& commands() const { return commands_; }
  const NameMap<EnvironmentSignature>& environments() const { return environments_; }
  const NameMap<CompactString>& command_origins() const { return command_origins_; }
  const NameMap<CompactString>& environment_origins() const { return environment_origins_; }
  const NameMap<CompactString>& begin_delimiters() const { return begin_delimiters_; }
  const NameMap<CompactString>& end_delimiters() const { return end_delimiters_; }
  const NameSet& declared_environments() const { return declared_environments_; }

  // A local definition: replaces any signature of the name and drops its origin.
  void insert_command(CompactString name, CommandSignature sig);
  // Likewise, also dropping a `declared_environments` mark.
  void insert_environment(CompactString name, EnvironmentSignature sig);
  // insert_environment, then marks the name as declared with `like` in the configuration.
  void declare_environment(CompactString name, EnvironmentSignature sig);
  void insert_begin_delimiter(CompactString command, CompactString environment);
  void insert_end_delimiter(CompactString command, CompactString environment);

  // Copies every entry of `src` into `dst`; entries of `src` win. With an origin every merged
  // command and environment is stamped with it.
  static void merge(SignatureDb& dst, const SignatureDb& src,
                    std::optional<std::string_view> origin);
  static void extend(SignatureDb& dst, const SignatureDb& src) { merge(dst, src, std::nullopt); }

  // The signature of the environment that a BEGIN node (or an ENVIRONMENT node, through its
  // first BEGIN child) opens.
  const EnvironmentSignature* environment_of(const tree::SyntaxNode& node) const;

private:
  NameMap<CommandSignature> commands_;
  NameMap<EnvironmentSignature> environments_;
  NameMap<CompactString> command_origins_;
  NameMap<CompactString> environment_origins_;
  NameMap<CompactString> begin_delimiters_;
  NameMap<CompactString> end_delimiters_;
  NameSet declared_environments_;
};

// The three layers in order: the caller's database, the built-in one, the compile-time table.
const CommandSignature* resolve_command(const SignatureDb& db, std::string_view name);
const EnvironmentSignature* resolve_environment(const SignatureDb& db, std::string_view name);

// The built-in signature of an environment: the data document's, else the generated table of
// the installed packages' environments whose body TeX reads verbatim (verbatim-bodied block
// environments); nothing for any other name.
const EnvironmentSignature* builtin_environment(std::string_view name);

// Walks a signature's arguments to the one that a group of kind `wanted` in the source matches:
// optional arguments of the other kind are passed over, a required one of the other kind stops
// the search (the cursor stays on it). Advances `position` past the match.
const ArgSpec* match_next_arg(std::span<const ArgSpec> args, std::size_t& position, ArgKind wanted);

} // namespace quorvel::semantic

// Compile-time tables of known command and environment names with plain signatures.
namespace quorvel::semantic::catalogue {

const CommandSignature* command_entry(std::string_view name);
const EnvironmentSignature* environment_entry(std::string_view name);
// The table of environments whose body TeX reads verbatim: a verbatim-bodied block signature.
const EnvironmentSignature* verbatim_environment_entry(std::string_view name);
// The same for a name hashed once for several tables.
const CommandSignature* command_entry(const perfect_hash::Key& name);
const EnvironmentSignature* environment_entry(const perfect_hash::Key& name);
const EnvironmentSignature* verbatim_environment_entry(const perfect_hash::Key& name);
// Number of entries, for tests and documentation.
std::size_t command_count();
std::size_t environment_count();

} // namespace quorvel::semantic::catalogue
