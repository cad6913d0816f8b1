#include "parser/lexer.hpp"

#include "parser/huge_pages.hpp"
#include "parser/lexer_runner.hpp"
#include "parser/lexer_scan.hpp"
#include "parser/lexer_steps.hpp"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel::parser::lexer {

namespace detail {

namespace {

const declarations::ParseDeclarations& no_declarations() {
  static const declarations::ParseDeclarations empty;
  return empty;
}

// `lexer::next_context` for every kind but CONTROL_WORD.
LexContext context_after(LexContext context, SyntaxKind kind) {
  switch (context) {
  case LexContext::AfterDelimiter:
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) return context;
    break;
  case LexContext::AfterDefinition:
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE ||
        kind == SyntaxKind::L_BRACE)
      return context;
    break;
  case LexContext::NumberExpected:
  case LexContext::LiteralNext:
    if (kind == SyntaxKind::WHITESPACE) return context;
    break;
  case LexContext::Neutral:
    break;
  }
  return LexContext::Neutral;
}

} // namespace

Runner::Runner(LexerState& state)
    : state_(state), text_(state.text),
      declarations_(state.declarations ? *state.declarations : no_declarations()),
      builtin_commands_(BuiltinVerbatimCommands::get()), finder_(state.text), groups_(state.text),
      line_groups_(state.text) {
  for (const auto& entry : declarations_.verbatim_commands)
    declared_verbatim_.add(entry.first.view());
  refresh_tables();
}

void Runner::refresh_tables() {
  short_verb_leads_.fill(false);
  for (const char32_t c : state_.short_verb_chars) {
    if (c < 0x80) {
      short_verb_leads_[c] = true;
    } else {
      const unsigned char lead = c < 0x800     ? 0xC0 | (c >> 6)
                                 : c < 0x10000 ? 0xE0 | (c >> 12)
                                               : 0xF0 | (c >> 18);
      short_verb_leads_[lead] = true;
    }
  }
  rule_bytes_ = short_verb_leads_;
  rule_bytes_['\\'] = rule_bytes_['`'] = rule_bytes_['^'] = true;
  word_stops_ = tables::kWordStops[state_.expl3 ? 1 : 0];
  for (std::size_t b = 0; b < 256; ++b)
    word_stops_[b] = word_stops_[b] || short_verb_leads_[b];
}

void Runner::run() {
  const std::size_t n = text_.size();
  // About one token per four or five bytes in real sources, one per three in dense ones: growing
  // the vector would copy every token, while room that is never written costs nothing. Beyond
  // 16 million tokens the vector grows on its own, so that a huge text reserves no huge block.
  const std::size_t end = std::min(n, state_.pause_at);
  const std::size_t span = end > state_.pos ? end - state_.pos : 0;
  state_.tokens.reserve(state_.tokens.size() + std::min<std::size_t>(span / 3, 1 << 24) + 8);
  advise_huge_pages(state_.tokens.data(), state_.tokens.capacity() * sizeof(Token));
  const auto after_rule = [this] {
    state_.at_line_start = false;
    state_.context = LexContext::Neutral;
  };
  // The depth is kept up to date as tokens are appended; a prepared state may bring some that
  // are not counted yet.
  update_depth();
  while (state_.pos < end) {
    if (state_.dtx && state_.at_line_start) {
      if (macrocode_line()) {
        after_rule();
        continue;
      }
      if (guard() || margin()) continue;
    }
    const unsigned char c = byte(state_.pos);
    if (!rule_bytes_[c]) {
      ordinary(c);
      continue;
    }
    std::size_t letters = 0;
    if (c == '\\') {
      letters = count_letters(state_.pos + 1);
      if (letters == 5 && starts_with(state_.pos, "\\begin{") &&
          (verbatim_environment() || (in_documentation() && verbatim_argument_environment()))) {
        after_rule();
        continue;
      }
      // A verbatim command right after a definition command is the name being defined; after
      // `\expandafter`, `\noexpand` or `\string` it does not run yet, and the text after it
      // is read as usual before it does.
      if (letters > 0 && state_.context != LexContext::AfterDefinition &&
          state_.context != LexContext::LiteralNext && may_be_verbatim_command(letters) &&
          verbatim_command(letters)) {
        after_rule();
        continue;
      }
    }
    if ((short_verb_leads_[c] && short_verb()) || (c == '`' && character_constant()) ||
        (c == '^' && state_.after_margin && caret_comment())) {
      after_rule();
      continue;
    }
    if (c == '\\') {
      backslash_token(letters);
    } else {
      ordinary(c);
    }
  }
}

