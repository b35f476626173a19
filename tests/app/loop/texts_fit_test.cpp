// Every line of every language fits the 640x480 screen as the game draws it:
// the title (in both of its weights) and the help lines, measured by the
// platform's own text renderer in the game's font. The cut-down font the
// browser and Windows builds carry draws each of them exactly as the full one.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/loop/title.h"
#include "game/game.h"
#include "game/texts.h"
#include "platform/os/font_finder.h"
#include "platform/sdl/sdl_text.h"
#include "play/tick.h"
#include "tests/support/sim.h"

namespace texts {
// Names the language in the test's output.
void PrintTo(Language language, std::ostream* out) {
  *out << (language == Language::English ? "English" : "Japanese");
}
}  // namespace texts

namespace {

struct Drawn {
  int x, y;
  std::string text;
  platform::Font font;
  int width, height;  // as rendered; -1 when it could not be
};

// Renders every text it is asked to draw and notes where it lands.
class MeasuringCanvas final : public platform::Canvas {
 public:
  MeasuringCanvas(platform::SdlText& text, SDL_Renderer* renderer) : text_(text), renderer_(renderer) {}
  std::vector<Drawn> drawn;

  void image(int, int, int, bool) override {}
  void box(int, int, int, int, platform::Colour, bool) override {}
  void text(int x, int y, std::string_view text, platform::Colour colour, platform::Font font) override {
    const platform::SdlText::Rendered* made = text_.render(renderer_, text, colour, font);
    drawn.push_back({x, y, std::string(text), font, made ? made->width : -1, made ? made->height : -1});
  }

 private:
  platform::SdlText& text_;
  SDL_Renderer* renderer_;
};

class TextsFit : public ::testing::TestWithParam<texts::Language> {
 protected:
  void SetUp() override {
    std::string error;
    const platform::FontFile font = platform::findGameFont(error);
    ASSERT_FALSE(font.path.empty()) << error;
    ASSERT_TRUE(text.start(font, error)) << error;
    surface = SDL_CreateRGBSurfaceWithFormat(0, platform::kScreenWidth, platform::kScreenHeight, 32,
                                             SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    text.stop();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
  }

  platform::SdlText text;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// Every line the game draws in the language: the title in both of its
// weights, then the help lines of stage 1.
std::vector<Drawn> everyLine(platform::SdlText& text, SDL_Renderer* renderer, texts::Language language) {
  const texts::Table& words = texts::forLanguage(language);
  MeasuringCanvas canvas(text, renderer);
  platform::Font font;  // as the game starts: the first title is drawn heavier
  drawTitle(canvas, font, words);
  drawTitle(canvas, font, words);
  play::drawHelp(makeGame(testing_support::testImages()), canvas, words);
  return canvas.drawn;
}

TEST_P(TextsFit, EveryLineEndsOnTheScreen) {
  const std::vector<Drawn> drawn = everyLine(text, renderer, GetParam());
  ASSERT_EQ(drawn.size(), 4u + 4u + 5u);
  for (const Drawn& line : drawn) {
    SCOPED_TRACE(line.text + " in size " + std::to_string(line.font.size) + ", thickness " +
                 std::to_string(line.font.thickness));
    ASSERT_GT(line.width, 0);
    EXPECT_LE(line.x + line.width, platform::kScreenWidth);
    EXPECT_LE(line.y + line.height, platform::kScreenHeight);
  }
}

// The line drawn alone at the top left of a black screen, as pixels.
std::vector<std::uint32_t> picture(platform::SdlText& text, SDL_Renderer* renderer, SDL_Surface* surface,
                                   const Drawn& line) {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  const platform::SdlText::Rendered* made =
      text.render(renderer, line.text, platform::makeColour(255, 255, 255), line.font);
  if (made == nullptr) return {};
  const SDL_Rect at{0, 0, made->width, made->height};
  SDL_RenderCopy(renderer, made->texture, nullptr, &at);
  SDL_RenderPresent(renderer);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(surface->w) * surface->h);
  for (int y = 0; y < surface->h; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(y) * surface->w],
                static_cast<const char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                static_cast<std::size_t>(surface->w) * 4);
  return pixels;
}

TEST_P(TextsFit, TheCutDownFontDrawsEveryLineAsTheFullFontDoes) {
  // Compared with the font it was cut from, whatever face this machine's
  // fontconfig would pick.
  const platform::FontFile full{NUPUREO_FULL_FONT, 0, "IPAGothic", ""};
  const platform::FontFile cut{NUPUREO_CUT_FONT, 0, "Nupureo Gothic", ""};
  platform::SdlText fullText, cutText;
  std::string error;
  ASSERT_TRUE(fullText.start(full, error)) << error;
  ASSERT_TRUE(cutText.start(cut, error)) << error;

  const std::vector<Drawn> lines = everyLine(fullText, renderer, GetParam());
  const std::vector<Drawn> cutLines = everyLine(cutText, renderer, GetParam());
  ASSERT_EQ(lines.size(), cutLines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].text + " in size " + std::to_string(lines[i].font.size) + ", thickness " +
                 std::to_string(lines[i].font.thickness));
    ASSERT_GT(lines[i].width, 0);
    EXPECT_EQ(cutLines[i].width, lines[i].width);
    EXPECT_EQ(cutLines[i].height, lines[i].height);
    const std::vector<std::uint32_t> expected = picture(fullText, renderer, surface, lines[i]);
    EXPECT_EQ(picture(cutText, renderer, surface, lines[i]), expected);
  }
  fullText.stop();
  cutText.stop();
}

