#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"

#include <algorithm>
#include <vector>

// Lookaheads that decide whether a formula opener has a closer. Both scans are bounded by the
// last closer of their kind, so a document without closers costs nothing.
//
// The rules, for one opener: at its brace depth, WHITESPACE and DOC_MARGIN pass, a GUARD resets
// the count of line breaks, a blank line ends the search (unless an environment opened after
// the opener is still open), an unmatched `}` ends it, and the closer there ends it with
// success; at any brace depth a `\begin` (with a name group, not at an expl3 position) opens
// an environment and an `\end` closes one or, when none is open, ends the search.
//
// Formulas nest (`$\text{$x$}$`), and asking each opener separately would scan the inner text
// once per level. So one scan follows every opener it meets, each with the brace and
// environment depth at which it was opened, and memoises every answer. It ends when the opener
// asked about is decided; by then every opener met after it is decided too.
namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

struct Frame {
  TokenIndex opener;
  TokenIndex start;          // the first token the opener's search looks at
  std::uint32_t braces;      // brace depth at the opener
  std::int64_t environments; // environment depth at the opener
  bool display;              // `$$`: closed by two adjacent dollars
};

// What the scan looks for: dollars, or one pair of control symbols.
struct Delimiters {
  bool dollars;
  std::string_view opener; // control symbols only
  std::string_view closer;
};

class CloserScan {
public:
  CloserScan(const Parser& p, const Delimiters& d, LookaheadMemo<bool>& memo)
      : p_(p), d_(d), memo_(memo), count_(static_cast<TokenIndex>(p.token_count())) {}

  void run(TokenIndex first, TokenIndex end) {
    open(first);
    TokenIndex i = first + 1;
    for (; i < end && !decided(first); ++i)
      step(i);
    // At the end of the range every open search has failed. When the scan stopped because the
    // first opener was decided, the openers still open (one that shares a `$$` with it, or that
    // the deciding token opened) are left for a scan of their own.
    if (i >= end) {
      for (const Frame& f : frames_)
        memo_.answers.insert_or_assign(f.opener, false);
    }
  }

private:
  // The opener asked about is the first frame; it is decided once it is gone.
  bool decided(TokenIndex first) const {
    return frames_.empty() || frames_.front().opener != first;
  }

  bool is_dollar(TokenIndex i) const { return i < count_ && p_.kind_at(i) == SyntaxKind::DOLLAR; }

  // Whether the token at i opens a search of its own.
  bool opens(TokenIndex i) const {
    if (d_.dollars) return is_dollar(i) && p_.pre.def_parameter_dollars.count(i) == 0;
    return is_control_symbol(p_, i, d_.opener);
  }

  void open(TokenIndex i) {
    const bool display = d_.dollars && is_dollar(i + 1);
    frames_.push_back({i, display ? i + 2 : i + 1, braces_, environments_, display});
  }

  void answer(const Frame& f, bool found) { memo_.answers.insert_or_assign(f.opener, found); }

  // Ends the searches of the innermost frames while `ends` holds for them. The frames are in
  // the order they were opened, and their depths never decrease along it.
  template <class Pred>
  void fail_innermost(Pred ends) {
    while (!frames_.empty() && ends(frames_.back())) {
      answer(frames_.back(), false);
      frames_.pop_back();
    }
  }

  void step(TokenIndex i) {
    const SyntaxKind kind = p_.kind_at(i);
    switch (kind) {
    case SyntaxKind::WHITESPACE:
    case SyntaxKind::DOC_MARGIN:
      return;
    case SyntaxKind::GUARD:
      newlines_ = 0;
      return;
    case SyntaxKind::NEWLINE:
      if (++newlines_ >= 2) {
        fail_innermost([this](const Frame& f) {
          return f.braces == braces_ && f.environments == environments_;
        });
      }
      return;
    default:
      break;
    }
    newlines_ = 0;
    const bool ignored = is_ignored_brace(p_, i);
    if (kind == SyntaxKind::L_BRACE && !ignored) {
      ++braces_;
      return;
    }
    if (kind == SyntaxKind::R_BRACE && !ignored) {
      fail_innermost([this](const Frame& f) { return f.braces == braces_; });
      if (braces_ > 0) --braces_;
      return;
    }
    if (kind == SyntaxKind::CONTROL_WORD) {
      environment_step(i);
      return;
    }
    close_at(i);
    if (opens(i)) open(i);
  }