std::size_t Runner::count_letters(std::size_t from) const {
  const char* s = text_.data();
  const std::size_t n = text_.size();
  std::size_t i = from;
#if defined(__SSE2__)
  // Sixteen bytes at a time: an ASCII letter is a byte whose lower-case form lies in a..z.
  const __m128i lower_bit = _mm_set1_epi8(0x20);
  const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - 'a')); // a..z to -128..-103
  const __m128i bound = _mm_set1_epi8(static_cast<char>(0x80 - 'a' + 'z' + 1));
  const __m128i at = _mm_set1_epi8(state_.at_letter ? '@' : 'a');
  const __m128i underscore = _mm_set1_epi8(state_.expl3 ? '_' : 'a');
  const __m128i colon = _mm_set1_epi8(state_.expl3 ? ':' : 'a');
  while (i + 16 <= n) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i folded = _mm_add_epi8(_mm_or_si128(bytes, lower_bit), shift);
    __m128i letter = _mm_cmpgt_epi8(bound, folded);
    letter = _mm_or_si128(letter, _mm_cmpeq_epi8(bytes, at));
    letter = _mm_or_si128(letter, _mm_cmpeq_epi8(bytes, underscore));
    letter = _mm_or_si128(letter, _mm_cmpeq_epi8(bytes, colon));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(letter));
    if (mask != 0xFFFF) return i + static_cast<unsigned>(__builtin_ctz(~mask)) - from;
    i += 16;
  }
#endif
  const tables::ByteTable& letters = tables::letters(state_.at_letter, state_.expl3);
  while (i < n && letters[static_cast<unsigned char>(s[i])])
    ++i;
  return i - from;
}

bool Runner::is_short_verb_char(std::size_t pos, std::size_t& len) const {
  char32_t c = byte(pos);
  len = 1;
  if (c >= 0x80) {
    const unicode::Decoded d = unicode::decode_at(text_, pos);
    c = d.code_point;
    len = d.length;
  }
  const auto& chars = state_.short_verb_chars;
  return std::find(chars.begin(), chars.end(), c) != chars.end();
}

// Whether the character at `pos` is the argument of listings' command that made it a short
// verbatim character (`\lstMakeShortInline[opts]|`, `\lstMakeShortInline{|}`): TeX read it
// before its category changed. (The other commands name it after a backslash.)
bool Runner::names_short_verb_char(std::size_t pos) const {
  std::string_view before = text_.substr(0, pos);
  const auto trim = [&before] {
    while (!before.empty() && (before.back() == ' ' || before.back() == '\t'))
      before.remove_suffix(1);
  };
  trim();
  if (before.ends_with('{')) {
    before.remove_suffix(1);
    trim();
  }
  if (before.ends_with(']')) {
    const std::size_t open = before.rfind('[');
    if (open == std::string_view::npos) return false;
    before = before.substr(0, open);
    trim();
  }
  return before.ends_with("\\lstMakeShortInline");
}

bool Runner::short_verb() {
  if (!in_documentation() || state_.context == LexContext::AfterDelimiter ||
      state_.context == LexContext::LiteralNext)
    return false;
  std::size_t len = 0;
  if (!is_short_verb_char(state_.pos, len)) return false;
  if (names_short_verb_char(state_.pos)) return false;
  const std::size_t verb = scan::delimited_verb_length(text_, state_.pos, finder_);
  if (verb == 0) return false;
  emit(state_.pos, verb, SyntaxKind::VERB);
  state_.pos += verb;
  return true;
}

bool Runner::character_constant() {
  const std::size_t pos = state_.pos;
  const std::size_t n = text_.size();
  if (pos + 1 >= n) return false;
  const unsigned char c = byte(pos + 1);
  if (tables::is_line_break(c)) return false;
  if (state_.brace_depth > 0 && (c == '{' || c == '}')) return false;
  std::size_t len;
  bool word;
  if (c != '\\') {
    len = 1 + tables::char_length(text_, pos + 1);
    word = state_.context == LexContext::NumberExpected;
  } else {
    if (pos + 2 >= n || tables::is_line_break(byte(pos + 2))) return false;
    len = 2 + tables::char_length(text_, pos + 2);
    word = state_.context == LexContext::NumberExpected ||
           (state_.context == LexContext::Neutral && pos + len < n && text_[pos + len] == '&');
  }
  if (!word) return false;
  emit(pos, len, SyntaxKind::WORD);
  state_.pos += len;
  return true;
}

bool Runner::empty_line_at(std::size_t start) const {
  std::size_t i = start;
  // A documented source's margin, which the documentation part reads as nothing.
  if (state_.dtx && in_documentation() && starts_with(i, "%") && !starts_with(i, "%<")) ++i;
  i = tables::skip_blanks(text_, i);
  return i < text_.size() && tables::is_line_break(byte(i));
}

