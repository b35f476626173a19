// The least a program can do to show a picture like the game's first one: a
// 640x480 window, SDL's software renderer, one white box, present. The
// start-up benchmark measures the game against it.

#include <SDL.h>

int main(int, char**) {
  // The shortest road to the picture, as the game takes it: X11 without
  // probing for Wayland, and the software renderer writing straight to the
  // window instead of through a (software) GL.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (renderer == nullptr) return 1;
  const SDL_Rect box{0, 200, 640, 25};  // where the game's title shows its first line
  // A frame every 1/60 s, as a game does: the first ones may come before the
  // window manager shows the window.
  for (bool quit = false; !quit; SDL_Delay(16)) {
    for (SDL_Event event; SDL_PollEvent(&event) != 0;) quit = quit || event.type == SDL_QUIT;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderFillRect(renderer, &box);
    SDL_RenderPresent(renderer);
  }
  SDL_Quit();
  return 0;
}
