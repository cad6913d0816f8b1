#include "command_catalogue.hpp"

#include "body_eval.hpp"

#include <algorithm>
#include <string_view>

namespace quorvel::tools::gen_data {

namespace {

// The shape of a command that takes an argument no shape can say (a verbatim one).
const Shape kOmitted = "!";

// Resolving follows calls from body to body; a chain longer than this is given up.
constexpr std::size_t kMaxDepth = 400;

// The commands that read key-value lists, with the argument that holds the list as V: their
// own definitions parse the list by hand, so the evaluation starts from these shapes.
struct KeyvalReader {
  std::string_view name;
  std::string_view shape;
};

constexpr KeyvalReader kKeyvalReaders[] = {
    {"setkeys", "ORV"},
    {"kvsetkeys", "RV"},
    {"keys_set:nn", "RV"},
    {"keys_set:nV", "RV"},
    {"keys_set:nv", "RV"},
    {"keys_set:no", "RV"},
    {"keys_set:ne", "RV"},
    {"keys_set:nx", "RV"},
    {"keys_set_known:nn", "RV"},
    {"keys_set_known:nnN", "RVR"},
    {"keys_set_known:nnnN", "RVRR"},
    {"keys_set_groups:nnn", "RRV"},
    {"keys_set_exclude_groups:nnn", "RRV"},
    {"keys_set_filter:nnn", "RRV"},
    {"keys_set_filter:nnnN", "RRVR"},
    {"keyval_parse:nnn", "RRV"},
    {"keyval_parse:NNn", "RRV"},
    {"pgfkeys", "V"},
    {"pgfqkeys", "RV"},
    {"pgfkeysalso", "V"},
    {"pgfqkeysalso", "RV"},
    {"pgfset", "V"},
    {"tikzset", "V"},
    {"pgfplotsset", "V"},
    {"tcbset", "V"},
    {"SetKeys", "OV"},
    {"KOMAoptions", "V"},
    {"hypersetup", "V"},
    {"captionsetup", "OV"},
    {"sisetup", "V"},
    {"lstset", "V"},
    {"fvset", "V"},
    {"mdfsetup", "V"},
    {"geometry", "V"},
};

// TeX primitives that take a group (or a single token) as their argument; the others take
// none that a shape can say.
struct PrimitiveShape {
  std::string_view name;
  std::string_view shape;
};

constexpr PrimitiveShape kPrimitiveShapes[] = {
    {"overline", "R"},   {"underline", "R"},  {"mathord", "R"},       {"mathop", "R"},
    {"mathbin", "R"},    {"mathrel", "R"},    {"mathopen", "R"},      {"mathclose", "R"},
    {"mathpunct", "R"},  {"mathinner", "R"},  {"vcenter", "R"},       {"hbox", "R"},
    {"vbox", "R"},       {"vtop", "R"},       {"uppercase", "R"},     {"lowercase", "R"},
    {"message", "R"},    {"errmessage", "R"}, {"mathchoice", "RRRR"}, {"discretionary", "RRR"},
    {"scantokens", "R"}, {"detokenize", "R"}, {"unexpanded", "R"},
};

// The shape without the key-value marks: what the table says.
Shape plain(Shape s) {
  for (char& c : s) {
    if (c == 'V') c = 'R';
  }
  return s;
}

bool optional(char c) {
  return c == 'O' || c == 'K';
}

// The shape with optional and required letters alone (K as O, V as R), for comparing shapes.
Shape skeleton(Shape s) {
  for (char& c : s)
    c = optional(c) ? 'O' : c == '!' ? '!' : 'R';
  return s;
}

// Whether a shape says more than another: more arguments, or as many with more of them read
// as key-value lists (a definition that hands an argument to a key-value reader is the one
// that reads it).
bool fuller(const Shape& a, const Shape& b) {
  if (a.size() != b.size()) return a.size() > b.size();
  const auto keyval = [](const Shape& s) {
    return std::count_if(s.begin(), s.end(), [](char c) { return c == 'K' || c == 'V'; });
  };
  return keyval(a) > keyval(b);
}

// Whether `longer` is `shorter` with optional arguments added (skeletons).
bool extends(const Shape& longer, const Shape& shorter) {
  if (longer.size() <= shorter.size()) return false;
  std::size_t j = 0;
  for (char c : longer) {
    if (j < shorter.size() && c == shorter[j]) {
      ++j;
    } else if (c != 'O') {
      return false;
    }
  }
  return j == shorter.size();
}

} // namespace

void CommandCatalogue::add_source(std::size_t rank, Tier tier, std::size_t group,
                                  std::vector<Definition> definitions) {
  auto owned = std::make_unique<std::vector<Definition>>(std::move(definitions));
  for (const Definition& d : *owned) {
    if (d.reset) continue;
    candidates_[d.name].push_back(Candidate{rank, tier, group, &d});
  }
  sources_.push_back(std::move(owned));
}

std::vector<std::string> CommandCatalogue::names() const {
  std::vector<std::string> out;
  out.reserve(candidates_.size());
  for (const auto& [name, list] : candidates_)
    out.push_back(name);
  return out;
}

const std::vector<Candidate>& CommandCatalogue::candidates(const std::string& name) const {
  static const std::vector<Candidate> none;
  const auto it = candidates_.find(name);
  return it == candidates_.end() ? none : it->second;
}

bool CommandCatalogue::is_conditional(const std::string& name) {
  if (!name.starts_with("if")) return false;
  if (const auto it = conditional_.find(name); it != conditional_.end()) return it->second;
  conditional_[name] = false; // a \let cycle ends here
  bool result = false;
  for (const Candidate& c : candidates(name)) {
    const Definition& d = *c.definition;
    if (c.tier == Tier::Primitive || d.kind == DefinitionKind::Flag ||
        (d.kind == DefinitionKind::Alias && !d.body.empty() && is_conditional(d.body[0].name))) {
      result = true;
      break;
    }
  }
  conditional_[name] = result;
  return result;
}

std::optional<Shape> CommandCatalogue::shape_of(const std::string& name) {
  const Resolved* r = resolve(name);
  if (r == nullptr || r->omitted) return std::nullopt;
  return plain(r->shape);
}

const Resolved* CommandCatalogue::resolve(const std::string& name) {
  if (const auto it = resolved_.find(name); it != resolved_.end())
    return it->second ? &*it->second : nullptr;
  for (const KeyvalReader& k : kKeyvalReaders) {
    if (k.name == name) {
      Resolved r;
      r.shape = Shape(k.shape);
      return &*(resolved_[name] = r);
    }
  }
  const auto found = candidates_.find(name);
  if (found == candidates_.end()) {
    // An expl3 function says its arguments in its signature: `\tl_if_blank:nTF` takes three.
    const std::size_t colon = name.rfind(':');
    if (colon == std::string::npos || colon == 0) return nullptr;
    Resolved r;
    for (char c : std::string_view(name).substr(colon + 1)) {
      if (c == 'w') break;
      if (std::string_view("NncVvoxefTF").find(c) != std::string_view::npos) r.shape += 'R';
    }
    return &*(resolved_[name] = r);
  }
  if (resolving_.contains(name) || depth_ >= kMaxDepth) {
    ++cycle_hits_;
    const auto before = previous_.find(name);
    return before != previous_.end() && before->second && !before->second->cyclic ? &*before->second
                                                                                  : nullptr;
  }
  resolving_.insert(name);
  ++depth_;
  const std::size_t hits = cycle_hits_;
  std::optional<Resolved> result = settle_candidates(found->second);
  if (result && cycle_hits_ != hits) result->cyclic = true;
  --depth_;
  resolving_.erase(name);
  auto& slot = resolved_[name];
  slot = std::move(result);
  return slot ? &*slot : nullptr;
}

void CommandCatalogue::settle() {
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [name, list] : candidates_)
      resolve(name);
    previous_ = std::move(resolved_);
    resolved_.clear();
  }
  for (const auto& [name, list] : candidates_)
    resolve(name);
}

