#include "semantic/math_class.hpp"

#include "semantic/perfect_hash.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace quorvel::semantic {

namespace {

using syntax::SyntaxKind;

struct CodePointRow {
  std::uint32_t code_point;
  FenceRole fence;
  MathClass math_class;
};

struct SymbolCommand {
  perfect_hash::PooledName name;
  FenceRole fence;
  MathClass math_class;
};

// The symbols of unicode-math's table: kCodePoints, sorted by code point, and the command
// names (MathSymbolCommands), generated from data/math_symbols.tsv.
#include "math_symbols.inc"

constexpr MathClassPair pair(FenceRole fence, MathClass c) {
  return MathClassPair{fence, c};
}

constexpr MathClassPair kOrdinary = pair(FenceRole::None, MathClass::Ordinary);
constexpr MathClassPair kOperator = pair(FenceRole::None, MathClass::LargeOperator);
constexpr MathClassPair kBinary = pair(FenceRole::None, MathClass::Binary);
constexpr MathClassPair kRelation = pair(FenceRole::None, MathClass::Relation);
constexpr MathClassPair kOpening = pair(FenceRole::None, MathClass::Opening);
constexpr MathClassPair kClosing = pair(FenceRole::None, MathClass::Closing);
constexpr MathClassPair kInner = pair(FenceRole::None, MathClass::Inner);

struct NamedClass {
  std::string_view name;
  MathClassPair pair;
};

template <std::size_t N>
constexpr std::array<NamedClass, N> sorted(std::array<NamedClass, N> rows) {
  std::sort(rows.begin(), rows.end(),
            [](const NamedClass& a, const NamedClass& b) { return a.name < b.name; });
  return rows;
}

// Commands whose class TeX documents rely on, before the symbol table: the operator names of
// the kernel and amsmath, the class-setting primitives, the control symbols \{ \| \}, the
// amsmath delimiters, the stacked relation and binary operator and the extensible arrows of
// amsmath and mathtools (relations whatever their arguments), and a few symbols whose table
// class does not fit their common use.
constexpr auto kNamed = sorted(std::array{
    NamedClass{"arccos", kOperator},
    NamedClass{"arcsin", kOperator},
    NamedClass{"arctan", kOperator},
    NamedClass{"arg", kOperator},
    NamedClass{"cos", kOperator},
    NamedClass{"cosh", kOperator},
    NamedClass{"cot", kOperator},
    NamedClass{"coth", kOperator},
    NamedClass{"csc", kOperator},
    NamedClass{"deg", kOperator},
    NamedClass{"det", kOperator},
    NamedClass{"dim", kOperator},
    NamedClass{"exp", kOperator},
    NamedClass{"gcd", kOperator},
    NamedClass{"hom", kOperator},
    NamedClass{"inf", kOperator},
    NamedClass{"ker", kOperator},
    NamedClass{"lg", kOperator},
    NamedClass{"lim", kOperator},
    NamedClass{"liminf", kOperator},
    NamedClass{"limsup", kOperator},
    NamedClass{"ln", kOperator},
    NamedClass{"log", kOperator},
    NamedClass{"max", kOperator},
    NamedClass{"min", kOperator},
    NamedClass{"Pr", kOperator},
    NamedClass{"sec", kOperator},
    NamedClass{"sin", kOperator},
    NamedClass{"sinh", kOperator},
    NamedClass{"sup", kOperator},
    NamedClass{"tan", kOperator},
    NamedClass{"tanh", kOperator},
    NamedClass{"{", pair(FenceRole::Opening, MathClass::Opening)},
    NamedClass{"|", pair(FenceRole::Middle, MathClass::Fence)},
    NamedClass{"}", pair(FenceRole::Closing, MathClass::Closing)},
    NamedClass{"mathop", kOperator},
    NamedClass{"operatorname", kOperator},
    NamedClass{"amalg", kBinary},
    NamedClass{"ast", kBinary},
    NamedClass{"bigtriangledown", kBinary},
    NamedClass{"bigtriangleup", kBinary},
    NamedClass{"bullet", kBinary},
    NamedClass{"cap", kBinary},
    NamedClass{"cdot", kBinary},
    NamedClass{"circ", kBinary},
    NamedClass{"cup", kBinary},
    NamedClass{"dagger", kBinary},
    NamedClass{"ddagger", kBinary},
    NamedClass{"diamond", kBinary},
    NamedClass{"div", kBinary},
    NamedClass{"land", kBinary},
    NamedClass{"lor", kBinary},
    NamedClass{"mathbin", kBinary},
    NamedClass{"mp", kBinary},
    NamedClass{"odot", kBinary},
    NamedClass{"ominus", kBinary},
    NamedClass{"oplus", kBinary},
    NamedClass{"oslash", kBinary},
    NamedClass{"otimes", kBinary},
    NamedClass{"pm", kBinary},
    NamedClass{"setminus", kBinary},
    NamedClass{"sqcap", kBinary},
    NamedClass{"sqcup", kBinary},
    NamedClass{"star", kBinary},
    NamedClass{"times", kBinary},
    NamedClass{"triangleleft", kBinary},
    NamedClass{"triangleright", kBinary},
    NamedClass{"uplus", kBinary},
    NamedClass{"vee", kBinary},
    NamedClass{"wedge", kBinary},
    NamedClass{"wr", kBinary},
    NamedClass{"stackbin", kBinary},
    NamedClass{"approx", kRelation},
    NamedClass{"approxeq", kRelation},
    NamedClass{"asymp", kRelation},
    NamedClass{"Colonapprox", kRelation},
    NamedClass{"colonapprox", kRelation},
    NamedClass{"Coloneq", kRelation},
    NamedClass{"coloneq", kRelation},
    NamedClass{"Coloneqq", kRelation},
    NamedClass{"coloneqq", kRelation},
    NamedClass{"Colonsim", kRelation},
    NamedClass{"colonsim", kRelation},
    NamedClass{"cong", kRelation},
    NamedClass{"dashv", kRelation},
    NamedClass{"doteq", kRelation},
    NamedClass{"Eqcolon", kRelation},
    NamedClass{"eqcolon", kRelation},
    NamedClass{"Eqqcolon", kRelation},
    NamedClass{"eqqcolon", kRelation},
    NamedClass{"equiv", kRelation},
    NamedClass{"ge", kRelation},
    NamedClass{"geq", kRelation},
    NamedClass{"gets", kRelation},
    NamedClass{"gg", kRelation},
    NamedClass{"ggg", kRelation},
    NamedClass{"gtrsim", kRelation},
    NamedClass{"hookleftarrow", kRelation},
    NamedClass{"hookrightarrow", kRelation},
    NamedClass{"iff", kRelation},
    NamedClass{"impliedby", kRelation},
    NamedClass{"implies", kRelation},
    NamedClass{"in", kRelation},
    NamedClass{"le", kRelation},
    NamedClass{"Leftarrow", kRelation},
    NamedClass{"leftarrow", kRelation},
    NamedClass{"Leftrightarrow", kRelation},
    NamedClass{"leftrightarrow", kRelation},
    NamedClass{"leq", kRelation},
    NamedClass{"lesssim", kRelation},
    NamedClass{"ll", kRelation},
    NamedClass{"lll", kRelation},
    NamedClass{"Longleftrightarrow", kRelation},
    NamedClass{"longmapsto", kRelation},
    NamedClass{"Longrightarrow", kRelation},
    NamedClass{"longrightarrow", kRelation},
    NamedClass{"mapsto", kRelation},
    NamedClass{"mathrel", kRelation},
    NamedClass{"mid", kRelation},
    NamedClass{"models", kRelation},
    NamedClass{"ne", kRelation},
    NamedClass{"neq", kRelation},
    NamedClass{"ni", kRelation},
    NamedClass{"notin", kRelation},
    NamedClass{"parallel", kRelation},
    NamedClass{"perp", kRelation},
    NamedClass{"prec", kRelation},
    NamedClass{"preceq", kRelation},
    NamedClass{"propto", kRelation},
    NamedClass{"Rightarrow", kRelation},
    NamedClass{"rightarrow", kRelation},
    NamedClass{"sim", kRelation},
    NamedClass{"simeq", kRelation},
    NamedClass{"sqsubseteq", kRelation},
    NamedClass{"sqsupseteq", kRelation},
    NamedClass{"subset", kRelation},
    NamedClass{"subseteq", kRelation},
    NamedClass{"subsetneq", kRelation},
    NamedClass{"succ", kRelation},
    NamedClass{"succeq", kRelation},
    NamedClass{"supset", kRelation},
    NamedClass{"supseteq", kRelation},
    NamedClass{"supsetneq", kRelation},
    NamedClass{"to", kRelation},
    NamedClass{"triangleq", kRelation},
    NamedClass{"vdash", kRelation},
    NamedClass{"stackrel", kRelation},
    NamedClass{"xLeftarrow", kRelation},
    NamedClass{"xLeftrightarrow", kRelation},
    NamedClass{"xRightarrow", kRelation},
    NamedClass{"xhookleftarrow", kRelation},
    NamedClass{"xhookrightarrow", kRelation},
    NamedClass{"xleftarrow", kRelation},
    NamedClass{"xleftharpoondown", kRelation},
    NamedClass{"xleftharpoonup", kRelation},
    NamedClass{"xleftrightarrow", kRelation},
    NamedClass{"xleftrightharpoons", kRelation},
    NamedClass{"xlongleftarrow", kRelation},
    NamedClass{"xlongrightarrow", kRelation},
    NamedClass{"xmapsto", kRelation},
    NamedClass{"xrightarrow", kRelation},
    NamedClass{"xrightharpoondown", kRelation},
    NamedClass{"xrightharpoonup", kRelation},
    NamedClass{"xrightleftharpoons", kRelation},
    NamedClass{"cuberoot", kOpening},
    NamedClass{"fourthroot", kOpening},
    NamedClass{"longdivision", kOpening},
    NamedClass{"mathopen", kOpening},
    NamedClass{"sqrt", kOpening},
    NamedClass{"mathclose", kClosing},
    NamedClass{"mathexclam", kClosing},
    NamedClass{"mathpunct", pair(FenceRole::None, MathClass::Punctuation)},
    NamedClass{"mathinner", kInner},
    NamedClass{"mathord", kOrdinary},
    NamedClass{"lvert", pair(FenceRole::Opening, MathClass::Opening)},
    NamedClass{"lVert", pair(FenceRole::Opening, MathClass::Opening)},
    NamedClass{"rvert", pair(FenceRole::Closing, MathClass::Closing)},
    NamedClass{"rVert", pair(FenceRole::Closing, MathClass::Closing)},
});

static_assert(std::adjacent_find(kNamed.begin(), kNamed.end(),
                                 [](const auto& a, const auto& b) { return a.name == b.name; }) ==
                  kNamed.end(),
              "a command is named twice");

std::optional<MathClassPair> named_class(std::string_view name) {
  const auto it =
      std::lower_bound(kNamed.begin(), kNamed.end(), name,
                       [](const NamedClass& row, std::string_view n) { return row.name < n; });
  if (it == kNamed.end() || it->name != name) return std::nullopt;
  return it->pair;
}

// A binary search without data-dependent branches over the fixed-length table.
std::optional<MathClassPair> table_class(char32_t c) {
  const CodePointRow* base = std::data(kCodePoints);
  std::size_t n = std::size(kCodePoints);
  while (n > 1) {
    const std::size_t half = n / 2;
    base = base[half].code_point <= static_cast<std::uint32_t>(c) ? base + half : base;
    n -= half;
  }
  if (base->code_point != static_cast<std::uint32_t>(c)) return std::nullopt;
  return pair(base->fence, base->math_class);
}

MathClassPair or_ordinary(std::optional<MathClassPair> p) {
  return p.value_or(kOrdinary);
}

MathAtom atom_of(tree::TextRange range, MathClassPair p) {
  return MathAtom{range.start(), range.end(), p.math_class, p.fence};
}

bool is_command_token(SyntaxKind kind) {
  return kind == SyntaxKind::CONTROL_WORD || kind == SyntaxKind::CONTROL_SYMBOL;
}

// \overset{x}{=}, \underset{x}{\to} and \overunderset{x}{y}{=} are relations or binary
// operators when their base (the last argument) is one, as amsmath sets them.
bool takes_class_of_base(std::string_view word) {
  return word == "\\overset" || word == "\\underset" || word == "\\overunderset";
}

// The class of a stacked symbol's base group (or the argument that holds it): that of its one atom
// when the atom is a relation or a binary operator, else ordinary.
MathClassPair base_class(const tree::GreenNode* group) {
  if (syntax::from_raw(group->kind()) == SyntaxKind::ARGUMENT) {
    const auto children = group->children();
    const auto it = std::find_if(children.begin(), children.end(), [](const auto* child) {
      return syntax::from_raw(child->kind()) == SyntaxKind::GROUP;
    });
    if (it == children.end()) return kOrdinary;
    group = (*it)->as_node();
  }
  const tree::GreenElement* only = nullptr;
  for (const tree::GreenElement* child : group->children()) {
    const SyntaxKind kind = syntax::from_raw(child->kind());
    if (kind == SyntaxKind::L_BRACE || kind == SyntaxKind::R_BRACE ||
        kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) {
      continue;
    }
    if (only != nullptr) return kOrdinary;
    only = child;
  }
  if (only == nullptr) return kOrdinary;
  // A command base counts by its control word (no descent into nested stacks: no recursion).
  if (syntax::from_raw(only->kind()) == SyntaxKind::COMMAND) {
    const auto children = only->as_node()->children();
    if (children.empty()) return kOrdinary;
    only = children.front();
  }
  std::optional<MathClassPair> p;
  if (const tree::GreenToken* token = only->as_token())
    p = math::token_class(syntax::from_raw(token->kind()), token->text());
  if (!p || (p->math_class != MathClass::Relation && p->math_class != MathClass::Binary))
    return kOrdinary;
  return pair(FenceRole::None, p->math_class);
}

// The class of the first atom that an element yields, read from the green tree (no cursors
// are made). A SCRIPTED node takes the class of its base, found by a loop, not recursion.
std::optional<MathClassPair> first_atom_class(const tree::GreenElement* element) {
  while (element != nullptr) {
    const SyntaxKind kind = syntax::from_raw(element->kind());
    if (const tree::GreenToken* token = element->as_token()) {
      const std::string_view text = token->text();
      if (kind != SyntaxKind::WORD) return or_ordinary(math::token_class(kind, text));
      if (text.empty()) return std::nullopt;
      return or_ordinary(math::char_class(unicode::decode_at(text, 0).code_point));
    }
    const tree::GreenNode* node = element->as_node();
    switch (kind) {
    case SyntaxKind::GROUP:
    case SyntaxKind::OPTIONAL:
    case SyntaxKind::ENVIRONMENT:
    case SyntaxKind::LEFT_RIGHT:
      return kInner;
    case SyntaxKind::COMMAND: {
      const auto children = node->children();
      const auto word = std::find_if(children.begin(), children.end(), [](const auto* child) {
        return child->as_token() != nullptr && is_command_token(syntax::from_raw(child->kind()));
      });
      if (word == children.end()) return kOrdinary;
      const tree::GreenToken* token = (*word)->as_token();
      if (takes_class_of_base(token->text())) {
        // The base is the last argument; without one the command is an ordinary symbol.
        for (auto it = children.end(); it != word + 1; --it) {
          const SyntaxKind arg_kind = syntax::from_raw((*(it - 1))->kind());
          if (arg_kind == SyntaxKind::GROUP || arg_kind == SyntaxKind::ARGUMENT)
            return base_class((*(it - 1))->as_node());
        }
      }
      return or_ordinary(math::token_class(syntax::from_raw(token->kind()), token->text()));
    }
    case SyntaxKind::SCRIPTED: {
      const tree::GreenElement* base = nullptr;
      for (const tree::GreenElement* child : node->children()) {
        const SyntaxKind child_kind = syntax::from_raw(child->kind());
        if (child_kind != SyntaxKind::SUBSCRIPT && child_kind != SyntaxKind::SUPERSCRIPT &&
            child_kind != SyntaxKind::WHITESPACE && child_kind != SyntaxKind::NEWLINE) {
          base = child;
          break;
        }
      }
      element = base;
      continue;
    }
    default:
      return kOrdinary;
    }
  }
  return std::nullopt;
}

} // namespace

