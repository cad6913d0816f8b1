/*
 * Takes paths apart and puts them together as plain strings, without asking the file system.
 * extension, stem and with_extension build on file_name, and strip_prefix compares the forms that
 * key produces. key only evens out the spelling and leaves ".." parts in place, whereas
 * normalize_lexically resolves them, so the results of the two are not interchangeable.
 */
#include "project/paths.hpp"

#include "discovery/path_components.hpp"

#include <vector>

namespace quorvel::project::paths {

using discovery::ComponentCursor;
using discovery::ComponentKind;
using discovery::PathComponent;

std::string join(std::string_view base, std::string_view rel) {
  // An empty base must not add a separator, or the relative "a" would turn into the absolute "/a".
  if (base.empty() || (!rel.empty() && rel.front() == '/')) return std::string(rel);
  std::string out(base);
  if (out.back() != '/') out += '/';
  out += rel;
  return out;
}

std::string parent(std::string_view path) {
  // Trailing separators go first, so "a/b/" has the parent "a" and not "a/b". The root itself is
  // kept by the size check.
  while (path.size() > 1 && path.back() == '/')
    path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  std::string_view dir = path.substr(0, slash);
  // Doubled separators before the last part are cut as well: "a//b" gives "a".
  while (dir.size() > 1 && dir.back() == '/')
    dir.remove_suffix(1);
  if (dir.empty()) return std::string(1, '/');
  return std::string(dir);
}

std::string_view file_name(std::string_view path) {
  const std::optional<std::string_view> name = discovery::file_name_of(path);
  return name ? *name : std::string_view{};
}

// "a.tar.gz" gives "gz". A name ending in a dot, such as "a.", gives an empty extension, which is
// not the same as none.
std::optional<std::string_view> extension(std::string_view path) {
  const std::string_view name = file_name(path);
  if (name.empty() || name == "..") return std::nullopt;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::optional<std::string_view> stem(std::string_view path) {
  const std::string_view name = file_name(path);
  if (name.empty()) return std::nullopt;
  if (const auto ext = extension(path)) return name.substr(0, name.size() - ext->size() - 1);
  return name;
}

// "x/a.sty/" with "dtx" gives "x/a.dtx". The trailing separators have to go first, because the
// resize cuts the old extension and its dot from the end of the string.
std::string with_extension(std::string_view path, std::string_view ext) {
  std::string_view trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/')
    trimmed.remove_suffix(1);
  std::string out(trimmed);
  if (const auto old = extension(trimmed)) out.resize(out.size() - old->size() - 1);
  out += '.';
  out += ext;
  return out;
}

std::string normalize_lexically(std::string_view path, std::optional<std::string_view> base) {
  std::string joined = base ? join(*base, path) : std::string(path);
  bool dotted = false;
  {
    ComponentCursor cursor(joined);
    while (const std::optional<PathComponent> part = cursor.next()) {
      if (part->kind == ComponentKind::Parent || part->kind == ComponentKind::Current) {
        dotted = true;
        break;
      }
    }
    // An interior "." is skipped by the cursor; look for it in the text as well.
    if (!dotted) {
      const std::string_view text = joined;
      for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '.') continue;
        const bool starts = at == 0 || text[at - 1] == '/';
        const bool ends = at + 1 == text.size() || text[at + 1] == '/';
        if (starts && ends) {
          dotted = true;
          break;
        }
      }
    }
  }
  // A path without dot parts is returned as joined, so its doubled separators stay; only the
  // rebuild below removes them.
  if (!dotted) return joined;

  bool rooted = false;
  std::vector<std::string_view> parts;
  // The first `kept_parents` entries of `parts` are "..", and the rest are names that a later ".."
  // may remove. For "../a/../.." the first ".." is kept, "a" is pushed and removed again, and the
  // last ".." finds no name left, which gives "../..".
  std::size_t kept_parents = 0; // leading ".." parts that stayed
  std::string_view text = joined;
  if (!text.empty() && text.front() == '/') rooted = true;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('/', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.size() > kept_parents) {
        parts.pop_back();
      } else {
        // Nothing to remove: at the start, right after the root or after a kept "..".
        parts.push_back(part);
        ++kept_parents;
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  if (rooted) out.push_back('/');
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  // A relative path that cancels out, such as "a/..", becomes "." instead of an empty string.
  if (out.empty()) out.push_back('.');
  return out;
}

std::string key(std::string_view path) {
  std::string out;
  ComponentCursor cursor(path);
  bool first = true;
  while (const std::optional<PathComponent> part = cursor.next()) {
    if (part->kind == ComponentKind::Root) {
      out += '/';
      continue;
    }
    // After the root the text already ends in a separator, so "/a" does not become "//a".
    if (!first && !out.empty() && out.back() != '/') out += '/';
    out += part->text;
    first = false;
  }
  return out;
}

std::optional<std::string> strip_prefix(std::string_view path, std::string_view base) {
  const std::string path_key = key(path);
  std::string base_key = key(base);
  if (base_key.empty()) return path_key;
  if (path_key == base_key) return std::string{};
  // The separator makes the comparison end at a part boundary: "a/b" is in front of "a/b/c" but
  // not of "a/bc". The root's key already ends in one.
  if (base_key.back() != '/') base_key += '/';
  if (path_key.compare(0, base_key.size(), base_key) != 0) return std::nullopt;
  return path_key.substr(base_key.size());
}

} // namespace quorvel::project::paths
