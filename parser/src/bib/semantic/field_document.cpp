/*
 * Turns the JSON text of the field database into a BibFieldDb, or into one message that says what
 * is wrong and where. read_field_document parses the text while RootDuplicateCheck watches the
 * keys go by, then Reader walks the parsed value, lower-cases the names and inserts them. Reader's
 * steps return false on the first failure and leave the message in error_, so each caller just
 * passes the false on. A partly filled database is dropped and does not reach the result.
 */
#include "bib/semantic/field_db.hpp"

#include <array>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace quorvel::bib::signature {

namespace {

using Json = nlohmann::json;

// The JSON library keeps one of two equal keys silently; the root's keys are watched for one
// given twice.
class RootDuplicateCheck {
public:
  // Runs as the parser's callback. Keys of the root object arrive at depth 1, so `entries` given
  // twice is caught, while a key repeated inside `entries` is not. Only the first duplicate is
  // kept as the message.
  bool operator()(int depth, Json::parse_event_t event, const Json& parsed) {
    if (event == Json::parse_event_t::key && depth == 1 && parsed.is_string() && error_.empty()) {
      const auto& key = parsed.get_ref<const std::string&>();
      if (!keys_.insert(key).second) error_ = "duplicate field `" + key + "`";
    }
    // True tells the parser to keep the value; false would drop it from the document.
    return true;
  }
  const std::string& error() const { return error_; }

private:
  std::unordered_set<std::string> keys_;
  std::string error_;
};

std::string describe(const Json& v) {
  switch (v.type()) {
  case Json::value_t::null:
    return "null";
  case Json::value_t::boolean:
    return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
  case Json::value_t::string:
    // With `replace`, dump() substitutes invalid UTF-8 rather than throwing while a message is
    // being built.
    return "string " + v.dump(-1, ' ', false, Json::error_handler_t::replace);
  case Json::value_t::array:
    return "sequence";
  case Json::value_t::object:
    return "map";
  default:
    return "`" + v.dump() + "`";
  }
}

// Matched exactly, so `Name` is an unknown variant. The message at the end of Reader::field lists
// the same four names and must change along with this table.
constexpr std::array<std::pair<std::string_view, BibFieldCategory>, 4> kCategories{{
    {"name", BibFieldCategory::Name},
    {"date", BibFieldCategory::Date},
    {"verbatim", BibFieldCategory::Verbatim},
    {"literal", BibFieldCategory::Literal},
}};

// Reads the parsed document into a database; the first failure is kept as the message.
class Reader {
public:
  // Each of the three tables may be absent, and other root keys are ignored.
  bool root(const Json& doc, BibFieldDb& db) {
    if (!doc.is_object()) return wrong_type(doc, "struct RawDb", "");
    const Json* entries = member(doc, "entries");
    const Json* fields = member(doc, "fields");
    const Json* aliases = member(doc, "aliases");
    // All three shapes are checked before anything is read, so a wrong table type is reported
    // ahead of a fault inside an entry.
    for (const Json* table : {entries, fields, aliases}) {
      if (table && !table->is_object()) return wrong_type(*table, "a map", "struct RawDb");
    }
    db.reserve(entries ? entries->size() : 0, fields ? fields->size() : 0,
               aliases ? aliases->size() : 0);
    if (entries) {
      for (auto it = entries->begin(); it != entries->end(); ++it) {
        BibEntryType type;
        if (!entry(it.value(), "entries." + it.key(), type)) return false;
        // Keys that differ only in case meet here and the later one wins. The library iterates
        // object keys in sorted order, so `article` comes after `Article` and replaces it,
        // wherever each stands in the text.
        db.insert_entry_type(lower_key(it.key()), std::move(type));
      }
    }
    if (fields) {
      for (auto it = fields->begin(); it != fields->end(); ++it) {
        BibFieldDef def;
        if (!field(it.value(), "fields." + it.key(), def)) return false;
        db.insert_field(lower_key(it.key()), def);
      }
    }
    if (aliases) {
      for (auto it = aliases->begin(); it != aliases->end(); ++it) {
        if (!it.value().is_string()) {
          return wrong_type(it.value(), "a string", "struct RawDb", "aliases." + it.key());
        }
        db.insert_alias(lower_key(it.key()), lower_key(it.value().get_ref<const std::string&>()));
      }
    }
    return true;
  }