// A window renders its first picture's texts ahead, while it opens.
TEST_P(TextsFit, ALinePreparedAheadDrawsAsOneRenderedWhenDrawn) {
  const std::vector<Drawn> lines = everyLine(text, renderer, GetParam());
  std::vector<platform::DrawCall> calls;
  for (const Drawn& line : lines) {
    platform::DrawCall call;
    call.kind = platform::DrawCall::Kind::Text;
    call.colour = platform::makeColour(255, 255, 255);
    call.font = line.font;
    call.text = line.text;
    calls.push_back(call);
  }
  platform::SdlText ahead;
  std::string error;
  ASSERT_TRUE(ahead.start(platform::findGameFont(error), error)) << error;
  ASSERT_TRUE(ahead.prepare(calls, error)) << error;
  for (const Drawn& line : lines) {
    SCOPED_TRACE(line.text + " in thickness " + std::to_string(line.font.thickness));
    const std::vector<std::uint32_t> expected = picture(text, renderer, surface, line);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(picture(ahead, renderer, surface, line), expected);
  }
  ahead.stop();
}

// The error box draws the messages of the shell and the platform in the
// bundled font where no system font serves (Windows without MS Gothic): so
// the cut font has every character of their string literals, as of the
// game's texts. Read from the sources themselves, not from the list the
// font was cut by.
TEST(CutFont, HasEveryCharacterOfTheTextsAndTheMessages) {
  namespace fs = std::filesystem;
  std::set<std::uint32_t> needed;
  std::vector<fs::path> files = {fs::path(NUPUREO_SOURCE_DIR) / "game/texts.h"};
  for (const char* folder : {"app", "platform"})
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(NUPUREO_SOURCE_DIR) / folder))
      if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h")
        files.push_back(entry.path());
  const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
      const std::string inside = (*it)[1];
      for (std::size_t i = 0; i < inside.size();) {
        const auto lead = static_cast<unsigned char>(inside[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < inside.size(); ++k)
          code = code << 6 | (static_cast<unsigned char>(inside[i + k]) & 0x3F);
        if (code >= 0x80) needed.insert(code);
        i += length;
      }
    }
  }
  ASSERT_TRUE(needed.contains(0x753B) && needed.contains(0x50CF)) << "画像 is in the messages";
  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* cut = TTF_OpenFont(NUPUREO_CUT_FONT, 16);
  ASSERT_NE(cut, nullptr) << TTF_GetError();
  for (const std::uint32_t code : needed)
    EXPECT_NE(TTF_GlyphIsProvided32(cut, code), 0) << "U+" << std::hex << code << " is not in the cut font";
  TTF_CloseFont(cut);
  TTF_Quit();
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, TextsFit,
                         ::testing::Values(texts::Language::Japanese, texts::Language::English),
                         [](const auto& info) {
                           return info.param == texts::Language::English ? "English" : "Japanese";
                         });

}  // namespace
