/*
 * Assigns a TeX atom class and a fence role to the elements of a formula, with the document range
 * of each atom. A WORD token is read lazily, one atom per character, while any other token or node
 * yields a single atom. Commands are looked up in a hand-written table and then in the generated
 * symbol table; characters go through a few fixed cases and then a search by code point. The
 * lookups return nothing for an unknown symbol, and the code that builds atoms turns that into an
 * ordinary one. Nodes are classified from the green tree, without making cursors for their
 * children.
 */
#include "semantic/math_class.hpp"

#include "semantic/perfect_hash.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel::semantic {

namespace {

using syntax::SyntaxKind;

// The row type of kCodePoints, so it has to be declared before the generated include below.
// table_class relies on the rows being in ascending order of code point.
struct CodePointRow {
  std::uint32_t code_point;
  FenceRole fence;
  MathClass math_class;
};

// The row type that MathSymbolCommands.find returns, also needed before the include. Names are
// looked up without their backslash.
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

// None of these shared pairs carries a fence role. A symbol that also acts as a fence needs its
// own pair, as `\{` and `\lvert` have in kNamed; `\mathopen` uses kOpening and so has the class
// without the role.
constexpr MathClassPair kOrdinary = pair(FenceRole::None, MathClass::Ordinary);
constexpr MathClassPair kOperator = pair(FenceRole::None, MathClass::LargeOperator);
constexpr MathClassPair kBinary = pair(FenceRole::None, MathClass::Binary);
constexpr MathClassPair kRelation = pair(FenceRole::None, MathClass::Relation);
constexpr MathClassPair kOpening = pair(FenceRole::None, MathClass::Opening);
constexpr MathClassPair kClosing = pair(FenceRole::None, MathClass::Closing);
constexpr MathClassPair kInner = pair(FenceRole::None, MathClass::Inner);

// A name held inline: a table of string views would hold a pointer per row, which the loader
// of a position-independent program writes at every start.
struct NamedClass {
  // In bytes, without the backslash. A longer command name needs a larger value here, and `size`
  // can count up to 255.
  static constexpr std::size_t kMaxName = 23;

  std::array<char, kMaxName> bytes;
  std::uint8_t size;
  MathClassPair pair;

