// Fonts for texts: fontconfig look-up of families (the default is the CJK font for
// Simplified Chinese) and SDL2_ttf fonts opened once per file and style, shared by every
// pixel size: a CJK face costs FreeType about 150 KB, and texts with best fit probe dozens
// of sizes (48 faces, 8 MB, in a session before). A SizedFont sets its size on the shared
// font whenever it is used, so sizes may interleave. Internal to engine/ui; a runtime
// module; main thread.
//   SizedFont f = FontLibrary::Get().Open("", 40, false);  TTF_FontHeight(f.Get());
#pragma once

#include <map>
#include <string>
#include <tuple>

struct _TTF_Font;

namespace engine::ui {

// One face and style at one pixel size.
class SizedFont {
 public:
  SizedFont() = default;
  explicit operator bool() const { return shared != nullptr; }
  // The SDL_ttf font, set to this size (main thread; valid until the library goes).
  [[nodiscard]] _TTF_Font* Get() const;
  [[nodiscard]] int PixelSize() const { return size; }
  // Equal for the same face, style and size (glyph measurements are kept by it).
  [[nodiscard]] const void* Key() const { return key; }
  // Whether the face has kerning pairs at all ('kern' table); without them every pair
  // kerns by 0, and asking SDL_ttf after a size change would reload both glyphs.
  [[nodiscard]] bool HasKerning() const { return shared && shared->kerning; }

 private:
  friend class FontLibrary;
  struct Shared {
    _TTF_Font* font = nullptr;
    int size = 0;  // the size the font is set to now
    bool kerning = true;
  };
  SizedFont(Shared* s, int pixelSize, const void* k) : shared(s), size(pixelSize), key(k) {}
  Shared* shared = nullptr;
  int size = 0;
  const void* key = nullptr;
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  [[nodiscard]] static FontLibrary& Get();

  // `spec`: empty (default CJK font), a family name, or a font file under assets/. Empty
  // only when not even the default can be opened (logged once).
  [[nodiscard]] SizedFont Open(const std::string& spec, int pixelSize, bool bold);
  // SDL_ttf fonts open now (one per face and style; tests).
  [[nodiscard]] int OpenFonts() const;
  // Resolves `spec` to its file now, so that the first Open does not pay for the look-up.
  void Prepare(const std::string& spec) {
    if (ready) (void)Resolve(spec);
  }
  // The file and face index fontconfig gives for a family ("" for the CJK default);
  // empty file when nothing matches.
  [[nodiscard]] static std::pair<std::string, int> FindFontFile(const std::string& family);
  // Whether face `index` of a TrueType/OpenType file (or collection) has a 'kern' table;
  // true when the file cannot be read as one (then SDL_ttf is asked).
  [[nodiscard]] static bool HasKernTable(const std::string& file, int index);

 private:
  struct Face {
    std::string file;
    int index = 0;
    bool kerning = true;  // false only when the file surely has no 'kern' table
  };
  const Face& Resolve(const std::string& spec);

  bool ready = false;
  bool warnedNoFont = false;
  std::map<std::string, Face, std::less<>> faces;
  // By face (map nodes do not move) and boldness: a look-up copies no text. Null: the
  // face could not be opened.
  std::map<std::tuple<const Face*, bool>, SizedFont::Shared> open;
  // One key per face, style and size that was asked for (the node addresses are the keys).
  std::map<std::tuple<const Face*, bool, int>, char> sizes;
};

}  // namespace engine::ui
