#include "semantic/define/definition_sites.hpp"

#include "semantic/define/builtin_roles.hpp"
#include "semantic/define/definition_kind.hpp"
#include "semantic/define/text_scan.hpp"
#include "semantic/signature.hpp"
#include "unicode/properties.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::semantic::define {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// What a control word of a watched name stands for; one name may stand for several things.
struct Watched {
  std::string name;
  bool definition = false;
  DefinitionKind kind = DefinitionKind::LatexCommand; // when `definition`
  bool verbatim_builtin = false;
  bool begin_or_end = false;
};

// The names that the pass looks at, in an open-addressing table: most control words of a
// document are none of them and cost one probe of an empty slot.
class WatchTable {
public:
  WatchTable() {
    std::vector<Watched> names;
    for (const DefinitionCommand& command : definition_commands()) {
      Watched w{std::string(command.name)};
      w.definition = true;
      w.kind = command.kind;
      names.push_back(std::move(w));
    }
    for (const auto& [name, sig] : SignatureDb::builtin().commands()) {
      if (!is_builtin_verbatim_command(name.view())) continue;
      // A control word that bears such a name starts with the name's letters.
      const std::string_view word = name.view().substr(0, text_scan::letter_run(name.view()));
      if (word.empty()) {
        unwatchable_verbatim_builtin_ = true;
        continue;
      }
      Watched w{std::string(word)};
      w.verbatim_builtin = true;
      names.push_back(std::move(w));
    }
    for (const char* word : {"begin", "end"}) {
      Watched w{word};
      w.begin_or_end = true;
      names.push_back(std::move(w));
    }
    slots_.assign(std::bit_ceil(std::max<std::size_t>(names.size() * 4, 256)), 0);
    for (Watched& w : names)
      add(std::move(w));
  }

  // Some built-in verbatim command's name does not start with a letter: no control word's
  // letters can tell whether a document names it, so every text may.
  bool unwatchable_verbatim_builtin() const { return unwatchable_verbatim_builtin_; }

  const Watched* find(std::string_view word) const {
    if (word.size() < shortest_ || word.size() > longest_) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slot_of(word) & mask;; i = (i + 1) & mask) {
      const std::uint16_t at = slots_[i];
      if (at == 0) return nullptr;
      if (entries_[at - 1].name == word) return &entries_[at - 1];
    }
  }

private:
  // `word` is not empty.
  static std::size_t slot_of(std::string_view word) {
    const auto first = static_cast<unsigned char>(word.front());
    const auto last = static_cast<unsigned char>(word.back());
    const std::uint32_t mixed = (static_cast<std::uint32_t>(word.size()) * 0x9E3779B1u) ^
                                (first * 0x85EBCA6Bu) ^ (last * 0xC2B2AE35u);
    return mixed ^ (mixed >> 15);
  }

  void add(Watched w) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot_of(w.name) & mask;
    for (; slots_[i] != 0; i = (i + 1) & mask) {
      Watched& known = entries_[slots_[i] - 1];
      if (known.name != w.name) continue;
      if (w.definition) {
        known.definition = true;
        known.kind = w.kind;
      }
      known.verbatim_builtin = known.verbatim_builtin || w.verbatim_builtin;
      known.begin_or_end = known.begin_or_end || w.begin_or_end;
      return;
    }
    shortest_ = std::min(shortest_, w.name.size());
    longest_ = std::max(longest_, w.name.size());
    entries_.push_back(std::move(w));
    slots_[i] = static_cast<std::uint16_t>(entries_.size());
  }

  std::vector<Watched> entries_;
  std::size_t shortest_ = SIZE_MAX; // of the names, so that most words are turned away at once
  std::size_t longest_ = 0;
  bool unwatchable_verbatim_builtin_ = false;
  std::vector<std::uint16_t> slots_; // index + 1 into entries_, 0 for an empty slot
};

const WatchTable& watch_table() {
  static const WatchTable table;
  return table;
}

bool is_blank_or_break(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether the text after a backslash begins a category code change (see
// text_may_change_catcodes).
bool may_change_at(std::string_view text, std::size_t backslash) {
  const std::string_view rest = text.substr(backslash);
  if (rest.size() < 2) return false;
  switch (rest[1]) { // every marker's second character
  case '@':
  case 'd':
    for (std::string_view marker : text_scan::kCatcodeMarkers) {
      if (rest.starts_with(marker)) return true;
    }
    return false;
  case 'c':
    return rest.starts_with(text_scan::kCatcode) &&
           text_scan::catcode12_end(text, backslash + text_scan::kCatcode.size()).has_value();
  default:
    return false;
  }
}

// Whether only blanks, line breaks, braces and comments can stand between the control word at
// `at` and the "{" of a group around it. A line with "%" (a comment, or the margin of a
// documented source) or "^" (a "^^A" comment) before the control word counts as a comment.
bool only_trivia_before(std::string_view text, std::size_t at) {
  std::size_t i = at;
  while (i > 0 && is_blank_or_break(text[i - 1]))
    --i;
  if (i == 0) return true;
  if (text[i - 1] == '{' || text[i - 1] == '}') return true;
  const std::size_t line_break = text.find_last_of("\n\r", i - 1);
  const std::size_t line = line_break == npos ? 0 : line_break + 1;
  return text.substr(line, i - line).find_first_of("%^") != npos;
}

// Whether the group after a \begin or \end (its name ending at `after`) may name a delimiter
// environment. Anything but a plain group there (a comment, nested braces, a command) is given
// the benefit of the doubt; no group at all names nothing.
bool may_name_delimiter_environment(std::string_view text, std::size_t after) {
  std::size_t open = after;
  while (open < text.size() && is_blank_or_break(text[open]))
    ++open;
  if (open >= text.size()) return false;
  if (text[open] != '{') return true;
  const std::size_t close = text.find_first_of("{}\\%^#", open + 1);
  if (close == npos || text[close] != '}') return true;
  return is_delimiter_environment(
      unicode::trim_white_space(text.substr(open + 1, close - open - 1)));
}

} // namespace

DefinitionSites find_definition_sites(std::string_view text, std::uint32_t base) {
  const WatchTable& watched = watch_table();
  DefinitionSites sites;
  sites.names_verbatim_builtin = watched.unwatchable_verbatim_builtin();
  std::size_t at = text_scan::next_backslash(text, 0);
  while (at + 1 < text.size()) {
    const auto [letters, next] = text_scan::after_backslash(text, at);
    if (!sites.may_change_catcodes && may_change_at(text, at)) sites.may_change_catcodes = true;
    // A control word's name is the whole run of letters; every watched name is one.
    const Watched* w = watched.find(text.substr(at + 1, letters));
    if (w != nullptr) {
      if (w->definition) {
        sites.offsets.push_back(base + static_cast<std::uint32_t>(at));
        if (w->kind == DefinitionKind::VerbatimEnvironment) sites.verbatim_environment_site = true;
      }
      if (w->verbatim_builtin) sites.names_verbatim_builtin = true;
      if (w->begin_or_end && !sites.may_define_delimiter && only_trivia_before(text, at) &&
          may_name_delimiter_environment(text, at + 1 + letters)) {
        sites.may_define_delimiter = true;
      }
    }
    at = next;
  }
  return sites;
}

} // namespace quorvel::semantic::define
