/*
 * Turns a font spec into an SDL_ttf font at a wanted pixel size. Open resolves the spec to a file
 * and face index, under the assets directory or through fontconfig, opens that face once per
 * boldness, and returns a SizedFont pointing at the shared entry. The maps are keyed by or hand
 * out the addresses of their nodes, so entries must stay put while the library lives.
 * SizedFont::Get resizes the shared font on use, so its result keeps that size only until another
 * size of the same face is asked for.
 */
#include "engine/ui/font_library.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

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
  // Fonts close before TTF_Quit, which shuts down the FreeType library they depend on.
  for (auto& [key, shared] : open)
    if (shared.font) TTF_CloseFont(shared.font);
  open.clear();
  if (ready) TTF_Quit();
}

TTF_Font* SizedFont::Get() const {
  if (!shared) return nullptr;
  // A size change makes SDL_ttf drop its cached glyphs, so it is skipped when not needed: a font
  // opened at 40 and used at 40, 24, 24, 40 is set twice.
  if (shared->size != size) {
    // Sets FreeType's size and SDL_ttf's metrics; glyphs are kept per size by the texts.
    if (TTF_SetFontSize(shared->font, size) != 0)
      Log::Error(std::string("UI: cannot set a font to ") + std::to_string(size) + " px: " + TTF_GetError());
    shared->size = size;
  }
  return shared->font;
}

int FontLibrary::OpenFonts() const {
  int n = 0;
  for (const auto& [key, shared] : open) n += shared.font != nullptr;
  return n;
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
  // Both substitutions must precede FcFontMatch: they apply the configured aliases and fill in
  // unset properties.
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
      // FcFontMatch returns the nearest font even when it fits badly, so the default is accepted
      // only if it covers the language; another territory's variant passes.
      covers = FcPatternGetLangSet(match, FC_LANG, 0, &have) == FcResultMatch &&
               FcLangSetHasLang(have, reinterpret_cast<const FcChar8*>(kDefaultLang)) != FcLangDifferentLang;
    }
    if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      // The file string belongs to the match, so it is copied before the pattern is destroyed.
      found = {reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
  }
  if (langs) FcLangSetDestroy(langs);
  FcPatternDestroy(pattern);
  return found;
}

bool FontLibrary::HasKernTable(const std::string& file, int index) {
  std::ifstream in(file, std::ios::binary);
  // Reads a big-endian 32-bit number at a byte offset; false on a short read or unopened file.
  auto u32 = [&](std::uint64_t at, std::uint32_t& out) {
    std::array<unsigned char, 4> b{};
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(b.data()), 4)) return false;
    out = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
    return true;
  };
  std::uint32_t tag = 0, directory = 0;
  if (!u32(0, tag)) return true;
  if (tag == 0x74746366) {  // 'ttcf': a collection, each face with its own directory
    std::uint32_t count = 0;
    // Face offsets start at byte 12, four bytes each: index 2 is read at byte 20. Outside a
    // collection the directory stays at 0.
    if (!u32(8, count) || index < 0 || static_cast<std::uint32_t>(index) >= count ||
        !u32(12 + 4 * static_cast<std::uint64_t>(index), directory))
      return true;
  }
  std::uint32_t tables = 0;
  if (!u32(directory + 4, tables)) return true;
  // The table count is the upper half of these four bytes: 0x00120100 gives 18.
  tables >>= 16;
  for (std::uint32_t i = 0; i < tables; ++i) {
    if (!u32(directory + 12 + 16 * static_cast<std::uint64_t>(i), tag)) return true;
    if (tag == 0x6B65726E) return true;  // 'kern'
  }
  return false;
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
  // The recursion ends after one step, since an empty spec skips this branch. The copied face
  // brings its kerning flag along.
  if (face.file.empty() && !spec.empty()) {
    Log::Warning("UI: font '" + spec + "' not found, using the default font");
    face = Resolve("");
  } else if (!face.file.empty()) {
    face.kerning = HasKernTable(face.file, face.index);
  }
  // Misses are stored too, so each spec is looked up and warned about once.
  return faces.emplace(spec, face).first->second;
}

SizedFont FontLibrary::Open(const std::string& spec, int pixelSize, bool bold) {
  if (!ready || pixelSize <= 0) return {};
  const Face& face = Resolve(spec);
  auto it = open.find(std::make_tuple(&face, bold));
  if (it == open.end()) {
    SizedFont::Shared shared;
    if (!face.file.empty()) shared.font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    if (!shared.font) {
      if (!warnedNoFont) {
        Log::Error("UI: no font could be opened for texts (" +
                   (face.file.empty() ? std::string("no CJK font found") : face.file) + "); texts draw nothing");
        warnedNoFont = true;
      }
    } else {
      // The font was opened at this size, so the first Get at it changes nothing.
      shared.size = pixelSize;
      shared.kerning = face.kerning;
      if (bold) TTF_SetFontStyle(shared.font, TTF_STYLE_BOLD);
    }
    // A failed open is stored as null and is not tried again for this face and boldness.
    it = open.emplace(std::make_tuple(&face, bold), shared).first;
  }
  if (!it->second.font) return {};
  // Only the node's address matters, not the 0 stored in it: asking again for the same face,
  // boldness and size yields the same key.
  const auto& sizeKey = *sizes.try_emplace(std::make_tuple(&face, bold, pixelSize), 0).first;
  return SizedFont(&it->second, pixelSize, &sizeKey);
}

}  // namespace engine::ui