bool Runner::caret_comment() {
  if (!starts_with(state_.pos, "^^A")) return false;
  const std::size_t end = finder_.line_end(state_.pos + 3);
  emit(state_.pos, end - state_.pos, SyntaxKind::COMMENT);
  state_.pos = end;
  return true;
}

std::size_t Runner::word_length(std::size_t pos) const {
  const std::size_t n = text_.size();
  std::size_t len = 0;
  // A WORD that starts with a short-verbatim character is that character alone.
  if (short_verb_leads_[byte(pos)] && is_short_verb_char(pos, len)) return len;
  std::size_t i = pos + tables::char_length(text_, pos);
  for (;;) {
    while (i < n && !word_stops_[byte(i)])
      ++i;
    if (i >= n || tables::kWordStops[state_.expl3 ? 1 : 0][byte(i)] || is_short_verb_char(i, len))
      break;
    ++i; // a lead byte that a short-verbatim character shares, not the character itself
  }
  return i - pos;
}

void Runner::ordinary(unsigned char c) {
  const std::size_t pos = state_.pos;
  const tables::ByteClass cls = tables::kByteClasses[c];
  SyntaxKind kind = tables::kByteKinds[c];
  std::size_t len = 1;
  // A one-byte token of its own kind is the most frequent case; the others are tested in the
  // order of their frequency in real sources. A lone underscore is one byte too.
  if (cls != tables::ByteClass::Single) {
    if (cls == tables::ByteClass::Word || (cls == tables::ByteClass::Underscore && state_.expl3)) {
      kind = SyntaxKind::WORD;
      len = state_.context == LexContext::AfterDelimiter ? tables::char_length(text_, pos)
                                                         : word_length(pos);
    } else if (cls == tables::ByteClass::Blank) {
      while (pos + len < text_.size() && tables::is_blank(byte(pos + len)))
        ++len;
    } else if (cls == tables::ByteClass::Percent) {
      len = finder_.line_end(pos + 1) - pos;
    } else if (cls == tables::ByteClass::CarriageReturn) {
      len = tables::line_break_length(text_, pos);
    }
  }
  emit(pos, len, kind);
  state_.pos = pos + len;
  if (state_.context != LexContext::Neutral) state_.context = context_after(state_.context, kind);
  state_.at_line_start = kind == SyntaxKind::NEWLINE;
  state_.after_margin = state_.after_margin && !state_.at_line_start;
}

void Runner::backslash_token(std::size_t letters) {
  const std::size_t pos = state_.pos;
  const std::size_t n = text_.size();
  if (letters == 0) {
    // A backslash and one character; before a line break the next token starts a line.
    std::size_t len = 1;
    if (pos + 1 < n) {
      len = byte(pos + 1) == '\r' ? 1 + tables::line_break_length(text_, pos + 1)
                                  : 1 + tables::char_length(text_, pos + 1);
      // Before an empty line the line break stays a NEWLINE of its own, so that the two make
      // the blank line (a paragraph break) that TeX reads there. Under expl3 syntax a line end
      // is an ignored space, and no empty line breaks a paragraph.
      if (len > 1 && !state_.expl3 && tables::is_line_break(byte(pos + 1)) &&
          empty_line_at(pos + len))
        len = 1;
    }
    emit(pos, len, SyntaxKind::CONTROL_SYMBOL);
    state_.pos = pos + len;
    state_.context = LexContext::Neutral;
    state_.at_line_start = len > 1 && tables::is_line_break(byte(pos + 1));
    state_.after_margin = state_.after_margin && !state_.at_line_start;
    return;
  }
  std::size_t len = 1 + letters;
  if (letters == 4 && starts_with(pos, "\\verb")) {
    std::size_t at = pos + 5;
    if (at < n && text_[at] == '*') ++at;
    if (const std::size_t verb = scan::delimited_verb_length(text_, at, finder_)) {
      len = at + verb - pos;
      emit(pos, len, SyntaxKind::VERB);
      state_.pos = pos + len;
      state_.context = LexContext::Neutral;
      state_.at_line_start = false;
      return;
    }
  }
  emit(pos, len, SyntaxKind::CONTROL_WORD);
  state_.pos = pos + len;
  state_.at_line_start = false;
  const std::string_view word(text_.data() + pos, len);
  const words::WordInfo* w = words::may_be_special(word) ? words::special_word(word) : nullptr;
  state_.context = w ? w->context : LexContext::Neutral;
  if (w && w->effect != words::Effect::None) {
    effect_word_length_ = len;
    apply_effect(w->effect, pos + len);
  }
}

