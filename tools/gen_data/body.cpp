/*
 * Flattens the tokens of a definition's body into one vector of items. A group or bracket is an
 * item followed directly by its contents, and its `end` is the index just past them, so a walker
 * can step inside or jump over. Commands and parameters get items of their own, and other text
 * becomes runs that keep their first and last character and a count. Brackets that cannot be
 * paired stay plain characters, so malformed input still yields items.
 */
#include "body.hpp"

#include <algorithm>
#include <string>

namespace quorvel::tools::gen_data {

namespace {

// Deeper nesting than this is read as plain tokens: no real body comes near it.
constexpr int kMaxDepth = 64;

// Names are listed without their backslash, as command_name() returns them.
constexpr std::string_view kNextCharTests[] = {
    "@ifnextchar",       "kernel@ifnextchar",        "new@ifnextchar",   "@ifnextchar@",
    "peek_charcode:NTF", "peek_charcode_remove:NTF", "peek_meaning:NTF", "peek_meaning_remove:NTF",
};

bool is_command_token(const Token& t) {
  return t.kind == SyntaxKind::CONTROL_WORD || t.kind == SyntaxKind::CONTROL_SYMBOL;
}

// The token's text must not be empty, because substr(1) throws on an empty view.
std::string_view command_name(const Token& t) {
  return t.text().substr(1);
}

class BodyReader {
public:
  explicit BodyReader(bool expanded) : expanded_(expanded) {}

  // Nested calls append to the same vector, so every `end` is an absolute index into the whole
  // body and not relative to its group.
  void append(Body& out, Tokens run, int depth) {
    TokenCursor c(run);
    bool next_is_char = false; // the token after \@ifnextchar
    while (const Token* t = c.next_significant()) {
      const bool char_position = next_is_char;
      next_is_char = false;
      switch (t->kind) {
      case SyntaxKind::L_BRACE:
      case SyntaxKind::L_BRACKET: {
        const bool brace = t->kind == SyntaxKind::L_BRACE;
        const std::size_t start = c.position();
        std::optional<Tokens> inner;
        // After a next-character test, `[` is the character looked for and must not be paired with
        // a later `]`. A brace in that position is still read as a group.
        if (depth < kMaxDepth && !(char_position && !brace))
          inner = brace ? c.read_group() : c.read_bracket();
        if (!inner) {
          // Goes back to the bracket whatever the failed read did to the cursor, then passes over
          // that one token, so the loop moves on and the contents are read as ordinary items.
          c.seek(start);
          c.advance();
          other(out, brace ? '{' : '[', 1);
          break;
        }
        // The position is kept instead of a reference, since the nested append can reallocate the
        // vector. A group at index 4 with two plain items inside ends at 7.
        const std::size_t at = out.size();
        BodyItem item;
        item.kind = brace ? BodyItem::Kind::Group : BodyItem::Kind::Bracket;
        out.push_back(std::move(item));
        append(out, *inner, depth + 1);
        out[at].end = static_cast<std::uint32_t>(out.size());
        break;
      }
      case SyntaxKind::HASH:
        hashes(out, c);
        break;
      case SyntaxKind::WORD: {
        c.advance();
        const std::string_view text = t->text();
        if (!text.empty()) {
          // A word stays one item: `abc` has first `a`, last `c` and count 3, which lets the
          // evaluation take single characters from it.
          other(out, text[0], static_cast<std::uint32_t>(text.size()));
          out.back().last = text.back();
        }
        break;
      }
      case SyntaxKind::CONTROL_WORD:
      case SyntaxKind::CONTROL_SYMBOL: {
        c.advance();
        const std::string_view name = command_name(*t);
        if (name == "csname") {
          csname(out, c);
          break;
        }
        if (expanded_ && (name == "noexpand" || name == "@nx" || name == "expandafter")) break;
        BodyItem item;
        item.kind = BodyItem::Kind::Command;
        item.name = std::string(name);
        out.push_back(std::move(item));
        // Holds for the next significant token only, as the loop clears it on each pass.
        next_is_char = is_next_char_test(name);
        break;
      }
      default:
        c.advance();
        other(out, t->text().empty() ? '?' : t->text()[0], 1);
        break;
      }
    }
  }

private:
  // Sets `last` to the first character, so callers with longer text must overwrite it afterwards.
  static void other(Body& out, char first, std::uint32_t count) {
    BodyItem item;
    item.kind = BodyItem::Kind::Other;
    item.first = first;
    item.last = first;
    item.count = count;
    out.push_back(std::move(item));
  }

