/*
 * Holds environment variables in a map, filled from the process or by `set`. `non_empty` and
 * `absolute_path` build on `get` and turn values they do not accept into "unset", so callers need
 * no checks of their own.
 */
#include "dirs/environment.hpp"

#include <cstring>
#include <unistd.h>

namespace quorvel::dirs {

Environment Environment::of_process() {
  Environment env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // Splitting at the first "=" leaves later ones in the value: `A=b=c` gives A the value `b=c`.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // The first definition of a name is the one getenv answers.
    env.values_.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
  return env;
}

Environment& Environment::set(std::string name, std::string value) {
  values_.insert_or_assign(std::move(name), std::move(value));
  return *this;
}

std::optional<std::string_view> Environment::get(std::string_view name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  // The view points into the map's string, so it must not outlive the environment or a new `set`
  // of the same name.
  return std::string_view(found->second);
}

std::optional<std::string_view> Environment::non_empty(std::string_view name) const {
  const auto value = get(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

std::optional<std::string_view> Environment::absolute_path(std::string_view name) const {
  const auto value = get(name);
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return value;
}

} // namespace quorvel::dirs