void Runner::apply_effect(words::Effect effect, std::size_t after) {
  change_modes(effect, after);
  if (state_.mode_log)
    log_mode_change(after - effect_word_length_, after, effect_reach(effect, after));
}

std::size_t Runner::effect_reach(words::Effect effect, std::size_t after) {
  switch (effect) {
  case words::Effect::MakeShortVerb:
  case words::Effect::DeleteShortVerb:
    // The argument is read on the same line.
    return finder_.line_end(after);
  case words::Effect::DocumentClass:
    return scan::class_argument_reach(text_, after, finder_);
  default:
    return after;
  }
}

void Runner::log_mode_change(std::size_t start, std::size_t end, std::size_t reach) {
  ModeChange& change = state_.mode_log->emplace_back();
  change.start = start;
  change.end = end;
  change.reach = reach;
  change.at_letter = state_.at_letter;
  change.expl3 = state_.expl3;
  change.in_code = state_.saved_modes.has_value();
  change.short_verb_chars = state_.short_verb_chars;
}

void Runner::change_modes(words::Effect effect, std::size_t after) {
  auto& chars = state_.short_verb_chars;
  switch (effect) {
  case words::Effect::None:
    return;
  case words::Effect::AtLetterOn:
    state_.at_letter = true;
    return;
  case words::Effect::AtLetterOff:
    state_.at_letter = false;
    return;
  case words::Effect::Expl3On:
    state_.expl3 = true;
    break;
  case words::Effect::Expl3Off:
    state_.expl3 = false;
    break;
  case words::Effect::MakeShortVerb:
    if (const auto c = scan::short_verb_argument(text_, after)) add_short_verb_char(*c);
    break;
  case words::Effect::DeleteShortVerb:
    if (const auto c = scan::short_verb_argument(text_, after))
      chars.erase(std::remove(chars.begin(), chars.end(), *c), chars.end());
    break;
  case words::Effect::DocumentClass:
    if (const auto name = scan::class_argument(text_, after, finder_);
        name && is_documentation_class(*name))
      add_short_verb_char(U'|');
    break;
  }
  refresh_tables();
}

void Runner::add_short_verb_char(char32_t c) {
  auto& chars = state_.short_verb_chars;
  if (std::find(chars.begin(), chars.end(), c) == chars.end()) chars.push_back(c);
}

void Runner::emit_split(std::size_t start, std::size_t len, SyntaxKind kind) {
  // Only a text of 4 GiB or more holds such a token; it is kept in pieces the tree can hold.
  while (len > 0) {
    std::size_t piece = std::min(len, tree::kMaxTextSize);
    while (piece < len && !unicode::is_char_boundary(text_, start + piece))
      --piece;
    state_.tokens.push_back(Token{text_.substr(start, piece), kind});
    start += piece;
    len -= piece;
  }
}

void Runner::emit_plain(std::size_t start, std::size_t len) {
  if (len == 0) return;
  lex_plain(text_.substr(start, len), state_.tokens);
  update_depth();
}

} // namespace detail

LexerState init_state(std::string_view text, const declarations::ParseDeclarations& declarations,
                      ParseFlags flags, ExplProvision provides_expl) {
  LexerState state;
  state.text = text;
  state.declarations = &declarations;
  state.dtx = flags.dtx;
  state.at_letter = flags.at_letter;
  if (flags.dtx) state.short_verb_chars.push_back(U'|');
  state.provides_expl =
      flags.dtx && (provides_expl == ExplProvision::Yes ||
                    (provides_expl == ExplProvision::FromText && contains_provides_expl(text)));
  return state;
}

std::vector<Token> run(LexerState state) {
  detail::Runner(state).run();
  return std::move(state.tokens);
}

void run_in_place(LexerState& state) {
  detail::Runner(state).run();
}

std::vector<Token> lex(std::string_view text, const declarations::ParseDeclarations& declarations,
                       ParseFlags flags) {
  return run(init_state(text, declarations, flags, ExplProvision::FromText));
}

void lex_in_pieces(std::string_view text, const declarations::ParseDeclarations& declarations,
                   ParseFlags flags, std::size_t piece_bytes,
                   const std::function<void(const std::vector<Token>&)>& take) {
  LexerState state = init_state(text, declarations, flags, ExplProvision::FromText);
  // One runner for the whole text: its look-ahead caches keep the run linear.
  detail::Runner runner(state);
  const std::size_t step = std::max<std::size_t>(piece_bytes, 1);
  do {
    state.pause_at = state.pos + std::min(step, text.size() - state.pos);
    runner.run();
    take(state.tokens);
    state.tokens.clear();
    state.depth_counted = 0;
  } while (state.pos < text.size());
}

} // namespace quorvel::parser::lexer
