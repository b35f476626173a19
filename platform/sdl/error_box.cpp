#include "platform/sdl/error_box.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/sdl_text.h"

namespace platform {

namespace {

constexpr int kFontSize = 16;
constexpr int kMargin = 16;
constexpr int kLeading = 4;  // between lines, so that underscores stay clear of the next one
constexpr int kButtonWidth = 88, kButtonHeight = 28;
// The window manager's frame comes on top of the window's own size.
constexpr int kFrameRoom = 48;
// How often the box looks at its events: polled, like the game window, since
// SDL's waiting for events can trip over a window closed during the wait.
constexpr int kPollMs = 20;
constexpr SDL_Color kInk{0x20, 0x20, 0x20, 255};
constexpr SDL_Color kPaper{0xF4, 0xF4, 0xF4, 255};
constexpr SDL_Color kButtonFace{0xDD, 0xDD, 0xDD, 255};

struct Text {
  SDL_Texture* texture = nullptr;
  SDL_Rect at{};
};

// Everything the box holds, freed in reverse order whatever the way out.
struct Box {
  TTF_Font* font = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::vector<Text> texts;  // the message's lines, then the button's label
  SDL_Rect button{};
  bool ttfUp = false;

  ~Box() {
    for (const Text& t : texts) SDL_DestroyTexture(t.texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    if (font != nullptr) TTF_CloseFont(font);
    if (ttfUp) TTF_Quit();
  }

  // A line's texture, placed at (x, y); an empty line takes only its room.
  // false when the font draws nothing of it (a damaged file).
  bool addText(const std::string& line, int x, int y) {
    if (line.find_first_not_of(' ') == std::string::npos) return true;
    SDL_Surface* glyphs = TTF_RenderUTF8_Solid(font, line.c_str(), kInk);
    if (glyphs == nullptr) return false;
    const bool shows = hasInk(glyphs);
    texts.push_back({SDL_CreateTextureFromSurface(renderer, glyphs), {x, y, glyphs->w, glyphs->h}});
    SDL_FreeSurface(glyphs);
    return shows;
  }

  void draw() const {
    SDL_SetRenderDrawColor(renderer, kPaper.r, kPaper.g, kPaper.b, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, kButtonFace.r, kButtonFace.g, kButtonFace.b, 255);
    SDL_RenderFillRect(renderer, &button);
    SDL_SetRenderDrawColor(renderer, kInk.r, kInk.g, kInk.b, 255);
    SDL_RenderDrawRect(renderer, &button);
    for (const Text& t : texts) SDL_RenderCopy(renderer, t.texture, nullptr, &t.at);
    SDL_RenderPresent(renderer);
  }

  bool closes(const SDL_Event& event) const {
    switch (event.type) {
      case SDL_QUIT:
        return true;
      case SDL_WINDOWEVENT:
        return event.window.event == SDL_WINDOWEVENT_CLOSE;
      case SDL_KEYDOWN: {
        const SDL_Keycode key = event.key.keysym.sym;
        return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE;
      }
      case SDL_MOUSEBUTTONUP: {
        const SDL_Point at{event.button.x, event.button.y};
        return event.button.button == SDL_BUTTON_LEFT && SDL_PointInRect(&at, &button);
      }
    }
    return false;
  }
};

}  // namespace

bool showErrorWindow(const std::string& title, const std::vector<std::string>& lines, const FontFile& font,
                     const std::function<bool()>& stop) {
  Box box;
  box.ttfUp = TTF_Init() == 0;
  if (!box.ttfUp) return false;
  box.font = TTF_OpenFontIndex(font.path.c_str(), kFontSize, font.index);
  if (box.font == nullptr) return false;
  // Crisp one-colour glyphs, as the game draws its own texts.
  TTF_SetFontHinting(box.font, TTF_HINTING_MONO);

  // Sized to the text and the button, but never past the usable desktop area.
  const int lineHeight = TTF_FontLineSkip(box.font) + kLeading;
  int textWidth = kButtonWidth;
  for (const std::string& line : lines) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(box.font, line.c_str(), &w, &h) == 0) textWidth = std::max(textWidth, w);
  }
  int width = textWidth + 2 * kMargin;
  int height = kMargin + static_cast<int>(lines.size()) * lineHeight + kMargin + kButtonHeight + kMargin;
  SDL_Rect usable{0, 0, width, height};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    width = std::min(width, usable.w - kFrameRoom);
    height = std::min(height, usable.h - kFrameRoom);
  }
  box.window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (box.window == nullptr) return false;
  box.renderer = SDL_CreateRenderer(box.window, -1, SDL_RENDERER_SOFTWARE);
  if (box.renderer == nullptr) return false;

  // The button keeps its place at the bottom; lines that do not fit above it are left out.
  box.button = {(width - kButtonWidth) / 2, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int y = kMargin + static_cast<int>(i) * lineHeight;
    if (y + lineHeight > box.button.y - kMargin / 2) break;
    if (!box.addText(lines[i], kMargin, y)) return false;
  }
  int labelWidth = 0, labelHeight = 0;
  TTF_SizeUTF8(box.font, "OK", &labelWidth, &labelHeight);
  if (!box.addText("OK", box.button.x + (kButtonWidth - labelWidth) / 2,
                   box.button.y + (kButtonHeight - labelHeight) / 2))
    return false;

  // A new window should have the keyboard; without a window manager nobody else would give it.
  SDL_RaiseWindow(box.window);
  SDL_SetWindowInputFocus(box.window);
  box.draw();
  for (;;) {
    bool redraw = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (box.closes(event)) return true;
      redraw = redraw || event.type == SDL_WINDOWEVENT;
    }
    if (stop && stop()) return true;
    if (redraw) box.draw();
    SDL_Delay(kPollMs);
  }
}

}  // namespace platform
