// Fonts for texts: fontconfig look-up of families (the default is the CJK font for
// Simplified Chinese) and SDL2_ttf fonts opened once per file and pixel size. Internal to
// engine/ui; a runtime module.
#pragma once

#include <map>
#include <string>
#include <tuple>

struct _TTF_Font;

namespace engine::ui {

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  [[nodiscard]] static FontLibrary& Get();

  // `spec`: empty (default CJK font), a family name, or a font file under assets/. Null
  // only when not even the default can be opened (logged once).
  [[nodiscard]] _TTF_Font* Open(const std::string& spec, int pixelSize, bool bold);
  // Resolves `spec` to its file now, so that the first Open does not pay for the look-up.
  void Prepare(const std::string& spec) {
    if (ready) (void)Resolve(spec);
  }
  // The file and face index fontconfig gives for a family ("" for the CJK default);
  // empty file when nothing matches.
  [[nodiscard]] static std::pair<std::string, int> FindFontFile(const std::string& family);

 private:
  struct Face {
    std::string file;
    int index = 0;
  };
  const Face& Resolve(const std::string& spec);

  bool ready = false;
  bool warnedNoFont = false;
  std::map<std::string, Face, std::less<>> faces;
  // By face (map nodes do not move), pixel size and boldness: a look-up copies no text.
  std::map<std::tuple<const Face*, int, bool>, _TTF_Font*> open;
};

}  // namespace engine::ui
