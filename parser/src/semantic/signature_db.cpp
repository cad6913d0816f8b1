/*
 * Stores signatures in hash maps by name and keeps the side tables for origins and declared marks
 * in step with them. An insertion first clears what the side tables hold for the name, then
 * replaces the signature. A merge does the same for each entry of the source, but carries over or
 * stamps the origin instead of just dropping it. Lookups return pointers or views into the maps
 * rather than copies.
 */
#include "semantic/signature.hpp"

namespace quorvel::semantic {

namespace {

// The pointer leads into the map and stays valid while the entry exists, even across a rehash.
// Replacing the entry changes the signature behind it.
template <class Map>
const typename Map::mapped_type* find_in(const Map& map, std::string_view name) {
  auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}

// The view refers to the string held in the map, so it must not be kept past a change or removal
// of that entry.
std::optional<std::string_view> find_name(const NameMap<CompactString>& map, std::string_view key) {
  auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second.view();
}

template <class Map>
void erase_name(Map& map, std::string_view name) {
  if (map.empty()) return; // most maps a scan touches are: the name need not be hashed
  auto it = map.find(name);
  if (it != map.end()) map.erase(it);
}

// The origin step of a merge for one name: an explicit origin wins; otherwise the source's
// recorded origin travels with the entry, and an entry without one drops the destination's.
void merge_origin(NameMap<CompactString>& dst, const NameMap<CompactString>& src,
                  const CompactString& name, const std::optional<CompactString>& origin) {
  if (origin) {
    dst.insert_or_assign(name, *origin);
  } else if (auto it = src.find(name.view()); it != src.end()) {
    dst.insert_or_assign(name, it->second);
  } else {
    erase_name(dst, name.view());
  }
}

} // namespace

const CommandSignature* SignatureDb::command(std::string_view name) const {
  return find_in(commands_, name);
}

const EnvironmentSignature* SignatureDb::environment(std::string_view name) const {
  return find_in(environments_, name);
}

std::optional<std::string_view> SignatureDb::command_origin(std::string_view name) const {
  return find_name(command_origins_, name);
}

std::optional<std::string_view> SignatureDb::environment_origin(std::string_view name) const {
  return find_name(environment_origins_, name);
}

std::optional<std::string_view> SignatureDb::begin_delimiter(std::string_view name) const {
  return find_name(begin_delimiters_, name);
}

std::optional<std::string_view> SignatureDb::end_delimiter(std::string_view name) const {
  return find_name(end_delimiters_, name);
}

bool SignatureDb::is_declared_environment(std::string_view name) const {
  return declared_environments_.find(name) != declared_environments_.end();
}

void SignatureDb::insert_command(CompactString name, CommandSignature sig) {
  // The origin must go before the next statement, which moves from `name`.
  erase_name(command_origins_, name.view());
  commands_.insert_or_assign(std::move(name), std::move(sig));
}

void SignatureDb::insert_environment(CompactString name, EnvironmentSignature sig) {
  erase_name(environment_origins_, name.view());
  erase_name(declared_environments_, name.view());
  environments_.insert_or_assign(std::move(name), std::move(sig));
}

void SignatureDb::declare_environment(CompactString name, EnvironmentSignature sig) {
  // `name` is passed as a copy because it is needed again below. The order matters:
  // insert_environment erases the declared mark, so the mark can only be set afterwards.
  insert_environment(name, std::move(sig));
  declared_environments_.insert(std::move(name));
}

void SignatureDb::insert_begin_delimiter(CompactString command, CompactString environment) {
  begin_delimiters_.insert_or_assign(std::move(command), std::move(environment));
}

void SignatureDb::insert_end_delimiter(CompactString command, CompactString environment) {
  end_delimiters_.insert_or_assign(std::move(command), std::move(environment));
}

void SignatureDb::merge(SignatureDb& dst, const SignatureDb& src,
                        std::optional<std::string_view> origin) {
  if (&dst == &src) {
    // Reading and writing one database at once would invalidate the iteration.
    const SignatureDb copy = src;
    // The copy has another address, so this recursion goes one level deep. With an origin, a
    // self-merge restamps the entries and clears their declared marks.
    merge(dst, copy, origin);
    return;
  }
  // The origin is converted once here and then copied for each entry.
  std::optional<CompactString> stamp;
  if (origin) stamp.emplace(*origin);

  for (const auto& [name, sig] : src.commands_) {
    merge_origin(dst.command_origins_, src.command_origins_, name, stamp);
    dst.commands_.insert_or_assign(name, sig);
  }
  for (const auto& [name, sig] : src.environments_) {
    merge_origin(dst.environment_origins_, src.environment_origins_, name, stamp);
    // The declared mark survives only a merge without an origin. Stamped or undeclared source
    // entries clear a mark that the destination had for the same name, since their signature
    // replaces the declared one.
    if (!stamp && src.is_declared_environment(name.view())) {
      dst.declared_environments_.insert(name);
    } else {
      erase_name(dst.declared_environments_, name.view());
    }
    dst.environments_.insert_or_assign(name, sig);
  }
  // Delimiters have no recorded origin, so `origin` does not affect them.
  for (const auto& [command, environment] : src.begin_delimiters_) {
    dst.begin_delimiters_.insert_or_assign(command, environment);
  }
  for (const auto& [command, environment] : src.end_delimiters_) {
    dst.end_delimiters_.insert_or_assign(command, environment);
  }
}

} // namespace quorvel::semantic
