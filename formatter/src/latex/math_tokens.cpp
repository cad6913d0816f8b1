/*
 * Turns a run of math elements into layout pieces and chooses the separator between neighbours
 * from their math classes. math_atoms cuts each element into SpacedAtom values; MathRun::walk
 * turns white space, comments and line breaks into pending flags, and MathRun::place reads those
 * flags with what it remembers of the previous atom to emit nothing, a space or a hard line. When
 * a list of breaks is passed in, note_relation also records the pieces before which a line may be
 * broken. A MathRun serves one run only, as its results are moved out at the end.
 */
#include "latex/math_tokens.hpp"

#include "base/internal_error.hpp"
#include "latex/dispatch.hpp"
#include "latex/green_walk.hpp"
#include "latex/handlers.hpp"
#include "latex/node_predicates.hpp"
#include "latex/open_verbatim.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"
#include "latex/trivia_run.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

namespace quorvel::formatter::core {

namespace {

using semantic::FenceRole;
using semantic::MathClass;

// Line breaks count as blank here as well, since walk counts NEWLINE tokens inside a blank run;
// comments do not.
bool is_blank(const SyntaxElement& element) {
  return element.is_token() && is_trivia_run_kind(kind_of(element));
}

bool is_operator_class(MathClass c) {
  return c == MathClass::Binary || c == MathClass::Relation;
}

bool is_closing(MathClass c, FenceRole fence) {
  return c == MathClass::Closing || fence == FenceRole::Closing;
}

// Decodes a whole code point, so letters outside ASCII count too. The empty check comes first
// because there is nothing to decode at offset 0.
bool starts_with_letter(std::string_view text) {
  if (text.empty()) return false;
  return unicode::is_alphabetic(unicode::decode_at(text, 0).code_point);
}

// The first atom of the element after `token` that is not white space, in the same parent.
std::optional<semantic::MathAtom> next_atom(const SyntaxToken& token) {
  std::optional<SyntaxElement> next = token.next_sibling_or_token();
  while (next && is_blank(*next))
    next = next->next_sibling_or_token();
  if (!next) return std::nullopt;
  semantic::MathAtoms atoms = semantic::math::atoms(*next);
  return atoms.next();
}

// The base of a SCRIPTED node: its first child that is neither white space nor a script.
std::optional<SyntaxElement> scripted_base(const SyntaxNode& node) {
  // Gives nothing when the node holds only scripts and white space; nucleus then stops at the
  // SCRIPTED node itself.
  for (const SyntaxElement& child : node.children_with_tokens()) {
    const SyntaxKind kind = kind_of(child);
    if (kind != SyntaxKind::SUBSCRIPT && kind != SyntaxKind::SUPERSCRIPT && !is_blank(child)) {
      return child;
    }
  }
  return std::nullopt;
}

// The element that decides how an element reads as a symbol: the base under any scripts (TeX
// gives a scripted atom the class of its nucleus).
SyntaxElement nucleus(const SyntaxElement& element) {
  SyntaxElement at = element;
  // Loops because the base of a scripted node can be scripted in turn.
  while (is_node_of(at, SyntaxKind::SCRIPTED)) {
    std::optional<SyntaxElement> base = scripted_base(at.node());
    if (!base) break;
    at = std::move(*base);
  }
  return at;
}

// A control word, or a command node that is only its control word (no argument).
std::optional<SyntaxToken> bare_control_word(const SyntaxElement& element) {
  // Equal first and last tokens mean the command is a single token, so `\leq` passes and
  // `\frac{a}{b}` does not. A node without tokens compares equal as well, and the check on `token`
  // below catches it.
  std::optional<SyntaxToken> token;
  if (element.is_token()) {
    token = element.token();
  } else if (is_node_of(element, SyntaxKind::COMMAND) &&
             element.node().first_token() == element.node().last_token()) {
    token = element.node().first_token();
  }
  if (!token || kind_of(*token) != SyntaxKind::CONTROL_WORD) return std::nullopt;
  return token;
}

// False at the edge of the parent: white space outside the parent node is not seen.
bool blank_before(const SyntaxToken& token) {
  const std::optional<SyntaxElement> before = token.prev_sibling_or_token();
  return before && is_blank(*before);
}

bool blank_after(const SyntaxToken& token) {
  const std::optional<SyntaxElement> after = token.next_sibling_or_token();
  return after && is_blank(*after);
}

// One character (or joined characters) of a word.
struct CharAtom {
  std::size_t begin = 0; // byte offsets in the word's text
  std::size_t end = 0;
  MathClass math_class = MathClass::Ordinary;
  FenceRole fence = FenceRole::None;
};

// Works in two passes: the first joins characters that must not be parted, the second sets the
// spacing flags, which need the atom that follows. `a<=b` becomes three atoms, a, <= and b.
std::vector<SpacedAtom> word_atoms(const SyntaxToken& token) {
  const std::string_view text = token.text();
  std::vector<CharAtom> chars;
  semantic::MathAtoms atoms = semantic::math::atoms(SyntaxElement(token));
  while (const std::optional<semantic::MathAtom> atom = atoms.next()) {
    // Atom positions count from the start of the source, so the token's offset is taken off to
    // index into its text.
    const std::size_t begin = atom->start - token.offset();
    const std::size_t end = atom->end - token.offset();
    const std::string_view ch = text.substr(begin, end - begin);
    if (!chars.empty()) {
      CharAtom& last = chars.back();
      const std::string_view last_text = text.substr(last.begin, last.end - last.begin);
      // Relations written with several characters (<=, ==), := and :: are one atom.
      const bool relation_run =
          last.math_class == MathClass::Relation && atom->math_class == MathClass::Relation;
      const bool colon_equals = last_text == ":" && ch == "=";
      const bool double_colon = last_text == ":" && ch == ":";
      // The joined atom takes the class Relation, so `:=` is spaced like `=` even where the colon
      // alone is punctuation.
      if (relation_run || colon_equals) {
        last.end = end;
        last.math_class = MathClass::Relation;
        last.fence = FenceRole::None;
        continue;
      }
      // Keeps the class of the first colon. The text is now "::", so the colon tests above no
      // longer match and a third colon starts a new atom.
      if (double_colon) {
        last.end = end;
        continue;
      }
      // A backslash inside a word (the character constant `\- after \catcode) escapes the
      // character after it: a space between them would make a control space of it.
      if (last_text == "\\") {
        last.end = end;
        last.math_class = MathClass::Ordinary;
        last.fence = FenceRole::None;
        continue;
      }
    }
    chars.push_back(CharAtom{begin, end, atom->math_class, atom->fence});
  }

  std::vector<SpacedAtom> out;
  out.reserve(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const CharAtom& c = chars[i];
    const std::string_view ch = text.substr(c.begin, c.end - c.begin);
    SpacedAtom atom;
    atom.ir = Ir::verbatim_borrowed(ch);
    atom.math_class = c.math_class;
    atom.fence = c.fence;
    atom.sign = ch == "+" || ch == "-";
    atom.colon = ch == ":" && c.math_class == MathClass::Punctuation;
    atom.slash = ch == "/";
    atom.letter = starts_with_letter(ch);
    atom.relation_char = c.math_class == MathClass::Relation;
    // Within the word the next character decides; for the last one, next_atom looks past white
    // space to the following sibling. It stays empty at the end of the parent.
    std::optional<std::pair<MathClass, FenceRole>> next;
    if (i + 1 < chars.size()) {
      next = std::pair{chars[i + 1].math_class, chars[i + 1].fence};
    } else if (const std::optional<semantic::MathAtom> after = next_atom(token)) {
      next = std::pair{after->math_class, after->fence};
    }
    // Only a slash at the edge of the word can touch white space outside it. `a /b` makes the
    // slash spaced, because its word starts with it, while `a/b` does not; an operator right after
    // the slash also does.
    if (atom.slash) {
      const bool outer_space =
          (i == 0 && blank_before(token)) || (i + 1 == chars.size() && blank_after(token));
      atom.spaced_slash = outer_space || (next && is_operator_class(next->first));
    }
    // In `(0-)` the minus has a closing delimiter after it and no right operand, so it is set
    // without spaces.
    atom.tight_minus = ch == "-" && next && is_closing(next->first, next->second);
    out.push_back(std::move(atom));
  }
  return out;
}

// Serves everything but words. The second call to next() checks that there is no further atom;
// none or several is an internal error, because one SpacedAtom can carry only one class and fence.
SpacedAtom single_atom(const SyntaxElement& element, const FormatContext& context, bool compact) {
  semantic::MathAtoms atoms = semantic::math::atoms(element);
  const std::optional<semantic::MathAtom> first = atoms.next();
  if (!first || atoms.next()) {
    base::internal_error(element.is_token() ? "a math token has one semantic atom"
                                            : "a structural math element has one semantic atom");
  }
  SpacedAtom atom;
  atom.ir = math_element_layout(element, context, compact);
  atom.math_class = first->math_class;
  atom.fence = first->fence;
  const bool operator_class = is_operator_class(first->math_class);
  if (element.is_token()) {
    const bool control_word = kind_of(element) == SyntaxKind::CONTROL_WORD;
    atom.control_word = control_word;
    atom.operator_command = control_word && operator_class;
    return atom;
  }
  const SyntaxNode& node = element.node();
  const std::optional<SyntaxToken> first_token = node.first_token();
  const std::optional<SyntaxToken> last_token = node.last_token();
  // `x_\alpha` ends in a control word although it starts with a letter, so a letter placed after
  // it still needs a space.
  const bool ends_in_control_word = last_token && kind_of(*last_token) == SyntaxKind::CONTROL_WORD;
  atom.letter = first_token && starts_with_letter(first_token->text());
  atom.control_word = ends_in_control_word;
  // Marks a scripted relation such as `=^{x}`, whose colon may stand at the end of the word before
  // it.
  atom.joins_colon = first->math_class == MathClass::Relation && first_token &&
                     first_token->text().starts_with('=');
  // `<=^{x}`: the scripted `=` continues the relation the word before it ends with.
  if (first->math_class == MathClass::Relation && first_token &&
      kind_of(*first_token) == SyntaxKind::WORD && !first_token->text().empty()) {
    const std::optional<semantic::MathClassPair> lead =
        semantic::math::char_class(unicode::decode_at(first_token->text(), 0).code_point);
    atom.joins_relation = lead && lead->math_class == MathClass::Relation;
  }
  // A relation or binary operator written as a control word keeps its spaces in scripts, with
  // scripts of its own too (`\leq_{x}`).
  const bool scripted_command =
      kind_of(node) == SyntaxKind::SCRIPTED && bare_control_word(nucleus(element)).has_value();
  atom.operator_command = operator_class && (ends_in_control_word || scripted_command);
  return atom;
}

// The spacing an atom gets, which can differ from its math class: a unary minus counts as
// Ordinary. TightMinus allows no space on either side outside compact mode.
enum class SpacingKind : std::uint8_t { Ordinary, Binary, Relation, TightMinus };

class MathRun {
public:
  // Recording breaks goes only with full spacing, so the constructor that takes a list fixes
  // `compact_` to false.
  MathRun(const FormatContext& context, bool compact) : context_(context), compact_(compact) {}
  MathRun(const FormatContext& context, std::vector<RelationBreak>* breaks)
      : context_(context), compact_(false), breaks_(breaks) {}