  // The view points into this row, so it must not outlive the row or be kept across a move of it.
  constexpr std::string_view name() const { return std::string_view(bytes.data(), size); }
};

// Being consteval, the throw is never run: a name of 24 bytes or more stops the build instead. The
// bytes after the name stay zero, and `size` alone marks where it ends.
consteval NamedClass named(std::string_view name, MathClassPair math) {
  if (name.size() > NamedClass::kMaxName) throw "name too long for NamedClass";
  NamedClass row{{}, static_cast<std::uint8_t>(name.size()), math};
  std::copy(name.begin(), name.end(), row.bytes.begin());
  return row;
}

// Sorts a copy at compile time, so the list below can stay grouped by meaning and a new entry can
// go anywhere in it.
template <std::size_t N>
constexpr std::array<NamedClass, N> sorted(std::array<NamedClass, N> rows) {
  // The order is by bytes and must match the comparison in named_class. Capitals come before small
  // letters, so `Colonapprox` sorts before `arccos`.
  std::sort(rows.begin(), rows.end(),
            [](const NamedClass& a, const NamedClass& b) { return a.name() < b.name(); });
  return rows;
}

// Commands whose class TeX documents rely on, before the symbol table: the operator names of
// the kernel and amsmath, the class-setting primitives, the control symbols \{ \| \}, the
// amsmath delimiters, the stacked relation and binary operator and the extensible arrows of
// amsmath and mathtools (relations whatever their arguments), and a few symbols whose table
// class does not fit their common use.
constexpr auto kNamed = sorted(std::array{
    named("arccos", kOperator),
    named("arcsin", kOperator),
    named("arctan", kOperator),
    named("arg", kOperator),
    named("cos", kOperator),
    named("cosh", kOperator),
    named("cot", kOperator),
    named("coth", kOperator),
    named("csc", kOperator),
    named("deg", kOperator),
    named("det", kOperator),
    named("dim", kOperator),
    named("exp", kOperator),
    named("gcd", kOperator),
    named("hom", kOperator),
    named("inf", kOperator),
    named("ker", kOperator),
    named("lg", kOperator),
    named("lim", kOperator),
    named("liminf", kOperator),
    named("limsup", kOperator),
    named("ln", kOperator),
    named("log", kOperator),
    named("max", kOperator),
    named("min", kOperator),
    named("Pr", kOperator),
    named("sec", kOperator),
    named("sin", kOperator),
    named("sinh", kOperator),
    named("sup", kOperator),
    named("tan", kOperator),
    named("tanh", kOperator),
    named("{", pair(FenceRole::Opening, MathClass::Opening)),
    named("|", pair(FenceRole::Middle, MathClass::Fence)),
    named("}", pair(FenceRole::Closing, MathClass::Closing)),
    named("mathop", kOperator),
    named("operatorname", kOperator),
    named("amalg", kBinary),
    named("ast", kBinary),
    named("bigtriangledown", kBinary),
    named("bigtriangleup", kBinary),
    named("bullet", kBinary),
    named("cap", kBinary),
    named("cdot", kBinary),
    named("circ", kBinary),
    named("cup", kBinary),
    named("dagger", kBinary),
    named("ddagger", kBinary),
    named("diamond", kBinary),
    named("div", kBinary),
    named("land", kBinary),
    named("lor", kBinary),
    named("mathbin", kBinary),
    named("mp", kBinary),
    named("odot", kBinary),
    named("ominus", kBinary),
    named("oplus", kBinary),
    named("oslash", kBinary),
    named("otimes", kBinary),
    named("pm", kBinary),
    named("setminus", kBinary),
    named("sqcap", kBinary),
    named("sqcup", kBinary),
    named("star", kBinary),
    named("times", kBinary),
    named("triangleleft", kBinary),
    named("triangleright", kBinary),
    named("uplus", kBinary),
    named("vee", kBinary),
    named("wedge", kBinary),
    named("wr", kBinary),
    named("stackbin", kBinary),
    named("approx", kRelation),
    named("approxeq", kRelation),
    named("asymp", kRelation),
    named("Colonapprox", kRelation),
    named("colonapprox", kRelation),
    named("Coloneq", kRelation),
    named("coloneq", kRelation),
    named("Coloneqq", kRelation),
    named("coloneqq", kRelation),
    named("Colonsim", kRelation),
    named("colonsim", kRelation),
    named("cong", kRelation),
    named("dashv", kRelation),
    named("doteq", kRelation),
    named("Eqcolon", kRelation),
    named("eqcolon", kRelation),
    named("Eqqcolon", kRelation),
    named("eqqcolon", kRelation),
    named("equiv", kRelation),
    named("ge", kRelation),
    named("geq", kRelation),
    named("gets", kRelation),
    named("gg", kRelation),
    named("ggg", kRelation),
    named("gtrsim", kRelation),
    named("hookleftarrow", kRelation),
    named("hookrightarrow", kRelation),
    named("iff", kRelation),
    named("impliedby", kRelation),
    named("implies", kRelation),
    named("in", kRelation),
    named("le", kRelation),
    named("Leftarrow", kRelation),
    named("leftarrow", kRelation),
    named("Leftrightarrow", kRelation),
    named("leftrightarrow", kRelation),
    named("leq", kRelation),
    named("lesssim", kRelation),
    named("ll", kRelation),
    named("lll", kRelation),
    named("Longleftrightarrow", kRelation),
    named("longmapsto", kRelation),
    named("Longrightarrow", kRelation),
    named("longrightarrow", kRelation),
    named("mapsto", kRelation),
    named("mathrel", kRelation),
    named("mid", kRelation),
    named("models", kRelation),
    named("ne", kRelation),
    named("neq", kRelation),
    named("ni", kRelation),
    named("notin", kRelation),
    named("parallel", kRelation),
    named("perp", kRelation),
    named("prec", kRelation),
    named("preceq", kRelation),
    named("propto", kRelation),
    named("Rightarrow", kRelation),
    named("rightarrow", kRelation),
    named("sim", kRelation),
    named("simeq", kRelation),
    named("sqsubseteq", kRelation),
    named("sqsupseteq", kRelation),
    named("subset", kRelation),
    named("subseteq", kRelation),
    named("subsetneq", kRelation),
    named("succ", kRelation),
    named("succeq", kRelation),
    named("supset", kRelation),
    named("supseteq", kRelation),
    named("supsetneq", kRelation),
    named("to", kRelation),
    named("triangleq", kRelation),
    named("vdash", kRelation),
    named("stackrel", kRelation),
    named("xLeftarrow", kRelation),
    named("xLeftrightarrow", kRelation),
    named("xRightarrow", kRelation),
    named("xhookleftarrow", kRelation),
    named("xhookrightarrow", kRelation),
    named("xleftarrow", kRelation),
    named("xleftharpoondown", kRelation),
    named("xleftharpoonup", kRelation),
    named("xleftrightarrow", kRelation),
    named("xleftrightharpoons", kRelation),
    named("xlongleftarrow", kRelation),
    named("xlongrightarrow", kRelation),
    named("xmapsto", kRelation),
    named("xrightarrow", kRelation),
    named("xrightharpoondown", kRelation),
    named("xrightharpoonup", kRelation),
    named("xrightleftharpoons", kRelation),
    named("cuberoot", kOpening),
    named("fourthroot", kOpening),
    named("longdivision", kOpening),
    named("mathopen", kOpening),
    named("sqrt", kOpening),
    named("mathclose", kClosing),
    named("mathexclam", kClosing),
    named("mathpunct", pair(FenceRole::None, MathClass::Punctuation)),
    named("mathinner", kInner),
    named("mathord", kOrdinary),
    named("lvert", pair(FenceRole::Opening, MathClass::Opening)),
    named("lVert", pair(FenceRole::Opening, MathClass::Opening)),
    named("rvert", pair(FenceRole::Closing, MathClass::Closing)),
    named("rVert", pair(FenceRole::Closing, MathClass::Closing)),
});

// Equal names are neighbours after sorting, so comparing adjacent rows finds every duplicate. With
// two rows for one name, the lookup would return just one of them, whichever the sort put first.
static_assert(std::adjacent_find(kNamed.begin(), kNamed.end(),
                                 [](const auto& a, const auto& b) {
                                   return a.name() == b.name();
                                 }) == kNamed.end(),
              "a command is named twice");

// The name comes without its backslash, and case matters: `Pr` is listed, `pr` is not.
std::optional<MathClassPair> named_class(std::string_view name) {
  const auto it =
      std::lower_bound(kNamed.begin(), kNamed.end(), name,
                       [](const NamedClass& row, std::string_view n) { return row.name() < n; });
  // lower_bound gives the first row that is not less than the name, which may be a different one:
  // `arcs` lands on `arcsin`. Only an exact match counts.
  if (it == kNamed.end() || it->name() != name) return std::nullopt;
  return it->pair;
}

// A binary search without data-dependent branches over the fixed-length table.
std::optional<MathClassPair> table_class(char32_t c) {
  // The table needs at least one row, because the row at `base` is read after the loop even when
  // the loop never runs.
  const CodePointRow* base = std::data(kCodePoints);
  std::size_t n = std::size(kCodePoints);
  // If a row for `c` exists, it stays within the `n` rows from `base`. With code points 10, 20,
  // 30, 40, 50 and 40 wanted, n = 5 moves base to 30, n = 3 moves it to 40, and n = 2 leaves it
  // there because 50 is too large.
  while (n > 1) {
    const std::size_t half = n / 2;
    base = base[half].code_point <= static_cast<std::uint32_t>(c) ? base + half : base;
    // Subtracting `half`, rather than setting n to it, keeps the middle row of an odd range and
    // makes the number of steps depend on the table length alone.
    n -= half;
  }
  // The search ends on some row even for a code point that is not in the table, so the match has
  // to be confirmed.
  if (base->code_point != static_cast<std::uint32_t>(c)) return std::nullopt;
  return pair(base->fence, base->math_class);
}

MathClassPair or_ordinary(std::optional<MathClassPair> p) {
  return p.value_or(kOrdinary);
}

// MathAtom takes the class before the fence role, the reverse of the order in MathClassPair.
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
  // An ARGUMENT node is only a wrapper here: the search moves on to its first GROUP child, and an
  // argument without one counts as ordinary.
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
    // Braces and white space around the symbol are not atoms, so `{ = }` is still a base with one
    // atom.
    if (kind == SyntaxKind::L_BRACE || kind == SyntaxKind::R_BRACE ||
        kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) {
      continue;
    }
    // A second element makes the base a formula of its own, which is ordinary whatever its parts
    // are.
    if (only != nullptr) return kOrdinary;
    only = child;
  }
  if (only == nullptr) return kOrdinary;
  // A command base counts by its control word (no descent into nested stacks: no recursion).
  if (syntax::from_raw(only->kind()) == SyntaxKind::COMMAND) {
    // The first child of the command stands for it, so `{\to}` is looked up as `\to` and gives a
    // relation.
    const auto children = only->as_node()->children();
    if (children.empty()) return kOrdinary;
    only = children.front();
  }
  // Stays empty when the single element is another kind of node, such as a nested group, and also
  // for a word of several characters: `{==}` is one token, but token_class accepts one character
  // only.
  std::optional<MathClassPair> p;
  if (const tree::GreenToken* token = only->as_token())
    p = math::token_class(syntax::from_raw(token->kind()), token->text());
  // Other classes do not pass through the stack: `\overset{x}{\lim}` is ordinary although `\lim`
  // is a large operator.
  if (!p || (p->math_class != MathClass::Relation && p->math_class != MathClass::Binary))
    return kOrdinary;
  return pair(FenceRole::None, p->math_class);
}

