// Placeholders that may appear in localised texts. Only LINE and COMMA are interpreted
// (by the key-file table, which turns them into a line feed and a comma).
//   text.replace(text.find(Constants::LocalizationTags::LINE), ...);
// Does not do: substitution of the other tags; they are left for the texts' users.
#pragma once

#include <string_view>

namespace foundation::Constants {

struct LocalizationTags {
  static constexpr std::string_view LINE = "%tag_line%";
  static constexpr std::string_view COMMA = "%tag_comma%";
  static constexpr std::string_view USER = "%tag_user%";
  static constexpr std::string_view TARGET = "%tag_target%";
  static constexpr std::string_view TYPE = "%tag_type%";
  static constexpr std::string_view KEY = "%tag_key%";
  static constexpr std::string_view NUMBER = "%tag_number%";
  static constexpr std::string_view START_COLOR = "%tag_start_color%";
  static constexpr std::string_view END_COLOR = "%tag_end_color%";
};

}  // namespace foundation::Constants