MathAtoms MathAtoms::single(MathAtom atom) {
  MathAtoms out;
  out.atom_ = atom;
  return out;
}

MathAtoms MathAtoms::run(std::uint32_t start, tree::GreenTokenRef token) {
  MathAtoms out;
  out.token_ = std::move(token);
  out.start_ = start;
  return out;
}

std::optional<MathAtom> MathAtoms::next() {
  if (!token_) {
    if (done_) return std::nullopt;
    done_ = true;
    return atom_;
  }
  const std::string_view text = token_->text();
  if (position_ >= text.size()) return std::nullopt;
  const unicode::Decoded d = unicode::decode_at(text, position_);
  const auto length = static_cast<std::uint32_t>(d.length);
  const MathClassPair p = or_ordinary(math::char_class(d.code_point));
  const MathAtom atom{start_ + position_, start_ + position_ + length, p.math_class, p.fence};
  position_ += length;
  return atom;
}

namespace math {

std::optional<MathClassPair> char_class(char32_t c) {
  switch (c) {
  case U'!':
    return kClosing;
  case U'*':
  case U'-':
    return kBinary;
  case U'\u221A':
    return kOrdinary;
  case U'\u221B':
  case U'\u221C':
  case U'\u27CC':
    return kOpening;
  default:
    return table_class(c);
  }
}

std::optional<MathClassPair> command_class(std::string_view name) {
  if (const auto p = named_class(name)) return p;
  if (const SymbolCommand* row = MathSymbolCommands.find(name))
    return pair(row->fence, row->math_class);
  return std::nullopt;
}

std::optional<MathClassPair> token_class(SyntaxKind kind, std::string_view text) {
  if (is_command_token(kind) && text.starts_with('\\')) return command_class(text.substr(1));
  if (text.empty() || !unicode::is_valid_utf8(text)) return std::nullopt;
  const unicode::Decoded d = unicode::decode_at(text, 0);
  if (d.length != text.size()) return std::nullopt;
  return char_class(d.code_point);
}

std::optional<MathClassPair> token_class(const tree::SyntaxToken& token) {
  return token_class(syntax::from_raw(token.raw_kind()), token.text());
}

MathAtoms atoms(const tree::SyntaxElement& element) {
  if (const tree::SyntaxToken* token = element.as_token()) {
    if (syntax::from_raw(token->raw_kind()) == SyntaxKind::WORD)
      return MathAtoms::run(token->offset(), tree::GreenTokenRef::share(&token->green()));
    return MathAtoms::single(atom_of(token->text_range(), or_ordinary(token_class(*token))));
  }
  const tree::SyntaxNode& node = element.node();
  return MathAtoms::single(
      atom_of(node.text_range(), or_ordinary(first_atom_class(&node.green()))));
}

std::optional<MathAtom> char_atom(MathAtoms& atoms) {
  return atoms.next();
}

} // namespace math

} // namespace quorvel::semantic