// The class of the first atom that an element yields, read from the green tree (no cursors
// are made). A SCRIPTED node takes the class of its base, found by a loop, not recursion.
std::optional<MathClassPair> first_atom_class(const tree::GreenElement* element) {
  // The loop goes round again only for a SCRIPTED node, each time one level deeper, so it ends
  // with the nesting. Called with a node, it reaches a token only as the base of such a node.
  while (element != nullptr) {
    const SyntaxKind kind = syntax::from_raw(element->kind());
    if (const tree::GreenToken* token = element->as_token()) {
      const std::string_view text = token->text();
      // Only a WORD can hold several atoms. Any other token is looked up as a whole, so a control
      // word keeps its full name.
      if (kind != SyntaxKind::WORD) return or_ordinary(math::token_class(kind, text));
      if (text.empty()) return std::nullopt;
      // Only the first character counts here: a base word `=a` gives the class of `=`.
      return or_ordinary(math::char_class(unicode::decode_at(text, 0).code_point));
    }
    const tree::GreenNode* node = element->as_node();
    switch (kind) {
    case SyntaxKind::GROUP:
    case SyntaxKind::OPTIONAL:
    case SyntaxKind::ENVIRONMENT:
    case SyntaxKind::LEFT_RIGHT:
      // The contents are not examined, so a delimiter inside a group gives the group neither its
      // class nor its fence role.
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
          // Walking back from the end finds the last argument first and skips anything after it
          // that is not one. In `\overset{x}{=}` the first hit is `{=}`, which makes the command a
          // relation; the walk stops before the control word.
          const SyntaxKind arg_kind = syntax::from_raw((*(it - 1))->kind());
          if (arg_kind == SyntaxKind::GROUP || arg_kind == SyntaxKind::ARGUMENT)
            return base_class((*(it - 1))->as_node());
        }
      }
      // The arguments play no part here, so `\xrightarrow{f}` is a relation by its name alone.
      return or_ordinary(math::token_class(syntax::from_raw(token->kind()), token->text()));
    }
    case SyntaxKind::SCRIPTED: {
      // The base is the first child that is neither a script nor white space.
      const tree::GreenElement* base = nullptr;
      for (const tree::GreenElement* child : node->children()) {
        const SyntaxKind child_kind = syntax::from_raw(child->kind());
        if (child_kind != SyntaxKind::SUBSCRIPT && child_kind != SyntaxKind::SUPERSCRIPT &&
            child_kind != SyntaxKind::WHITESPACE && child_kind != SyntaxKind::NEWLINE) {
          base = child;
          break;
        }
      }
      // A node with scripts but no base leaves this null, which ends the loop with no class;
      // atoms() then makes it ordinary.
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

// Leaves `token_` empty, which is how next() tells a single atom from a run.
MathAtoms MathAtoms::single(MathAtom atom) {
  MathAtoms out;
  out.atom_ = atom;
  return out;
}

// The token reference is kept in the object because next() reads the token's text again on every
// call.
MathAtoms MathAtoms::run(std::uint32_t start, tree::GreenTokenRef token) {
  MathAtoms out;
  out.token_ = std::move(token);
  out.start_ = start;
  return out;
}

// A single atom is returned once and then nothing. A run ends when its text is used up, so an
// empty word yields no atom at all.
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
  // Positions are byte offsets in the document. For the word `a√b` at offset 10 the atoms cover 10
  // to 11, 11 to 14 and 14 to 15, since the root sign takes three bytes.
  const MathAtom atom{start_ + position_, start_ + position_ + length, p.math_class, p.fence};
  position_ += length;
  return atom;
}

