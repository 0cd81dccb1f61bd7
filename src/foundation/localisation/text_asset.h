// Text files as assets (.csv key files, .txt font lists), and the font-data asset that a
// language's font list names.
//   auto keys = engine::AssetDatabase::Load<foundation::TextAsset>("Resources/Texts/en.csv");
//   {"type": "FontData", "name": "Main data", "font": "WenQuanYi Micro Hei"}   // a .json asset
// Text files are read as UTF-8 bytes, unchanged (line ends included). A file over 4 MiB is a
// LoadError naming it. Does not do: encodings other than UTF-8.
#pragma once

#include <string>

#include "engine/core/assets.h"

namespace foundation {

class TextAsset final : public engine::Asset {
  PINATA_TYPE(TextAsset)
 public:
  TextAsset() = default;
  explicit TextAsset(std::string content, std::string assetName = {})
      : content(std::move(content)), name(std::move(assetName)) {}
  [[nodiscard]] const std::string& Text() const { return content; }
  // The file name without extension (or the name given in code).
  [[nodiscard]] const std::string& Name() const { return name; }

  static constexpr std::size_t kMaxBytes = 4u << 20;

 private:
  std::string content;
  std::string name;
};

// A font a language may use: `name` is what font lists refer to (a list row "Main" finds
// "Main data"); `font` is what ui::Text takes (a family, or a font file under assets/).
class FontData final : public engine::Asset {
  PINATA_TYPE(FontData)
 public:
  FontData() = default;
  FontData(std::string name, std::string font) : name(std::move(name)), font(std::move(font)) {}
  [[nodiscard]] const std::string& Name() const { return name; }
  [[nodiscard]] const std::string& Font() const { return font; }
  void Fields(engine::FieldVisitor& v) override {
    v("name", name);
    v("font", font);
  }

 private:
  std::string name;
  std::string font;
};

}  // namespace foundation