  Ir run(const std::vector<SyntaxElement>& elements) && {
    walk(elements);
    return Ir::concat(std::move(out_));
  }

  // One of the elements holds a command whose verbatim argument is missing.
  bool line_holds_open_verbatim(std::span<const SyntaxElement> elements) const {
    for (const SyntaxElement& element : elements) {
      if (element.is_node() && holds_open_verbatim(element.node().green(), context_)) return true;
    }
    return false;
  }

  // The pieces of the run (with `breaks`, what `run` concatenates).
  std::vector<Ir> take_pieces(const std::vector<SyntaxElement>& elements) && {
    walk(elements);
    return std::move(out_);
  }

private:
  void walk(const std::vector<SyntaxElement>& elements) {
    std::size_t i = 0;
    // The first element of the current source line.
    std::size_t line_first = 0;
    while (i < elements.size()) {
      // Index of the first blank, which is where the source line ends for the verbatim check
      // below.
      const std::size_t at = i;
      const SyntaxElement& element = elements[i++];
      if (is_blank(element)) {
        std::size_t newlines = kind_of(element) == SyntaxKind::NEWLINE ? 1 : 0;
        while (i < elements.size() && is_blank(elements[i])) {
          if (kind_of(elements[i]) == SyntaxKind::NEWLINE) ++newlines;
          ++i;
        }
        if (newlines > 0) {
          // A line that holds a `\verb` without its argument keeps its line break: joined, the
          // next line could give it a delimiter, and the next reading another parse.
          if (emitted_ && i < elements.size() &&
              line_holds_open_verbatim(std::span(elements).subspan(line_first, at - line_first))) {
            keep_break_ = true;
          }
          line_first = i;
        }
        // White space is only noted here. Blanks before the first item are ignored, and blanks at
        // the end never reach the output, because a separator is written only when something
        // follows.
        if (emitted_) {
          space_pending_ = true;
          // Only a comment asks whether there was a line break; an atom treats it as a space
          // unless `keep_break_` is set. That is how source lines are joined.
          newline_pending_ = newlines > 0;
        }
        continue;
      }
      // A comment keeps its place, on its own line or behind the text it followed. Setting
      // `after_break_` forces a hard line before the next item, which would otherwise be swallowed
      // by the comment.
      if (is_token_of(element, SyntaxKind::COMMENT)) {
        keep_break_ = false;
        if (newline_pending_ || after_break_) {
          out_.push_back(Ir::hard_line());
        } else if (space_pending_) {
          out_.push_back(Ir::verbatim_borrowed(" "));
        }
        out_.push_back(Ir::verbatim_borrowed(element.token().text()));
        emitted_ = true;
        after_break_ = true;
        space_pending_ = false;
        newline_pending_ = false;
        colon_item_ = std::nullopt;
        continue;
      }
      const bool line_break = is_node_of(element, SyntaxKind::LINE_BREAK);
      const std::uint8_t kind = breaks_ ? operator_kind(element) : 0;
      std::vector<SpacedAtom> atoms = math_atoms(element, context_, compact_);
      // note_relation must run before place: it reads the pending space and the previous atom, and
      // takes the size of `out_` before a separator is added. The flags are cleared after the
      // first atom, so they affect only the start of an element.
      for (SpacedAtom& atom : atoms) {
        if (breaks_) note_relation(atom, kind);
        place(std::move(atom));
        keep_break_ = false;
        after_break_ = line_break;
        space_pending_ = false;
        newline_pending_ = false;
      }
    }
    // A run that ends in a comment or a LINE_BREAK node ends with a hard line; callers that add
    // their own break trim it.
    if (after_break_) out_.push_back(Ir::hard_line());
  }