namespace math {

std::optional<MathClassPair> char_class(char32_t c) {
  // These cases are decided before the table is searched, so a row for one of these characters has
  // no effect on the result.
  switch (c) {
  case U'!':
    return kClosing;
  case U'*':
  case U'-':
    return kBinary;
  // The bare root sign is ordinary, whereas the command `\sqrt` is Opening in kNamed. The three
  // characters below agree with their commands `\cuberoot`, `\fourthroot` and `\longdivision`.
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

// The name must come without its backslash. kNamed is asked first, so its entry wins when the
// generated table lists the same command.
std::optional<MathClassPair> command_class(std::string_view name) {
  if (const auto p = named_class(name)) return p;
  if (const SymbolCommand* row = MathSymbolCommands.find(name))
    return pair(row->fence, row->math_class);
  return std::nullopt;
}

// Gives nothing for an unknown symbol, which lets a caller tell it from one that is known to be
// ordinary.
std::optional<MathClassPair> token_class(SyntaxKind kind, std::string_view text) {
  // Removing the backslash turns the control symbol `\{` into the name `{`, which is an opening
  // fence in kNamed. A bare `{` is looked up as a character instead.
  if (is_command_token(kind) && text.starts_with('\\')) return command_class(text.substr(1));
  if (text.empty() || !unicode::is_valid_utf8(text)) return std::nullopt;
  const unicode::Decoded d = unicode::decode_at(text, 0);
  // The first character must fill the whole token: `=` passes, while `==` decodes to length 1 out
  // of 2 and has no class.
  if (d.length != text.size()) return std::nullopt;
  return char_class(d.code_point);
}

std::optional<MathClassPair> token_class(const tree::SyntaxToken& token) {
  return token_class(syntax::from_raw(token.raw_kind()), token.text());
}

MathAtoms atoms(const tree::SyntaxElement& element) {
  if (const tree::SyntaxToken* token = element.as_token()) {
    // A word is not classified here: its characters are looked up one at a time as next() is
    // called.
    if (syntax::from_raw(token->raw_kind()) == SyntaxKind::WORD)
      return MathAtoms::run(token->offset(), tree::GreenTokenRef::share(&token->green()));
    return MathAtoms::single(atom_of(token->text_range(), or_ordinary(token_class(*token))));
  }
  const tree::SyntaxNode& node = element.node();
  // A node makes one atom over its whole range, scripts and arguments included, even though the
  // class comes from its base or control word alone.
  return MathAtoms::single(
      atom_of(node.text_range(), or_ordinary(first_atom_class(&node.green()))));
}

// Advances the caller's MathAtoms, so repeated calls walk through the atoms and then give nothing.
std::optional<MathAtom> char_atom(MathAtoms& atoms) {
  return atoms.next();
}

} // namespace math

} // namespace quorvel::semantic
