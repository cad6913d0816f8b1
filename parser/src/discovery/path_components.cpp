#include "discovery/path_components.hpp"

namespace quorvel::discovery {

std::optional<PathComponent> ComponentCursor::next() {
  if (!started_) {
    started_ = true;
    if (!path_.empty() && path_[0] == '/') {
      while (pos_ < path_.size() && path_[pos_] == '/')
        ++pos_;
      return PathComponent{ComponentKind::Root, "/"};
    }
    if (path_ == "." || path_.starts_with("./")) {
      pos_ = 1;
      return PathComponent{ComponentKind::Current, "."};
    }
  }
  while (pos_ < path_.size()) {
    if (path_[pos_] == '/') {
      ++pos_;
      continue;
    }
    std::size_t end = path_.find('/', pos_);
    if (end == std::string_view::npos) end = path_.size();
    const std::string_view part = path_.substr(pos_, end - pos_);
    pos_ = end;
    if (part == ".") continue;
    if (part == "..") return PathComponent{ComponentKind::Parent, part};
    return PathComponent{ComponentKind::Normal, part};
  }
  return std::nullopt;
}

int compare_paths(std::string_view a, std::string_view b) {
  // Most compared paths share a long prefix: skip it up to the last "/" before they differ.
  std::size_t same = 0;
  const std::size_t limit = a.size() < b.size() ? a.size() : b.size();
  while (same < limit && a[same] == b[same])
    ++same;
  if (same == a.size() && same == b.size()) return 0;
  // Cut both at the last "/" of the shared bytes: the parts before it are the same in both, and
  // what is left starts with "/" in both, which reads as the same root.
  const std::size_t slash = a.substr(0, same).rfind('/');
  if (slash != std::string_view::npos) {
    a.remove_prefix(slash);
    b.remove_prefix(slash);
  }
  ComponentCursor left(a), right(b);
  for (;;) {
    const auto l = left.next();
    const auto r = right.next();
    if (!l || !r) return l ? 1 : (r ? -1 : 0);
    if (l->kind != r->kind) return l->kind < r->kind ? -1 : 1;
    if (const int c = l->text.compare(r->text); c != 0) return c < 0 ? -1 : 1;
  }
}

std::optional<std::string_view> file_name_of(std::string_view path) {
  ComponentCursor cursor(path);
  std::optional<PathComponent> last;
  while (auto part = cursor.next())
    last = part;
  if (!last || last->kind != ComponentKind::Normal) return std::nullopt;
  return last->text;
}

} // namespace quorvel::discovery
