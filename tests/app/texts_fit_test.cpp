// Every line of every language fits the 640x480 screen as the game draws it:
// the title (in both of its weights) and the help lines, measured by the
// platform's own text renderer in the game's font.

#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/title.h"
#include "game/game.h"
#include "game/texts.h"
#include "platform/font_finder.h"
#include "platform/sdl_text.h"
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

TEST_P(TextsFit, EveryLineEndsOnTheScreen) {
  const texts::Table& words = texts::forLanguage(GetParam());
  MeasuringCanvas canvas(text, renderer);
  platform::Font font;  // as the game starts: the first title is drawn heavier
  drawTitle(canvas, font, words);
  drawTitle(canvas, font, words);
  play::drawHelp(makeGame(testing_support::testImages()), canvas, words);

  ASSERT_EQ(canvas.drawn.size(), 4u + 4u + 5u);
  for (const Drawn& line : canvas.drawn) {
    SCOPED_TRACE(line.text + " in size " + std::to_string(line.font.size) + ", thickness " +
                 std::to_string(line.font.thickness));
    ASSERT_GT(line.width, 0);
    EXPECT_LE(line.x + line.width, platform::kScreenWidth);
    EXPECT_LE(line.y + line.height, platform::kScreenHeight);
  }
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, TextsFit,
                         ::testing::Values(texts::Language::Japanese, texts::Language::English),
                         [](const auto& info) {
                           return info.param == texts::Language::English ? "English" : "Japanese";
                         });

}  // namespace
