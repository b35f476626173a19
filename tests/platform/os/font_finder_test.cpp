// The game's font: found among the installed ones, or a message that says
// what to install.

#include "platform/os/font_finder.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/platform/scratch.h"

namespace {

using namespace platform_tests;

TEST(FontFinder, FindsAFaceThatReallyHasJapanese) {
  std::string error;
  const platform::FontFile font = platform::findGameFont(error);
  ASSERT_FALSE(font.path.empty()) << error;
  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* face = TTF_OpenFontIndex(font.path.c_str(), 16, font.index);
  ASSERT_NE(face, nullptr) << font.path;
  for (Uint32 c : {0x30CCu, 0x76EEu, 0x30D7u})  // ヌ 目 プ
    EXPECT_NE(TTF_GlyphIsProvided32(face, c), 0) << font.family << " lacks U+" << std::hex << c;
  // Fixed pitch the Japanese way: Latin letters are exactly half as wide as kanji.
  int wide = 0, narrow = 0, kanji = 0, ignored = 0;
  ASSERT_EQ(TTF_GlyphMetrics32(face, 'W', &ignored, &ignored, &ignored, &ignored, &wide), 0);
  ASSERT_EQ(TTF_GlyphMetrics32(face, 'i', &ignored, &ignored, &ignored, &ignored, &narrow), 0);
  ASSERT_EQ(TTF_GlyphMetrics32(face, 0x76EE, &ignored, &ignored, &ignored, &ignored, &kanji), 0);
  EXPECT_EQ(wide, narrow) << font.family;
  EXPECT_EQ(2 * wide, kanji) << font.family;
  TTF_CloseFont(face);
  TTF_Quit();
}

TEST(FontFinder, RejectsSubstitutesWithoutJapaneseAndSaysWhatToInstall) {
  TempDir dir;
  struct Setup {
    const char* what;
    std::string fontDir;
  };
  // Only Latin fonts: fontconfig will still offer one, which must not be taken.
  const Setup setups[] = {{"no fonts", (dir.path() / "none").string()},
                          {"Latin fonts only", "/usr/share/fonts/truetype/dejavu"}};
  for (const Setup& s : setups) {
    const fs::path conf = dir.path() / "fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << s.fontDir << "</dir><cachedir>"
                        << (dir.path() / "cache").string() << "</cachedir></fontconfig>\n";
    ScopedEnv config("FONTCONFIG_FILE", conf.string().c_str());
    std::string error;
    const platform::FontFile font = platform::findGameFont(error);
    EXPECT_TRUE(font.path.empty()) << s.what << ": took " << font.path;
    EXPECT_NE(error.find("MS Gothic"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-ipafont-gothic"), std::string::npos) << error;
  }
}

}  // namespace