  // Keeps the fence depth, and offers a break before a relation at depth 0 that is neither
  // `\mid` (with or without scripts) nor after a top-level `\mid` (the condition of set
  // notation stays whole), nor `\cdot`, nor the second half of a colon or of a relation written
  // apart from its `=` or its scripts (`:=^{x}`, `<=^{x}`).
  void note_relation(const SpacedAtom& atom, std::uint8_t kind) {
    // A closing fence lowers the depth before the test and an opening one raises it after, so in
    // `(a=b)=c` only the second `=` is at depth 0. The guard keeps an unmatched closing fence from
    // wrapping the unsigned depth.
    if (atom.fence == FenceRole::Closing && depth_ > 0) --depth_;
    const bool mid = kind == 3;
    // Stays set for the rest of the run. A `\mid` within fences is deeper than 0 and does not set
    // it.
    if (depth_ == 0 && mid) after_mid_ = true;
    const bool continues = !space_pending_ && atom.joins_relation && prev_relation_char_;
    if (depth_ == 0 && kind != 2 && !mid && !after_mid_ && emitted_ && !prev_colon_ && !continues &&
        atom.math_class == MathClass::Relation) {
      // Points at the next piece to be written, which is the separator if place adds one. The
      // `emitted_` test above means that something always stands before a break. place fills in
      // `separated` later.
      breaks_->push_back(RelationBreak{out_.size(), false});
      pending_mark_ = true;
    }
    if (atom.fence == FenceRole::Opening) ++depth_;
  }