  const std::string& error() const { return error_; }

private:
  static const Json* member(const Json& obj, const char* key) {
    auto it = obj.find(key);
    // Null means the key is absent. A JSON null is a present value, so `"fields": null` is not
    // skipped but fails as "invalid type: null, expected a map (struct RawDb)".
    return it == obj.end() ? nullptr : &*it;
  }

  // The message, then the record and the path where it arose (none for the root itself).
  bool fail(std::string message, std::string_view record, const std::string& path) {
    error_ = std::move(message);
    // A category of 5 for the field `doi` ends in "(struct RawField at fields.doi.category)";
    // without a path only the record is named.
    if (!record.empty()) {
      error_ += " (" + std::string(record);
      if (!path.empty()) error_ += " at " + path;
      error_ += ")";
    }
    return false;
  }
  bool wrong_type(const Json& v, std::string_view expected, std::string_view record,
                  const std::string& path = "") {
    return fail("invalid type: " + describe(v) + ", expected " + std::string(expected), record,
                path);
  }

  bool entry(const Json& obj, const std::string& path, BibEntryType& out) {
    constexpr std::string_view record = "struct RawEntry";
    if (!obj.is_object()) return wrong_type(obj, record, record, path);
    if (const Json* required = member(obj, "required")) {
      if (!required->is_array()) return wrong_type(*required, "a sequence", record, path);
      for (const Json& element : *required) {
        BibRequirement requirement;
        if (!names(element, requirement.names, requirement.alternatives)) {
          // names() reports no reason, so this message covers each way an element can fail:
          // neither a string nor a list, or a list holding something other than strings.
          error_ = "data did not match any variant of untagged enum RawRequired at " + path;
          return false;
        }
        out.required.push_back(std::move(requirement));
      }
    }
    if (const Json* optional = member(obj, "optional")) {
      bool list = false;
      // names() would also accept a lone string, so the array test must come first. The `list`
      // flag is needed only for the call.
      if (!optional->is_array() || !names(*optional, out.optional, list)) {
        return wrong_type(*optional, "a sequence of strings", record, path + ".optional");
      }
    }
    return true;
  }

  // A string (one name) or an array of strings, lower-cased in order.
  static bool names(const Json& v, std::vector<tree::CompactString>& out, bool& list) {
    if (v.is_string()) {
      out.push_back(lower_key(v.get_ref<const std::string&>()));
      return true;
    }
    if (!v.is_array()) return false;
    // Set by the array form, not by the count. In `["author", ["year", "date"]]` the first element
    // gives one name and false, the second two names and true; a list of one name also gives true.
    list = true;
    for (const Json& name : v) {
      if (!name.is_string()) return false;
      out.push_back(lower_key(name.get_ref<const std::string&>()));
    }
    return true;
  }

  bool field(const Json& obj, const std::string& path, BibFieldDef& out) {
    constexpr std::string_view record = "struct RawField";
    if (!obj.is_object()) return wrong_type(obj, record, record, path);
    const Json* category = member(obj, "category");
    if (!category) return fail("missing field `category`", record, path);
    if (!category->is_string()) {
      return wrong_type(*category, "enum RawCategory", record, path + ".category");
    }
    const std::string& text = category->get_ref<const std::string&>();
    for (const auto& [name, value] : kCategories) {
      if (name == text) {
        out.category = value;
        return true;
      }
    }
    return fail("unknown variant `" + text +
                    "`, expected one of `name`, `date`, `verbatim`, `literal`",
                "enum RawCategory", path + ".category");
  }

  std::string error_;
};

} // namespace

FieldDocument read_field_document(std::string_view text) {
  FieldDocument result;
  RootDuplicateCheck duplicates;
  Json doc;
  try {
    doc = Json::parse(
        text.begin(), text.end(),
        [&duplicates](int depth, Json::parse_event_t event, Json& parsed) {
          return duplicates(depth, event, parsed);
        },
        /*allow_exceptions=*/true, /*ignore_comments=*/false);
  } catch (const Json::exception& e) {
    // A duplicate seen before the parser failed takes precedence over the parser's own message.
    result.error = duplicates.error().empty() ? e.what() : duplicates.error();
    return result;
  }
  // The check does not stop the parser, so a text that parses without error can still hold a
  // duplicate.
  if (!duplicates.error().empty()) {
    result.error = duplicates.error();
    return result;
  }
  BibFieldDb db;
  Reader reader;
  if (!reader.root(doc, db)) {
    result.error = reader.error();
    return result;
  }
  result.db.emplace(std::move(db));
  return result;
}

} // namespace quorvel::bib::signature
