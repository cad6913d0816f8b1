#pragma once

#include "database/database.hpp"
#include "lsp/protocol.hpp"
#include "lsp/text_range.hpp"
#include "text/position.hpp"
#include "tree/text_size.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::lsp {

// A place in a file: its URI and a range of positions.
struct Location {
  std::string uri;
  Range range;
};

bool operator==(const Location& a, const Location& b);

void to_json(Json& json, const Location& location);

// The text of a file in the database with its line index, to turn the file's byte ranges into
// positions. Keeps the text alive.
class FilePositions {
public:
  // None when the database does not have the file.
  static std::optional<FilePositions> of(const incremental::Snapshot& snapshot,
                                         std::string_view path, text::PositionEncoding encoding);

  Range range(tree::TextRange range) const { return range_of(mapper_, range); }
  const text::PositionMapper& mapper() const { return mapper_; }

private:
  FilePositions(incremental::SharedText text, text::PositionEncoding encoding)
      : text_(std::move(text)), mapper_(*text_, encoding) {}
  incremental::SharedText text_;
  text::PositionMapper mapper_; // views *text_, which never moves
};

// The location of a byte range in a database file; none when the database does not have the
// file or its path makes no URI.
std::optional<Location> definition_location(const incremental::Snapshot& snapshot,
                                            text::PositionEncoding encoding, std::string_view path,
                                            tree::TextRange range);

// The locations in order, without the entries that have no URI and without repeats of an
// earlier URI and range.
std::vector<Location> unique_locations(const std::vector<std::optional<Location>>& locations);

// The locations as a JSON array.
Json locations_json(const std::vector<Location>& locations);

} // namespace quorvel::lsp
