/*
 * Builds and trims path texts by pure string work; only the data root comes from the engine. The
 * file getters chain GetDataRoot, AppendPathComponent and, when an extension is given,
 * AppendPathExtention. The joins go through Format with the patterns in the header, and both
 * removal methods share BeforeLast.
 */
#include "foundation/utils/path_utils.h"

#include "engine/core/application.h"
#include "foundation/utils/format.h"

namespace foundation {
namespace {

std::string BeforeLast(std::string_view str, char sep) {
  // Shorter texts must leave here, because size() - 2 below would wrap around.
  if (str.size() <= 1) return {};
  std::size_t at = str.rfind(sep, str.size() - 2);
  if (at == std::string_view::npos || at == 0) return {};
  return std::string(str.substr(0, at));
}

}  // namespace

std::string PathUtils::GetDataRoot() { return engine::Application::AssetsPath().string(); }

std::string PathUtils::GetStreamingAssetsFile(std::string_view fileName, std::string_view extention) {
  std::string path = AppendPathComponent(GetDataRoot(), fileName);
  // The pattern supplies the dot, so the extension is passed without one: "png", not ".png".
  return extention.empty() ? path : AppendPathExtention(path, extention);
}

std::string PathUtils::GetStreamingAssetsCSV(std::string_view fileName) {
  return GetStreamingAssetsFile(fileName, CSVExtention);
}
std::string PathUtils::GetStreamingAssetsPNG(std::string_view fileName) {
  return GetStreamingAssetsFile(fileName, PNGExtention);
}
std::string PathUtils::GetStreamingAssetsCAF(std::string_view fileName) {
  return GetStreamingAssetsFile(fileName, CAFExtention);
}

// The slash is added unconditionally: "a/" and "b" give "a//b".
std::string PathUtils::AppendPathComponent(std::string_view str, std::string_view component) {
  return Format(FORMAT_PATH_COMPONENT, str, component);
}

std::string PathUtils::AppendPathExtention(std::string_view str, std::string_view extention) {
  return Format(FORMAT_PATH_EXTENTION, str, extention);
}

std::string PathUtils::AppendWWWFilePrefix(std::string_view str) {
  if (str.find(WWW_FILE_PREFIX) != std::string_view::npos) return std::string(str);
  return Format(FORMAT_PATH_ADDITION, WWW_FILE_PREFIX, str);
}

std::string PathUtils::AppendWWWJARPrefix(std::string_view str) {
  if (str.find(WWW_JAR_PREFIX) != std::string_view::npos) return std::string(str);
  return Format(FORMAT_PATH_ADDITION, WWW_JAR_PREFIX, str);
}

std::string PathUtils::RemoveLastPathComponent(std::string_view str) { return BeforeLast(str, CHAR_SLASH); }

std::string PathUtils::RemovePathExtention(std::string_view str) { return BeforeLast(str, CHAR_DOT); }

std::string PathUtils::ShellString(std::string_view str) { return Format(FORMAT_PATH_BASHSHELL, str); }

}  // namespace foundation
