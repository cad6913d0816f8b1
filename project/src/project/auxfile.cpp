/*
 * Extracts label numbers and contents entries from `.aux` text by searching for backslashes and
 * matching brace groups, without running any TeX. read_project_aux picks at most one `.aux` file
 * per document and passes it to read_aux_recursive, which follows the inputs with a stack and
 * merges what it finds into one AuxData. Files are parsed through parse_aux_file, whose cache is
 * shared between threads under a mutex. One set of read paths serves all the documents, so a file
 * reached twice contributes once.
 */
#include "project/auxfile.hpp"

#include "project/file_read.hpp"
#include "project/paths.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace quorvel::project::auxfile {

namespace {

// A parse with the file's stamp from stat; a cache hit needs all three numbers equal.
struct CacheEntry {
  std::shared_ptr<const AuxFile> file;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  std::int64_t size = 0;
};

// The process-wide cache of parsed files, by path.
struct Cache {
  // Held for the lookup and the store but not while a file is read or parsed, so two threads may
  // parse the same file at once and the later store stays.
  std::mutex lock;
  std::unordered_map<std::string, CacheEntry> entries;
};

Cache& cache() {
  static Cache instance;
  return instance;
}

// `@` counts as a letter in `.aux` files, so `\newlabel@x` is a different command from
// `\newlabel`.
bool letter_or_at(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@';
}

// The control word `word` at `pos` (just after a backslash), not continued by a letter.
bool word_at(std::string_view text, std::size_t pos, std::string_view word) {
  // A backslash at the very end gives a `pos` equal to the size, which substr accepts; the empty
  // piece then matches no word.
  return text.substr(pos, word.size()) == word &&
         (pos + word.size() >= text.size() || !letter_or_at(text[pos + word.size()]));
}

std::string trim(std::string_view text) {
  return std::string(unicode::trim_white_space(text));
}

std::string with_replacement(std::string_view bytes) {
  if (unicode::is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  for (std::size_t at = 0; at < bytes.size();) {
    const unicode::Decoded decoded = unicode::decode_at(bytes, at);
    // A real U+FFFD takes three bytes in UTF-8 and is copied as it stands; only length 1 marks a
    // bad byte.
    if (decoded.code_point == 0xFFFD && decoded.length == 1) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(bytes.substr(at, decoded.length));
    }
    at += decoded.length;
  }
  return out;
}

// From `\contentsline {section}{\numberline {1.2}Results}{4}` this makes an entry with level
// `section`, number `1.2` and title `Results`; the page group is not read.
void read_toc_line(std::string_view line, AuxFile& file) {
  std::size_t at = 0;
  while ((at = line.find('\\', at)) != std::string_view::npos) {
    ++at;
    if (!word_at(line, at, "contentsline")) continue;
    at += 12;
    const auto level = next_brace_group(line, at);
    if (!level) continue;
    const auto title = next_brace_group(line, level->second);
    if (!title) {
      at = level->second;
      continue;
    }
    at = title->second;
    const std::string level_text = trim(level->first);
    if (level_text.empty()) continue;
    const std::string_view rest = unicode::trim_white_space(title->first);
    TocEntry entry;
    entry.level = tree::CompactString(level_text);
    if (rest.starts_with("\\numberline") && word_at(rest, 1, "numberline")) {
      // 11 is the backslash plus the ten letters of `numberline`. Without a group after it, the
      // whole text becomes the title.
      if (const auto number = next_brace_group(rest, 11)) {
        const std::string value = trim(strip_braces(number->first));
        if (!value.empty()) entry.number = value;
        entry.title = trim(rest.substr(number->second));
      } else {
        entry.title = trim(rest);
      }
    } else {
      entry.title = trim(rest);
    }
    file.toc_entries.push_back(std::move(entry));
  }
}

} // namespace

std::string strip_braces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != '{' && c != '}') out += c;
  }
  return out;
}

std::optional<std::pair<std::string_view, std::size_t>> next_brace_group(std::string_view text,
                                                                         std::size_t pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' ||
                               text[pos] == '\f' || text[pos] == '\r')) {
    ++pos;
  }
  if (pos >= text.size() || text[pos] != '{') return std::nullopt;
  const std::size_t start = pos + 1;
  std::size_t depth = 1;
  for (std::size_t at = start; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\\') {
      // The character after a backslash is skipped, so escaped braces leave the depth alone:
      // `{a\}b}` yields `a\}b`, not `a\`.
      ++at;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return std::make_pair(text.substr(start, at - start), at + 1);
    }
  }
  return std::nullopt;
}