  void place(SpacedAtom atom) {
    // A colon right before a relation that joins it (`:=` written apart) moves to it.
    bool separator_ruled_out = false;
    // The two halves of one relation were adjacent in the source, so nothing may come between
    // them.
    if (!space_pending_ && !after_break_ && atom.joins_relation && prev_relation_char_) {
      separator_ruled_out = true;
    } else if (!space_pending_ && !after_break_ && atom.joins_colon && prev_colon_) {
      separator_ruled_out = true;
      // In `a:=^{x}` the colon was set tight as punctuation, but now begins a relation and needs a
      // space before it, giving `a :=^{x}`. The space is joined into the colon's own piece instead
      // of being inserted, so the piece indexes already stored in `breaks_` stay valid.
      if (colon_unspaced_ && colon_item_ && *colon_item_ < out_.size()) {
        out_[*colon_item_] = Ir::concat(Ir::verbatim_borrowed(" "), std::move(out_[*colon_item_]));
      }
    }
    SpacingKind kind = SpacingKind::Ordinary;
    if (atom.tight_minus) {
      kind = SpacingKind::TightMinus;
    } else if (atom.math_class == MathClass::Relation) {
      kind = SpacingKind::Relation;
    } else if (atom.math_class == MathClass::Binary) {
      // A binary operator without a left operand is a sign. In `a=-1` the minus follows a relation
      // and becomes Ordinary, so the result is `a = -1` with no space before the 1.
      const bool unary = prev_class_ == MathClass::LargeOperator ||
                         prev_class_ == MathClass::Binary || prev_class_ == MathClass::Relation ||
                         prev_class_ == MathClass::Punctuation || prev_opening_;
      kind = unary ? SpacingKind::Ordinary : SpacingKind::Binary;
    }
    bool wide = atom.spaced_slash;
    if (!wide && atom.slash) {
      // A slash not spaced by its surroundings is still wide after an operator; in compact mode
      // only after an operator written as a command, since other operators have no spaces there.
      wide = compact_ ? prev_operator_command_
                      : (prev_kind_ == SpacingKind::Binary || prev_kind_ == SpacingKind::Relation);
    }
    bool gap = false;
    if (!compact_) {
      // Between ordinary atoms a space stays only if the source had one; around operators it is
      // added in any case. `a+b c` becomes `a + b c`.
      if (kind == SpacingKind::Ordinary) {
        gap = prev_kind_ == SpacingKind::Binary || prev_kind_ == SpacingKind::Relation ||
              (prev_kind_ == SpacingKind::Ordinary && space_pending_);
      } else {
        gap = kind != SpacingKind::TightMinus && prev_kind_ != SpacingKind::TightMinus;
      }
    }
    bool compact_extra = false;
    // Compact mode drops the spaces around `+` in `a + b` and gives `a+b`, but keeps them around
    // `\leq`. A source space between two ordinary atoms stays unless one of them is a delimiter.
    if (compact_) {
      const bool delimiter = atom.fence == FenceRole::Opening || atom.fence == FenceRole::Closing;
      compact_extra = (kind == SpacingKind::Ordinary && space_pending_ &&
                       prev_kind_ == SpacingKind::Ordinary && !delimiter && !prev_delimiter_) ||
                      atom.operator_command || prev_operator_command_;
    }
    bool separated = false;
    // A hard line takes precedence over a space, and the first item gets neither. The letter test
    // holds in both modes: without the space, `\alpha x` would turn into the command `\alphax`.
    if (emitted_ && !separator_ruled_out) {
      if (after_break_ || keep_break_) {
        out_.push_back(Ir::hard_line());
        separated = true;
      } else if ((atom.letter && prev_control_word_) || (prev_wide_ && wide) || gap ||
                 compact_extra) {
        out_.push_back(Ir::verbatim_borrowed(" "));
        separated = true;
      }
    }
    // The mark set by note_relation is completed here, once it is known whether the piece at its
    // index is a separator or the relation itself.
    if (pending_mark_) {
      breaks_->back().separated = separated;
      pending_mark_ = false;
    }
    const bool had_emitted = emitted_;
    out_.push_back(std::move(atom.ir));
    // Index of the atom just written, for a relation that may still have to put a space before
    // this colon.
    colon_item_ = out_.size() - 1;
    prev_opening_ = atom.fence == FenceRole::Opening;
    prev_control_word_ = atom.control_word;
    prev_class_ = atom.math_class;
    prev_colon_ = atom.colon;
    prev_relation_char_ = atom.relation_char;
    // Noted only for a colon with something before it; at the start of a run, or in compact mode,
    // no space has to be added later.
    colon_unspaced_ = !separated && atom.colon && !compact_ && had_emitted;
    // Stores the spacing chosen above and not the raw class, so a unary minus does not open a gap
    // before its operand.
    prev_kind_ = kind;
    prev_wide_ = wide;
    prev_delimiter_ = atom.fence == FenceRole::Opening || atom.fence == FenceRole::Closing;
    prev_operator_command_ = atom.operator_command;
    emitted_ = true;
  }

