#include "semantic/domains.hpp"

#include "syntax/latex/kind.hpp"

#include <unordered_map>

namespace quorvel::semantic {
namespace {

using syntax::SyntaxKind;
using tree::GreenElement;
using tree::GreenNode;
using tree::TextSize;

SyntaxKind kind_of(const GreenElement& e) {
  return syntax::from_raw(e.kind());
}

DomainCode code_of(ArgDomain domain) {
  switch (domain) {
  case ArgDomain::Math:
    return DomainCode::Math;
  case ArgDomain::Text:
    return DomainCode::Text;
  case ArgDomain::Unknown:
    break;
  }
  return DomainCode::Unspecified;
}

// The first spec from `k` with the verbatim flag is used up by a verbatim argument written in
// braces; optional specs without the flag are passed over, a required one stops the search.
void consume_verbatim_spec(std::span<const ArgSpec> specs, std::size_t& k) {
  while (k < specs.size()) {
    const ArgSpec& spec = specs[k];
    if (spec.verbatim) {
      ++k;
      return;
    }
    if (spec.required) return;
    ++k;
  }
}

// Appends one code per GROUP or OPTIONAL child of the node to `codes`.
void append_domain_codes(const GreenNode& node, std::optional<std::span<const ArgSpec>> specs,
                         std::vector<DomainCode>& codes) {
  std::size_t k = 0;
  for (const GreenElement* child : node.children()) {
    const SyntaxKind kind = kind_of(*child);
    if (child->is_node() && (kind == SyntaxKind::GROUP || kind == SyntaxKind::OPTIONAL)) {
      const ArgSpec* spec =
          specs ? match_next_arg(*specs, k, kind == SyntaxKind::GROUP ? ArgKind::Req : ArgKind::Opt)
                : nullptr;
      codes.push_back(spec ? code_of(spec->domain) : DomainCode::Unspecified);
      continue;
    }
    if (specs && child->is_token() && kind == SyntaxKind::VERB) {
      const std::string_view text = child->as_token()->text();
      if (!text.empty() && text.front() == '{') consume_verbatim_spec(*specs, k);
    }
  }
}

std::vector<DomainCode> domain_codes(const GreenNode& node,
                                     std::optional<std::span<const ArgSpec>> specs) {
  std::vector<DomainCode> codes;
  append_domain_codes(node, specs, codes);
  return codes;
}

std::optional<std::string> environment_name(const GreenNode& node) {
  for (const GreenElement* child : node.children()) {
    if (!child->is_node() || kind_of(*child) != SyntaxKind::NAME_GROUP) continue;
    const std::string text = child->as_node()->text();
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
    return text.substr(1, text.size() - 2);
  }
  return std::nullopt;
}

// The first CONTROL_WORD child of a command node.
const tree::GreenToken* control_word(const GreenNode& node) {
  for (const GreenElement* child : node.children()) {
    if (child->is_token() && kind_of(*child) == SyntaxKind::CONTROL_WORD) return child->as_token();
  }
  return nullptr;
}

// The argument specs of commands and environments, looked up once per distinct name in one
// walk. A parse shares one green token among the uses of a short control word, so most
// commands are found by the token's address without hashing their name.
class SpecLookup {
public:
  explicit SpecLookup(const SignatureDb& document) : document_(document) {}

  std::optional<std::span<const ArgSpec>> of(const GreenNode& node) {
    if (kind_of(node) == SyntaxKind::COMMAND) {
      const tree::GreenToken* word = control_word(node);
      if (!word) return std::nullopt;
      const auto [it, added] = commands_.try_emplace(word, nullptr);
      if (added) {
        std::string_view name = word->text();
        while (!name.empty() && name.front() == '\\')
          name.remove_prefix(1);
        it->second = resolve_command(document_, name);
      }
      if (!it->second) return std::nullopt;
      return it->second->args.items();
    }
    const auto name = environment_name(node);
    if (!name) return std::nullopt;
    const EnvironmentSignature* sig = resolve_environment(document_, *name);
    if (!sig) return std::nullopt;
    return sig->args.items();
  }

private:
  const SignatureDb& document_;
  std::unordered_map<const tree::GreenToken*, const CommandSignature*> commands_;
};

// One node on the walk's stack: its own domain, where the domains of its argument groups lie
// in the walk's shared list of codes, and the next child to visit.
struct Frame {
  const GreenNode* node;
  TextSize offset;
  DomainCode own;
  bool takes_arguments;
  std::uint32_t codes_begin; // the node's codes are codes[codes_begin, codes_end)
  std::uint32_t codes_end;
  std::uint32_t next_code;
  std::uint32_t next_child = 0;
};

Frame enter(const GreenNode& node, TextSize offset, DomainCode inherited, SpecLookup& specs,
            std::vector<DomainCode>& codes) {
  const SyntaxKind kind = kind_of(node);
  DomainCode own = inherited;
  if (kind == SyntaxKind::NAME_GROUP) own = DomainCode::Unspecified;
  if (kind == SyntaxKind::MATH) own = DomainCode::Math;
  const auto begin = static_cast<std::uint32_t>(codes.size());
  Frame frame{&node, offset, own, false, begin, begin, begin, 0};
  if (kind == SyntaxKind::COMMAND || kind == SyntaxKind::BEGIN) {
    frame.takes_arguments = true;
    append_domain_codes(node, specs.of(node), codes);
    frame.codes_end = static_cast<std::uint32_t>(codes.size());
  }
  return frame;
}

} // namespace

void domain_walk(const tree::SyntaxNode& node, DomainCode inherited, const SignatureDb& document,
                 RangeDomains& out) {
  SpecLookup specs(document);
  // The codes of the nodes on the stack, each node's after its parent's.
  std::vector<DomainCode> codes;
  std::vector<Frame> stack;
  stack.push_back(enter(node.green(), node.offset(), inherited, specs, codes));
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next_child >= top.node->child_count()) {
      codes.resize(top.codes_begin);
      stack.pop_back();
      continue;
    }
    const std::uint32_t i = top.next_child++;
    const GreenElement& child = *top.node->child(i);
    const TextSize start = top.offset + top.node->child_offset(i);
    if (child.is_token()) {
      out.record(start, start + child.text_len(), top.own);
      continue;
    }
    const SyntaxKind kind = kind_of(child);
    DomainCode domain = top.own;
    if (top.takes_arguments && (kind == SyntaxKind::GROUP || kind == SyntaxKind::OPTIONAL)) {
      domain = top.next_code < top.codes_end ? codes[top.next_code++] : DomainCode::Unspecified;
    }
    // `top` is not used past this point: the push may move the frames.
    stack.push_back(enter(*child.as_node(), start, domain, specs, codes));
  }
}

RangeDomains argument_domains(const tree::SyntaxNode& root, const SignatureDb& document) {
  RangeDomains domains;
  domain_walk(root, DomainCode::Text, document, domains);
  return domains;
}

std::vector<DomainCode> argument_domain_codes(const tree::SyntaxNode& node,
                                              std::optional<std::span<const ArgSpec>> specs) {
  return domain_codes(node.green(), specs);
}

std::optional<std::string> begin_environment_name(const tree::SyntaxNode& node) {
  return environment_name(node.green());
}

} // namespace quorvel::semantic