AuxFile parse_aux_text(std::string_view text) {
  AuxFile file;
  std::size_t at = 0;
  while ((at = text.find('\\', at)) != std::string_view::npos) {
    ++at;
    // `\newlabel{sec:a}{{2.1}{5}}` maps `sec:a` to `2.1`, the first group inside the second
    // argument. When a group is missing or unclosed, `at` stays just after the backslash, so the
    // scan loses this command but not those behind it.
    if (word_at(text, at, "newlabel")) {
      const auto label = next_brace_group(text, at + 8);
      if (!label) continue;
      const auto value = next_brace_group(text, label->second);
      if (!value) continue;
      at = value->second;
      const std::string name = trim(label->first);
      if (name.empty()) continue;
      const auto first = next_brace_group(value->first, 0);
      if (!first) continue;
      const std::string number = trim(first->first);
      // A number that opens with a command or a nested group, such as `\relax`, gives the label no
      // entry. Braces further in are merely removed: `1{a}` becomes `1a`.
      if (number.empty() || number.front() == '\\' || number.front() == '{') continue;
      std::string stripped = trim(strip_braces(number));
      if (!stripped.empty()) file.label_numbers.insert_or_assign(name, std::move(stripped));
    } else if (word_at(text, at, "@writefile")) {
      const auto list = next_brace_group(text, at + 10);
      if (!list) continue;
      const auto line = next_brace_group(text, list->second);
      if (!line) continue;
      at = line->second;
      // Other lists, such as `lof` for figures, are passed over.
      if (trim(list->first) == "toc") read_toc_line(line->first, file);
    } else if (word_at(text, at, "@input")) {
      const auto name = next_brace_group(text, at + 6);
      if (!name) continue;
      at = name->second;
      std::string input = trim(name->first);
      if (!input.empty()) file.inputs.push_back(std::move(input));
    }
  }
  return file;
}

std::shared_ptr<const AuxFile> parse_aux_file(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  // The stamp is taken before the read. If the file is rewritten in between, the cache holds the
  // older stamp, and the next call sees a difference and parses again.
  const std::int64_t seconds = info.st_mtim.tv_sec;
  const std::int64_t nanoseconds = info.st_mtim.tv_nsec;
  const std::int64_t size = info.st_size;
  Cache& shared = cache();
  {
    const std::lock_guard guard(shared.lock);
    const auto it = shared.entries.find(paths::key(path));
    if (it != shared.entries.end() && it->second.seconds == seconds &&
        it->second.nanoseconds == nanoseconds && it->second.size == size) {
      return it->second.file;
    }
  }
  const files::ReadBytes read = files::read_regular_file(path, kMaxAuxBytes);
  // A failed read is not cached, so the next call tries again.
  if (!read.bytes) return nullptr;
  auto file = std::make_shared<const AuxFile>(parse_aux_text(with_replacement(*read.bytes)));
  {
    const std::lock_guard guard(shared.lock);
    shared.entries.insert_or_assign(paths::key(path), CacheEntry{file, seconds, nanoseconds, size});
  }
  return file;
}

void read_aux_recursive(const std::string& path, AuxData& data, std::set<std::string>& read,
                        int depth) {
  // The chain is followed without recursion; the depth limit bounds the stack of pending files.
  struct Pending {
    std::string path;
    int depth;
  };
  std::vector<Pending> stack{{path, depth}};
  while (!stack.empty()) {
    Pending next = std::move(stack.back());
    stack.pop_back();
    if (next.depth > kMaxDepth) continue;
    // Marking the path before it is parsed ends the loop when files input one another.
    if (!read.insert(paths::key(next.path)).second) continue;
    const std::shared_ptr<const AuxFile> file = parse_aux_file(next.path);
    if (!file) continue;
    // emplace keeps a number that is already there, so between files the first one read wins,
    // while within one file the last `\newlabel` does.
    for (const auto& [label, number] : file->label_numbers)
      data.label_numbers.emplace(label, number);
    data.toc_entries.insert(data.toc_entries.end(), file->toc_entries.begin(),
                            file->toc_entries.end());
    const std::string directory = paths::parent(next.path);
    // Pushed in reverse, so that inputs are read in their order, each before the next.
    for (auto it = file->inputs.rbegin(); it != file->inputs.rend(); ++it) {
      stack.push_back({directory.empty() ? *it : paths::join(directory, *it), next.depth + 1});
    }
  }
}

std::optional<AuxData> read_project_aux(const std::vector<std::string>& documents,
                                        std::string_view base,
                                        std::optional<std::string_view> aux_dir) {
  std::optional<std::string> directory;
  if (aux_dir) directory = paths::join(base, *aux_dir);
  AuxData data;
  std::set<std::string> read;
  for (const std::string& document : documents) {
    const std::optional<std::string_view> ext = paths::extension(document);
    if (!ext || *ext != "tex") continue;
    // The order decides which file is used. With base `/p`, document `/p/ch/a.tex` and aux
    // directory `out`, the candidates are `/p/ch/a.aux`, `/p/out/ch/a.aux` and `/p/out/a.aux`.
    std::vector<std::string> candidates{paths::with_extension(document, "aux")};
    if (directory) {
      if (const auto relative = paths::strip_prefix(document, base);
          relative && !relative->empty()) {
        candidates.push_back(paths::with_extension(paths::join(*directory, *relative), "aux"));
      }
      candidates.push_back(
          paths::with_extension(paths::join(*directory, paths::file_name(document)), "aux"));
    }
    for (const std::string& candidate : candidates) {
      if (!files::is_regular_file(candidate)) continue;
      read_aux_recursive(candidate, data, read, 0);
      // The first candidate that exists ends the search, even if it yields no entries.
      break;
    }
  }
  if (data.toc_entries.empty() && data.label_numbers.empty()) return std::nullopt;
  return data;
}

} // namespace quorvel::project::auxfile