  // Held by reference, so the context must outlive the run; the callers below use the MathRun as a
  // temporary within one expression.
  const FormatContext& context_;
  bool compact_;
  // Null unless break positions are wanted; walk tests it before it calls note_relation.
  std::vector<RelationBreak>* breaks_ = nullptr;
  std::size_t depth_ = 0;
  bool after_mid_ = false;
  bool pending_mark_ = false;
  std::vector<Ir> out_;
  // The item of the previous atom (where a colon that joins the next relation stands).
  std::optional<std::size_t> colon_item_;
  bool space_pending_ = false;
  bool newline_pending_ = false;
  bool after_break_ = false;
  // The source line break before the next atom stays (see `walk`).
  bool keep_break_ = false;
  bool emitted_ = false;
  // Starting as if after a relation makes a leading minus unary, so `-x` stays tight.
  MathClass prev_class_ = MathClass::Relation;
  SpacingKind prev_kind_ = SpacingKind::Relation;
  bool prev_wide_ = false;
  bool prev_opening_ = false;
  bool prev_control_word_ = false;
  bool prev_delimiter_ = false;
  bool prev_operator_command_ = false;
  bool prev_colon_ = false;
  bool prev_relation_char_ = false;
  bool colon_unspaced_ = false;
};

} // namespace

// format_math_body gets the first chance; where it gives no layout, tokens and nodes go to their
// general formatters.
Ir math_element_layout(const SyntaxElement& element, const FormatContext& context, bool compact) {
  if (std::optional<Ir> layout = format_math_body(element.is_token(), element, context, compact)) {
    return std::move(*layout);
  }
  if (element.is_token()) return token_ir(element.token(), context);
  return format_node(element.node(), context);
}

// Only a word can hold several atoms. Other elements go through single_atom, so they must have
// exactly one.
std::vector<SpacedAtom> math_atoms(const SyntaxElement& element, const FormatContext& context,
                                   bool compact) {
  if (is_token_of(element, SyntaxKind::WORD)) return word_atoms(element.token());
  std::vector<SpacedAtom> out;
  out.push_back(single_atom(element, context, compact));
  return out;
}

// Looks through scripts and returns 1 for plus and minus signs, 2 for `\cdot`, 3 for `\mid` and 0
// for the rest. A word must be the sign alone: `a+b` gives 0. note_relation depends on the values
// 2 and 3.
std::uint8_t operator_kind(const SyntaxElement& element) {
  const SyntaxElement base = nucleus(element);
  if (is_token_of(base, SyntaxKind::WORD)) {
    const std::string_view text = base.token().text();
    return text == "+" || text == "-" ? 1 : 0;
  }
  const std::optional<SyntaxToken> word = bare_control_word(base);
  if (!word) return 0;
  const std::string_view name = word->text();
  if (name == "\\pm" || name == "\\mp") return 1;
  if (name == "\\cdot") return 2;
  if (name == "\\mid") return 3;
  return 0;
}

std::vector<SyntaxElement> collect_elements(std::span<const SyntaxElement> elements,
                                            bool drop_margins) {
  std::vector<SyntaxElement> out;
  out.reserve(elements.size());
  // True from a margin up to the next element that is neither a margin nor white space. Only the
  // spaces right after a margin are dropped; a line break ends the skipping and is kept.
  bool skipping = false;
  for (const SyntaxElement& element : elements) {
    if (drop_margins) {
      if (is_token_of(element, SyntaxKind::DOC_MARGIN)) {
        skipping = true;
        continue;
      }
      if (skipping && is_token_of(element, SyntaxKind::WHITESPACE)) continue;
      skipping = false;
    }
    out.push_back(element);
  }
  return out;
}

std::vector<SyntaxElement> collect_children(const SyntaxNode& node, bool drop_margins) {
  std::vector<SyntaxElement> children = node_children(node);
  if (!drop_margins) return children;
  return collect_elements(children, true);
}

// Lays out the children of a node as one run; the overload below does the same for a span, such as
// a single source line or the rest of a display after its labels.
Ir math_tokens(const SyntaxNode& node, const FormatContext& context, bool compact) {
  return MathRun(context, compact).run(collect_children(node, context.margins_absorbed));
}

Ir math_tokens(std::span<const SyntaxElement> elements, const FormatContext& context,
               bool compact) {
  return MathRun(context, compact).run(collect_elements(elements, context.margins_absorbed));
}

bool ends_after_open_verbatim(std::span<const SyntaxElement> elements,
                              const FormatContext& context) {
  // Steps back over the blanks at the end and notes whether a line break is among them. Without
  // one the last line is still open and the answer is false.
  std::size_t end = elements.size();
  bool newline = false;
  for (; end > 0 && is_blank(elements[end - 1]); --end)
    newline = newline || kind_of(elements[end - 1]) == SyntaxKind::NEWLINE;
  if (!newline) return false;
  // Scans only the last source line, from its end back to the line break before it.
  for (; end > 0; --end) {
    const SyntaxElement& element = elements[end - 1];
    if (is_token_of(element, SyntaxKind::NEWLINE)) return false;
    if (element.is_node() && holds_open_verbatim(element.node().green(), context)) return true;
  }
  return false;
}

// Gives the same separators as math_tokens without compact mode, but keeps the pieces apart so
// that the caller can cut them at the breaks. New entries are appended in source order with
// indexes into the returned pieces, so `breaks` should come in empty.
std::vector<Ir> math_relation_pieces(std::span<const tree::SyntaxElement> elements,
                                     const FormatContext& context,
                                     std::vector<RelationBreak>& breaks) {
  return MathRun(context, &breaks)
      .take_pieces(collect_elements(elements, context.margins_absorbed));
}

// Goes through the children in source order, after margins are dropped where the context has
// absorbed them, and passes the same `out` to each call.
void cell_elements_each(std::vector<SyntaxElement>& out, const SyntaxNode& node,
                        const FormatContext& context) {
  for (const SyntaxElement& child : collect_children(node, context.margins_absorbed))
    cell_elements(out, child, context);
}

} // namespace quorvel::formatter::core
