#include "command_catalogue.hpp"

#include <algorithm>

namespace quorvel::tools::gen_data {

namespace {

// The shape of a command that takes an argument no shape can say (a verbatim one).
const Shape kOmitted = "!";

bool starts_optional(const Shape& s) {
  return !s.empty() && (s[0] == 'O' || s[0] == 'K');
}

// A helper's shape less the arguments that the calling body gives it itself.
std::optional<Shape> after_given(std::optional<Shape> s, std::size_t given) {
  if (s) s->erase(0, std::min(given, s->size()));
  return s;
}

} // namespace

void CommandCatalogue::add_source(std::size_t rank, Tier tier,
                                  const std::vector<Definition>& definitions) {
  std::unordered_set<std::string> seen;
  for (const Definition& d : definitions) {
    if (d.reset || seen.contains(d.name)) continue;
    seen.insert(d.name);
    candidates_[d.name].push_back(Candidate{rank, tier, d});
  }
}

std::vector<std::string> CommandCatalogue::names() const {
  std::vector<std::string> out;
  out.reserve(candidates_.size());
  for (const auto& [name, list] : candidates_)
    out.push_back(name);
  return out;
}

std::optional<Shape> CommandCatalogue::shape_of(const std::string& name) {
  if (const auto it = resolved_.find(name); it != resolved_.end()) {
    if (!it->second || *it->second == kOmitted) return std::nullopt;
    return it->second;
  }
  const auto found = candidates_.find(name);
  if (found == candidates_.end() || resolving_.contains(name)) return std::nullopt;
  resolving_.insert(name);

  const std::vector<Candidate>& all = found->second;
  Tier tier = Tier::Package;
  for (const Candidate& c : all)
    tier = std::min(tier, c.tier);
  // The format and the primitives define a name once; their first definition stands.
  const bool first_wins = tier == Tier::Format || tier == Tier::Primitive;
  struct Vote {
    Shape shape;
    std::size_t count;
    std::size_t first_rank;
  };
  std::vector<Vote> votes;
  for (const Candidate& c : all) {
    if (c.tier != tier) continue;
    const std::optional<Shape> s = resolve(c.definition);
    if (!s) continue;
    if (first_wins) {
      votes.push_back(Vote{*s, 1, c.rank});
      break;
    }
    auto v = std::find_if(votes.begin(), votes.end(), [&](const Vote& x) { return x.shape == *s; });
    if (v == votes.end()) {
      votes.push_back(Vote{*s, 1, c.rank});
    } else {
      ++v->count;
      v->first_rank = std::min(v->first_rank, c.rank);
    }
  }
  std::optional<Shape> result;
  if (!votes.empty()) {
    const auto best =
        std::min_element(votes.begin(), votes.end(), [](const Vote& a, const Vote& b) {
          return a.count != b.count ? a.count > b.count : a.first_rank < b.first_rank;
        });
    result = best->shape;
  }
  resolving_.erase(name);
  resolved_[name] = result;
  if (!result || *result == kOmitted) return std::nullopt;
  return result;
}

std::optional<Shape> CommandCatalogue::resolve(const Definition& d) {
  if (d.omit) return kOmitted;
  switch (d.handover) {
  case Handover::None:
    return d.shape;
  case Handover::Alias: {
    if (const auto s = shape_of(d.first)) return s;
    // An alias of a verbatim command is one too; of an unknown command, it takes none.
    const auto it = resolved_.find(d.first);
    if (it != resolved_.end() && it->second == kOmitted) return kOmitted;
    return Shape();
  }
  case Handover::IfStar:
    if (const auto s = after_given(shape_of(d.second), d.second_given)) return s;
    if (const auto s = after_given(shape_of(d.first), d.first_given)) return s;
    return Shape();
  case Handover::IfNextBracket: {
    // The bracket branch reads the optional argument and what follows it.
    const auto with = after_given(shape_of(d.first), d.first_given);
    if (with && starts_optional(*with)) return d.shape + *with;
    return d.shape + "O";
  }
  case Handover::TestOpt: {
    const auto target = after_given(shape_of(d.first), d.first_given);
    if (target && starts_optional(*target)) return target;
    return "O" + target.value_or(Shape());
  }
  }
  return d.shape;
}

} // namespace quorvel::tools::gen_data
