// Path texts for the read-only data folder (the assets folder on this build) and small
// path-text operations with '/' separators.
//   PathUtils::GetStreamingAssetsPNG("splash/landscape")  // "<assets>/splash/landscape.png"
//   PathUtils::RemovePathExtention("icon.png") == "icon"
// These work on texts as written, not on the file system. Does not do: normalising "..",
// or checking that the file exists (callers load and handle a miss).
#pragma once

#include <string>
#include <string_view>

namespace foundation {

class PathUtils {
 public:
  static constexpr std::string_view CSVExtention = "csv";
  static constexpr std::string_view PNGExtention = "png";
  static constexpr std::string_view CAFExtention = "caf";
  static constexpr char CHAR_SLASH = '/';
  static constexpr char CHAR_DOT = '.';
  static constexpr std::string_view WWW_FILE_PREFIX = "file://";
  static constexpr std::string_view WWW_JAR_PREFIX = "jar:";
  static constexpr std::string_view FORMAT_PATH_ADDITION = "{0}{1}";
  static constexpr std::string_view FORMAT_PATH_COMPONENT = "{0}/{1}";
  static constexpr std::string_view FORMAT_PATH_EXTENTION = "{0}.{1}";
  static constexpr std::string_view FORMAT_PATH_BASHSHELL = "\"{0}\"";

  // The read-only application data folder: the engine's assets folder.
  [[nodiscard]] static std::string GetDataRoot();
  // Data folder + "/" + fileName, then "." + extention when one is given.
  [[nodiscard]] static std::string GetStreamingAssetsFile(std::string_view fileName, std::string_view extention = {});
  [[nodiscard]] static std::string GetStreamingAssetsCSV(std::string_view fileName);
  [[nodiscard]] static std::string GetStreamingAssetsPNG(std::string_view fileName);
  [[nodiscard]] static std::string GetStreamingAssetsCAF(std::string_view fileName);

  [[nodiscard]] static std::string AppendPathComponent(std::string_view str, std::string_view component);
  [[nodiscard]] static std::string AppendPathExtention(std::string_view str, std::string_view extention);
  // Unchanged when the text already contains the prefix anywhere.
  [[nodiscard]] static std::string AppendWWWFilePrefix(std::string_view str);
  [[nodiscard]] static std::string AppendWWWJARPrefix(std::string_view str);
  // The part before the last '/' at or before the second-to-last character, when that '/'
  // is not the first character; otherwise empty ("a/b" -> "a", "a/b/" -> "a", "/a" -> "").
  [[nodiscard]] static std::string RemoveLastPathComponent(std::string_view str);
  // The same with '.': "icon.png" -> "icon", "icon" -> "", ".hidden" -> "".
  [[nodiscard]] static std::string RemovePathExtention(std::string_view str);
  // The text in double quotes (for display; not an escaping for any shell).
  [[nodiscard]] static std::string ShellString(std::string_view str);
};

}  // namespace foundation