  // `#1` is a parameter of the definition; `##1` one of a definition inside the body.
  static void hashes(Body& out, TokenCursor& c) {
    std::size_t n = 0;
    while (c.current() != nullptr && c.current()->kind == SyntaxKind::HASH) {
      c.advance();
      ++n;
    }
    // The digit has to follow the last `#` directly. Otherwise the hashes become a plain run and
    // the token after them is left for append() to read.
    const Token* word = c.current();
    if (word == nullptr || word->kind != SyntaxKind::WORD) {
      other(out, '#', static_cast<std::uint32_t>(n));
      return;
    }
    const std::string_view text = word->text();
    if (text.empty() || text[0] < '1' || text[0] > '9') {
      other(out, '#', static_cast<std::uint32_t>(n));
      return;
    }
    c.advance();
    if (n == 1) {
      BodyItem item;
      item.kind = BodyItem::Kind::Parameter;
      // The check above limits this to 1 to 9, which the evaluation relies on when it uses the
      // number less one as an index into nine slots.
      item.parameter = static_cast<std::uint8_t>(text[0] - '0');
      out.push_back(std::move(item));
    } else {
      other(out, '#', 1);
    }
    // The lexer's word can run on past the digit: `#1cm` gives parameter 1 and then a run `cm` of
    // count 2.
    if (text.size() > 1) {
      other(out, text[1], static_cast<std::uint32_t>(text.size() - 1));
      out.back().last = text.back();
    }
  }

  // `\csname` up to `\endcsname`: the command it names when the name is constant text, else a
  // command nothing is known about.
  // `\csname x \expandafter\endcsname\else` expands what follows the name first: the name
  // is read as `\expandafter\x`.
  static void csname(Body& out, TokenCursor& c) {
    std::string name;
    bool constant = true;
    bool expand_after = false;
    while (const Token* t = c.current()) {
      c.advance();
      if (is_command_token(*t) && command_name(*t) == "endcsname") break;
      if (is_command_token(*t) && command_name(*t) == "expandafter") {
        expand_after = true;
        continue;
      }
      if (t->kind == SyntaxKind::WORD) {
        name += t->text();
      } else if (t->kind == SyntaxKind::WHITESPACE) {
        if (!name.empty()) name += ' '; // TeX skips the spaces after \csname
      } else if (t->kind != SyntaxKind::NEWLINE && t->kind != SyntaxKind::COMMENT) {
        // A parameter or another command makes the name unknown, but reading goes on so that
        // everything up to `\endcsname` is consumed.
        constant = false;
      }
    }
    BodyItem item;
    item.kind = BodyItem::Kind::Command;
    if (expand_after) {
      item.name = "expandafter";
      out.push_back(item);
    }
    // An empty name marks the unknown command, and the evaluation passes over it.
    item.name = constant ? std::move(name) : std::string();
    out.push_back(std::move(item));
  }

  bool expanded_;
};

} // namespace

bool is_next_char_test(std::string_view command_name) {
  return std::find(std::begin(kNextCharTests), std::end(kNextCharTests), command_name) !=
         std::end(kNextCharTests);
}

// Families are matched by prefix, so `@tempa` counts, while short names must match whole, so that
// `nextline` is not taken for `next`.
bool is_scratch_name(std::string_view name) {
  return name.starts_with("reserved@") || name.starts_with("@temp") || name.starts_with("@gtemp") ||
         name.starts_with("pgfmathresult") || name == "next" || name == "@next" ||
         name == "next@" || name == "@tmp" || name == "@@tmp" || name == "tmp" || name == "x@" ||
         name == "@x";
}

Body read_body(Tokens run, bool expanded) {
  Body out;
  BodyReader(expanded).append(out, run, 0);
  return out;
}

} // namespace quorvel::tools::gen_data