  void environment_step(TokenIndex i) {
    const std::string_view word = p_.text_at(i);
    if (word != "\\begin" && word != "\\end") return;
    if (!has_name_group(p_, i) || is_expl3_position(p_, i)) return;
    if (word == "\\begin") {
      ++environments_;
      return;
    }
    fail_innermost([this](const Frame& f) { return f.environments == environments_; });
    --environments_;
  }

  // Whether the closer at i closes the search of f.
  bool closes(TokenIndex i, const Frame& f) const {
    if (f.start > i) return false;
    return !f.display || is_dollar(i + 1);
  }

  // Whether the token at i is a closer at all. Most tokens are not, and for them the frames
  // need no visit: walking them for every token made a run of openers quadratic.
  bool is_closer(TokenIndex i) const {
    return d_.dollars ? is_dollar(i) : is_control_symbol(p_, i, d_.closer);
  }

  // The token at i stands at the depth of the innermost frames; it closes those it fits. A
  // control-symbol closer closes every frame at its depth, so each frame is visited once; a
  // dollar leaves at most the few `$$` frames that it cannot close (a later `$$` closes those
  // of one depth together), so the visits stay linear in the number of tokens.
  void close_at(TokenIndex i) {
    if (!is_closer(i)) return;
    auto first_here = frames_.end();
    while (first_here != frames_.begin() && std::prev(first_here)->braces == braces_)
      --first_here;
    auto kept = std::remove_if(first_here, frames_.end(), [&](const Frame& f) {
      if (!closes(i, f)) return false;
      answer(f, true);
      return true;
    });
    frames_.erase(kept, frames_.end());
  }

  const Parser& p_;
  const Delimiters& d_;
  LookaheadMemo<bool>& memo_;
  const TokenIndex count_;
  std::vector<Frame> frames_;
  std::uint32_t braces_ = 0;
  std::int64_t environments_ = 0;
  std::uint32_t newlines_ = 0;
};

bool closer_exists(Parser& p, LookaheadMemo<bool>& memo, const Delimiters& d, TokenIndex opener,
                   TokenIndex last_closer) {
  // The answers depend on the region and on expl3 syntax only.
  memo.validate(region_memo_key(p));
  if (const bool* known = memo.find(opener)) return *known;
  CloserScan(p, d, memo).run(opener, lookahead_end(p, last_closer));
  return *memo.find(opener);
}

} // namespace

bool find_closer(Parser& p, TokenIndex opener, std::string_view closer) {
  std::optional<TokenIndex> last;
  LookaheadMemo<bool>* memo = nullptr;
  Delimiters d{false, {}, closer};
  if (closer == "\\)") {
    last = p.pre.last_inline_close;
    memo = &p.inline_close_memo;
    d.opener = "\\(";
  } else if (closer == "\\]") {
    last = p.pre.last_display_close;
    memo = &p.display_close_memo;
    d.opener = "\\[";
  }
  if (!last || *last <= opener) return false;
  return closer_exists(p, *memo, d, opener, *last);
}

bool dollar_closer_exists(Parser& p) {
  const TokenIndex opener = p.pos;
  if (opener >= p.token_count() || p.kind_at(opener) != SyntaxKind::DOLLAR) return false;
  if (p.pre.def_parameter_dollars.count(opener) != 0) return false;
  if (!p.pre.last_dollar) return false;
  return closer_exists(p, p.dollar_memo, Delimiters{true, {}, {}}, opener, *p.pre.last_dollar);
}

} // namespace quorvel::parser::grammar