std::optional<Resolved> CommandCatalogue::settle_candidates(const std::vector<Candidate>& all) {
  Tier tier = Tier::Package;
  for (const Candidate& c : all)
    tier = std::min(tier, c.tier);

  // Each package of the tier counts with its longest definition of the name: packages define
  // a name again for other engines, drivers or options, and the fuller definition is the one
  // to read.
  struct SourceShape {
    std::size_t group;
    std::size_t rank;
    Resolved resolved;
  };
  std::vector<SourceShape> per_source;
  for (const Candidate& c : all) {
    if (c.tier != tier) continue;
    const Evaluation ev = evaluate(*c.definition, *this);
    Resolved r;
    r.shape = ev.omitted ? kOmitted : ev.shape;
    r.omitted = ev.omitted;
    r.higher_order = ev.higher_order;
    r.definition = c.definition;
    const auto same = std::find_if(per_source.begin(), per_source.end(),
                                   [&c](const SourceShape& s) { return s.group == c.group; });
    if (same != per_source.end()) {
      Resolved& kept = same->resolved;
      if (!r.omitted && (kept.omitted || fuller(r.shape, kept.shape))) kept = r;
      continue;
    }
    per_source.push_back(SourceShape{c.group, c.rank, std::move(r)});
  }
  if (per_source.empty()) return std::nullopt;
  // The format and the primitives define a name once.
  if (tier == Tier::Primitive) {
    Resolved r = per_source.front().resolved;
    for (const PrimitiveShape& p : kPrimitiveShapes) {
      if (p.name == r.definition->name) r.shape = Shape(p.shape);
    }
    return r;
  }
  if (tier == Tier::Format) return per_source.front().resolved;

  // Votes by skeleton; a skeleton that extends another by optional arguments also gets its
  // votes. Within one skeleton, an argument that any source reads as key-value is one.
  struct Vote {
    Shape skeleton;
    std::size_t own = 0;
    std::size_t total = 0;
    std::size_t first_rank;
    Resolved resolved;
  };
  std::vector<Vote> votes;
  for (const SourceShape& s : per_source) {
    const Shape k = skeleton(s.resolved.shape);
    auto v =
        std::find_if(votes.begin(), votes.end(), [&](const Vote& x) { return x.skeleton == k; });
    if (v == votes.end()) {
      votes.push_back(Vote{k, 1, 0, s.rank, s.resolved});
      continue;
    }
    ++v->own;
    for (std::size_t i = 0; i < k.size(); ++i) {
      const char c = s.resolved.shape[i];
      if (c == 'K' || c == 'V') v->resolved.shape[i] = c;
    }
    v->resolved.higher_order = v->resolved.higher_order || s.resolved.higher_order;
  }
  for (Vote& v : votes) {
    v.total = v.own;
    for (const Vote& w : votes) {
      if (extends(v.skeleton, w.skeleton)) v.total += w.own;
    }
  }
  const auto best = std::min_element(votes.begin(), votes.end(), [](const Vote& a, const Vote& b) {
    return a.total != b.total ? a.total > b.total : a.first_rank < b.first_rank;
  });
  return best->resolved;
}

} // namespace quorvel::tools::gen_data
