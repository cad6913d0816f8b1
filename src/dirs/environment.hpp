#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::dirs {

// The environment variables a lookup may read, captured as a value so that the lookups built on
// it are pure functions of their arguments (and tests can state the environment they need).
class Environment {
public:
  Environment() = default;

  // A copy of the current process's environment.
  static Environment of_process();

  // Sets a variable (replacing any value it had) and returns the environment for chaining.
  Environment& set(std::string name, std::string value);

  // The variable's value exactly as set (possibly empty), or none when it is unset.
  std::optional<std::string_view> get(std::string_view name) const;

  // The variable's value when it is set and not empty.
  std::optional<std::string_view> non_empty(std::string_view name) const;

  // The variable's value when it is an absolute path (starts with "/"): a relative or empty
  // value counts as unset.
  std::optional<std::string_view> absolute_path(std::string_view name) const;

private:
  std::map<std::string, std::string, std::less<>> values_;
};

} // namespace quorvel::dirs
