/*
 * Turns the bracket arguments of a definition command into an argument count and a list of
 * argument specs. declared_arity picks out the direct OPTIONAL children, count_text flattens the
 * first of them to text, arity_from_text parses that text, and default_args expands the result
 * into specs. No error is reported on the way: a count that cannot be read becomes 0.
 */
#include "semantic/define/arity.hpp"

#include "syntax/latex/kind.hpp"
#include "unicode/properties.hpp"

#include <optional>
#include <string>

namespace quorvel::semantic::define {

namespace {

constexpr tree::RawKind kOptional = static_cast<tree::RawKind>(syntax::SyntaxKind::OPTIONAL);
constexpr std::uint8_t kMaxArguments = 9;

// The text of an OPTIONAL node when it can still be a count: it is collected token by token
// and given up (nothing) at the first character that no count can hold, so a large or deeply
// nested bracket group costs no more than its first few characters.
std::optional<std::string> count_text(const tree::GreenNode& optional) {
  std::string text;
  std::vector<std::pair<const tree::GreenNode*, std::uint32_t>> stack{{&optional, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next >= node->child_count()) {
      stack.pop_back();
      continue;
    }
    // The index must advance before the push below: emplace_back may reallocate the stack, which
    // leaves `node` and `next` dangling.
    const tree::GreenElement* child = node->child(next++);
    if (child->is_node()) {
      stack.emplace_back(child->as_node(), 0);
      continue;
    }
    for (char c : child->as_token()->text()) {
      // Bytes from 0x80 up pass because they may belong to Unicode white space, which
      // arity_from_text trims; elsewhere in the count they make it return 0.
      const bool fits = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ']' ||
                        (c == '[' && text.empty()) || static_cast<unsigned char>(c) >= 0x80 ||
                        c == ' ' || (c >= '\t' && c <= '\r');
      if (!fits) return std::nullopt;
      text.push_back(c);
    }
  }
  return text;
}

} // namespace

std::uint8_t arity_from_text(std::string_view text) {
  if (!text.empty() && text.front() == '[') text.remove_prefix(1);
  if (!text.empty() && text.back() == ']') text.remove_suffix(1);
  text = unicode::trim_white_space(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so value * 10 + digit cannot wrap around.
    if (value > (UINT64_MAX - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  // The cap applies only once every character has passed, so [12] gives 9 while [12x] gives 0.
  return static_cast<std::uint8_t>(std::min<std::uint64_t>(value, kMaxArguments));
}

DeclaredArity declared_arity(const tree::SyntaxNode& node) {
  const tree::GreenNode& green = node.green();
  const tree::GreenNode* first = nullptr;
  std::size_t optionals = 0;
  for (const tree::GreenElement* child : green.children()) {
    if (!child->is_node() || child->kind() != kOptional) continue;
    if (first == nullptr) first = child->as_node();
    ++optionals;
  }
  if (first == nullptr) return {};
  const auto text = count_text(*first);
  return DeclaredArity{text ? arity_from_text(*text) : std::uint8_t{0}, optionals > 1};
}

std::vector<ArgSpec> default_args(DeclaredArity arity) {
  std::vector<ArgSpec> args(arity.count, ArgSpec::req());
  // {2, true} gives an optional and then a required argument; with a count of 0 there is no first
  // argument to change, and the flag has no effect.
  if (arity.has_default && !args.empty()) args.front() = ArgSpec::opt();
  return args;
}

} // namespace quorvel::semantic::define
