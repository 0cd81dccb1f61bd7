#include "engine/ui/font_library.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine::ui {
namespace {

constexpr const char* kDefaultFamily = "WenQuanYi Micro Hei";
constexpr const char* kDefaultLang = "zh-cn";

bool IsFontFile(const std::string& spec) {
  auto ext = std::filesystem::path(spec).extension().string();
  return ext == ".ttf" || ext == ".ttc" || ext == ".otf";
}

}  // namespace

FontLibrary::FontLibrary() {
  ready = TTF_Init() == 0;
  if (!ready) Log::Error(std::string("UI: cannot start the font renderer: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
  for (auto& [key, font] : open)
    if (font) TTF_CloseFont(font);
  open.clear();
  if (ready) TTF_Quit();
}

FontLibrary& FontLibrary::Get() { return Runtime::Current().Module<FontLibrary>(); }

std::pair<std::string, int> FontLibrary::FindFontFile(const std::string& family) {
  if (!FcInit()) return {};
  FcPattern* pattern = FcPatternCreate();
  bool byDefault = family.empty();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(byDefault ? kDefaultFamily : family.c_str()));
  FcLangSet* langs = nullptr;
  if (byDefault) {
    // Ask for Chinese coverage, so another CJK font still matches without WenQuanYi.
    langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(kDefaultLang));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
  }
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::pair<std::string, int> found;
  if (match) {
    FcChar8* file = nullptr;
    int index = 0;
    bool covers = true;
    if (byDefault) {
      FcLangSet* have = nullptr;
      covers = FcPatternGetLangSet(match, FC_LANG, 0, &have) == FcResultMatch &&
               FcLangSetHasLang(have, reinterpret_cast<const FcChar8*>(kDefaultLang)) != FcLangDifferentLang;
    }
    if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      found = {reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
  }
  if (langs) FcLangSetDestroy(langs);
  FcPatternDestroy(pattern);
  return found;
}

const FontLibrary::Face& FontLibrary::Resolve(const std::string& spec) {
  if (auto it = faces.find(spec); it != faces.end()) return it->second;
  Face face;
  if (IsFontFile(spec)) {
    auto path = Runtime::Current().AssetsDir() / spec;
    if (std::filesystem::exists(path)) face = {path.string(), 0};
  } else {
    auto [file, index] = FindFontFile(spec);
    face = {file, index};
  }
  if (face.file.empty() && !spec.empty()) {
    Log::Warning("UI: font '" + spec + "' not found, using the default font");
    face = Resolve("");
  }
  return faces.emplace(spec, face).first->second;
}

TTF_Font* FontLibrary::Open(const std::string& spec, int pixelSize, bool bold) {
  if (!ready || pixelSize <= 0) return nullptr;
  const Face& face = Resolve(spec);
  auto key = std::make_tuple(&face, pixelSize, bold);
  if (auto it = open.find(key); it != open.end()) return it->second;
  TTF_Font* font = nullptr;
  if (!face.file.empty()) font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
  if (!font) {
    if (!warnedNoFont) {
      Log::Error("UI: no font could be opened for texts (" + (face.file.empty() ? std::string("no CJK font found") : face.file) +
                 "); texts draw nothing");
      warnedNoFont = true;
    }
  } else if (bold) {
    TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  }
  open.emplace(key, font);
  return font;
}

}  // namespace engine::ui
