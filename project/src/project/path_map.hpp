#pragma once

#include "project/paths.hpp"

#include <string>
#include <string_view>
#include <unordered_map>

namespace quorvel::project {

// A map keyed by path, where paths that differ only in doubled separators, interior "." parts
// or a trailing separator are one key.
template <class V>
class PathMap {
public:
  V* find(std::string_view path) {
    auto it = map_.find(paths::key(path));
    return it == map_.end() ? nullptr : &it->second;
  }
  const V* find(std::string_view path) const {
    auto it = map_.find(paths::key(path));
    return it == map_.end() ? nullptr : &it->second;
  }
  bool contains(std::string_view path) const { return find(path) != nullptr; }
  V& operator[](std::string_view path) { return map_[paths::key(path)]; }
  void insert_or_assign(std::string_view path, V value) {
    map_.insert_or_assign(paths::key(path), std::move(value));
  }
  std::size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }
  auto begin() const { return map_.begin(); }
  auto end() const { return map_.end(); }

private:
  std::unordered_map<std::string, V> map_;
};

} // namespace quorvel::project
