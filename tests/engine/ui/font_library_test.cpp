// Texts of every size share one SDL_ttf font per face and style; each use sets its own
// size, so a size used after another measures and draws exactly as a font opened at it.
#include "engine/ui/font_library.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace engine::ui {
namespace {

class FontLibraryTest : public testing::UiTest {};

struct Drawn {
  int w = 0, h = 0, height = 0, skip = 0, minX = 0, maxX = 0, advance = 0;
  std::vector<std::uint8_t> alpha;
  bool operator==(const Drawn&) const = default;
};

Drawn Draw(TTF_Font* font, char32_t c) {
  Drawn d;
  d.height = TTF_FontHeight(font);
  d.skip = TTF_FontLineSkip(font);
  int minY = 0, maxY = 0;
  TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &d.minX, &d.maxX, &minY, &maxY, &d.advance);
  SDL_Surface* s = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
  if (!s) return d;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  d.w = argb->w;
  d.h = argb->h;
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x)
      d.alpha.push_back(static_cast<std::uint8_t>(
          reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch)[x] >> 24));
  SDL_FreeSurface(argb);
  return d;
}

TEST_F(FontLibraryTest, EverySizeSharesOneFontPerStyleAndDrawsAsAFontOpenedAtIt) {
  auto [file, index] = FontLibrary::FindFontFile("");
  if (file.empty()) GTEST_SKIP() << "no CJK font on this machine";
  FontLibrary& lib = FontLibrary::Get();
  struct Use {
    int size;
    bool bold;
  };
  // Interleaved, so each use follows another size on the same font.
  const std::vector<Use> uses = {{60, false}, {23, false}, {60, false}, {60, true}, {17, true}, {23, false}};
  for (const Use& u : uses) {
    SCOPED_TRACE(::testing::Message() << u.size << (u.bold ? " bold" : ""));
    SizedFont shared = lib.Open("", u.size, u.bold);
    ASSERT_TRUE(shared);
    TTF_Font* fresh = TTF_OpenFontIndex(file.c_str(), u.size, index);
    ASSERT_NE(fresh, nullptr);
    if (u.bold) TTF_SetFontStyle(fresh, TTF_STYLE_BOLD);
    for (char32_t c : {U'g', U'W', U'中', U'币'}) {
      Drawn want = Draw(fresh, c);
      EXPECT_GT(want.w, 0);
      EXPECT_EQ(Draw(shared.Get(), c), want) << "glyph " << static_cast<std::uint32_t>(c);
    }
    TTF_CloseFont(fresh);
  }
  EXPECT_EQ(lib.OpenFonts(), 2);  // regular and bold, whatever the sizes
  EXPECT_EQ(lib.Open("", 60, false).Key(), lib.Open("", 60, false).Key());
  EXPECT_NE(lib.Open("", 60, false).Key(), lib.Open("", 61, false).Key());
  EXPECT_NE(lib.Open("", 60, false).Key(), lib.Open("", 60, true).Key());
}

// The table directory of a font file: the sfnt header and one 16-byte record per table
// (only the tags matter here).
std::string Directory(const std::vector<std::string>& tags) {
  std::string d = std::string("\x00\x01\x00\x00", 4);
  d += static_cast<char>(tags.size() >> 8);
  d += static_cast<char>(tags.size() & 0xFF);
  d += std::string(6, '\0');
  for (const auto& t : tags) d += t + std::string(12, '\x7f');
  return d;
}

std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

struct KernCase {
  const char* name;
  std::string bytes;
  int index;
  bool kerning;
};

void PrintTo(const KernCase& c, std::ostream* os) { *os << c.name; }

class KernTableTest : public ::testing::TestWithParam<KernCase> {};

TEST_P(KernTableTest, IsFoundInTheFacesTableDirectory) {
  const KernCase& c = GetParam();
  auto file = std::filesystem::temp_directory_path() / (std::string("pinata-kern-") + c.name + ".ttf");
  std::ofstream(file, std::ios::binary) << c.bytes;
  EXPECT_EQ(FontLibrary::HasKernTable(file.string(), c.index), c.kerning);
  std::filesystem::remove(file);
}

// A collection of two faces: the first without, the second with a 'kern' table.
std::string Collection() {
  std::string a = Directory({"cmap", "glyf"}), b = Directory({"GPOS", "kern", "loca"});
  std::string head = "ttcf" + Be32(0x00010000) + Be32(2);
  const auto first = static_cast<std::uint32_t>(head.size() + 8);
  return head + Be32(first) + Be32(first + static_cast<std::uint32_t>(a.size())) + a + b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, KernTableTest,
    ::testing::Values(KernCase{"WithKern", Directory({"cmap", "glyf", "kern"}), 0, true},
                      KernCase{"WithoutKern", Directory({"cmap", "GPOS", "glyf"}), 0, false},
                      KernCase{"CollectionFirstFace", Collection(), 0, false},
                      KernCase{"CollectionSecondFace", Collection(), 1, true},
                      // Unreadable as a font: SDL_ttf is asked, as without the check.
                      KernCase{"CollectionFaceBeyondItsCount", Collection(), 2, true},
                      KernCase{"TruncatedDirectory", Directory({"cmap", "glyf"}).substr(0, 20), 0, true},
                      KernCase{"Empty", "", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KernTable, AMissingFileCountsAsKerned) { EXPECT_TRUE(FontLibrary::HasKernTable("/nonexistent/font.ttf", 0)); }

}  // namespace
}  // namespace engine::ui
