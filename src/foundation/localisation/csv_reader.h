// The comma-separated dialect of the localisation key files: rows split at line feeds,
// comment rows dropped, fields split at commas that do not follow a double quote.
//   auto grid = foundation::CSVReader::SplitCsvGrid(text);  // grid[column][row]
//   const auto& cell = grid[1][3];                           // std::nullopt: no such field
// The dialect is our own, not RFC 4180: quotes are never stripped, a carriage return stays
// at the end of its row's last field, and a field that holds a comma is written as
// quote-comma-quote (GetJsonStringWithCsvFormat). Does not do: streaming, other encodings.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation {

// [column][row]; a cell beyond its row's fields holds no value.
using CsvGrid = std::vector<std::vector<std::optional<std::string>>>;

class CSVReader {
 public:
  static constexpr std::string_view COMMENT_KEY = "[@comment]";

  // The kept rows: split at '\n' only, rows holding COMMENT_KEY dropped, empty rows kept.
  [[nodiscard]] static std::vector<std::string> SplitCsvGridByRows(std::string_view text);
  // The fields of one row; an empty row has none.
  [[nodiscard]] static std::vector<std::string> SplitCsvLine(std::string_view line);
  // (widest row + 1) columns by (rows + 1) rows; the last column and row stay empty.
  [[nodiscard]] static CsvGrid SplitCsvGrid(std::string_view text);
  // One text as one field: quotes doubled, commas written as quote-comma-quote.
  [[nodiscard]] static std::string GetJsonStringWithCsvFormat(std::string_view text);

  // Authoring support, never used by the running game. Each entry becomes the line
  // "key,value" (value not encoded). False, with one log line, when the file cannot be
  // written.
  static bool SaveCSV(const std::vector<std::pair<std::string, std::string>>& entries,
                      const std::filesystem::path& path);
  // Appends "key,value" to Resources/Texts/<fileName>.csv under the assets folder. A file
  // name that is not a plain name (separators, "..") is refused with a log line.
  static bool SaveLineToCSV(std::string_view key, std::string_view value, std::string_view fileName);

  // Logs every row whose first cell is not empty, each cell followed by ", "; only while
  // the debug log is on.
  static void DebugOutputGrid(const CsvGrid& grid);
};

}  // namespace foundation
