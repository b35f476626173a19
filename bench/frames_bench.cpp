// What a frame costs, and what it cannot cost less than.
//
// Each picture the game shows (the title and a play frame of each stage) is
// measured three ways: through the game on the headless backend, as the same
// picture drawn by a bare SDL routine (the limit), and against a bare frame
// (clear and present). The game's logic is also timed alone, on a platform that
// discards drawing, and a whole recorded play-through is replayed headless.

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/draw_log.h"
#include "app/main_loop.h"
#include "app/script.h"
#include "app/title.h"
#include "game/game.h"
#include "platform/sdl_platform.h"

namespace {

const std::string kClear = std::string(NUPUREO_SOURCE_DIR) + "/tests/replays/clear.txt";

std::vector<script::Line> clearScript() {
  std::vector<script::Line> lines;
  std::string error;
  if (!script::load(kClear, lines, error)) std::fprintf(stderr, "%s\n", error.c_str());
  return lines;
}

// Plays clear.txt until the stage is open (stage 0: the title screen), leaving
// the loop, its Game and the headless platform ready to draw that picture.
struct Scene {
  explicit Scene(int stage)
      : input(clearScript()), backend(platform::SdlPlatform::Kind::Headless, &input), log(backend) {
    backend.setImageRoot(NUPUREO_SOURCE_DIR);
    // Drawn on the way in, as in a real game: the texts shown so far are
    // already rendered when the measured frames begin.
    platform::install(&log);  // noting the images' file names as they load
    loop.startUp();
    int ticks = 0;
    for (int pass = 0; loop.runPass(); ++pass) {
      const Game* g = loop.game();
      if (stage == 0 && pass == 1) break;  // the title as every pass after the first draws it
      if (mode != 0 || g == nullptr) continue;
      ++ticks;  // counts the Enter pass too, which builds the Game without ticking it
      if ((stage == 1 && ticks == 2) || (stage == 2 && !g->relayBlock()->hidden) ||
          (stage == 3 && !g->goalBlock()->hidden))
        break;
    }
    log.take();
    platform::install(&backend);
  }
  ~Scene() {
    loop.shutDown();
    platform::install(nullptr);
  }
  // One frame of the picture through the game: clear, the game's work, present.
  void frame(int stage) {
    backend.clearScreen();
    if (stage == 0)
      drawTitle();
    else
      loop.game()->tick();
    backend.presentFrame();
  }

  script::Player input;
  platform::SdlPlatform backend;
  DrawLog log;
  MainLoop loop;
};

// A scene's pictures change as it plays (balls move, blocks break), so the
// game and its limit are compared over the same run of frames, after which
// the scene starts again.
constexpr int kFramesPerRun = 1200;

// The drawing calls of each frame of a run, to draw the same pictures by hand.
std::vector<nlohmann::ordered_json> drawsOf(int stage) {
  Scene scene(stage);
  std::vector<nlohmann::ordered_json> frames;
  platform::install(&scene.log);
  for (int i = 0; i < kFramesPerRun; ++i) {
    scene.frame(stage);
    frames.push_back(scene.log.take());
  }
  platform::install(&scene.backend);
  return frames;
}

// The limit: the same pictures with bare SDL calls, every image and text a
// texture made beforehand, on the same software renderer into memory.
class BareSdl {
 public:
  explicit BareSdl(const std::vector<nlohmann::ordered_json>& frames) {
    SDL_Init(0);
    TTF_Init();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_XRGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    fonts_[0] = TTF_OpenFont(kFont, 16);
    fonts_[1] = TTF_OpenFont(kFont, 64);
    for (const auto& draws : frames) {
      std::vector<Op>& ops = frames_.emplace_back();
      for (const auto& d : draws) {
        Op op;
        const std::string kind = d[0].get<std::string>();
        if (kind == "image") {
          op.rect = {d[1], d[2], 0, 0};
          op.texture = image(d[3].get<std::string>(), d[4].get<int>() == 1, op.rect);
        } else if (kind == "box") {
          op.box = true;
          op.rect = {d[1], d[2], d[3].get<int>() - d[1].get<int>(), d[4].get<int>() - d[2].get<int>()};
          op.colour = {d[5][0], d[5][1], d[5][2], 255};
        } else if (kind == "text") {
          op.rect = {d[1], d[2], 0, 0};
          op.texture = text(d[3].get<std::string>(), d[5].get<int>() > 16 ? 1 : 0, op.rect);
        }
        ops.push_back(op);
      }
    }
    for (TTF_Font* f : fonts_)
      if (f != nullptr) TTF_CloseFont(f);
  }
  ~BareSdl() {
    for (SDL_Texture* t : owned_) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  void frame() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const Op& op : frames_[next_]) {
      if (op.box) {
        SDL_SetRenderDrawColor(renderer_, op.colour.r, op.colour.g, op.colour.b, 255);
        SDL_RenderFillRect(renderer_, &op.rect);
      } else if (op.texture != nullptr) {
        SDL_RenderCopy(renderer_, op.texture, nullptr, &op.rect);
      }
    }
    SDL_RenderPresent(renderer_);
    next_ = (next_ + 1) % frames_.size();
  }

 private:
  static constexpr const char* kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

  struct Op {
    bool box = false;
    SDL_Rect rect{};
    SDL_Colour colour{};
    SDL_Texture* texture = nullptr;
  };
  SDL_Texture* image(const std::string& file, bool keyed, SDL_Rect& rect) {
    const std::string key = file + (keyed ? "/keyed" : "/opaque");
    if (!images_.contains(key)) {
      SDL_Surface* loaded = SDL_LoadBMP((std::string(NUPUREO_SOURCE_DIR) + "/画像/" + file).c_str());
      if (loaded == nullptr) return nullptr;
      // In the back buffer's own format, so that drawing is a plain copy.
      SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
      SDL_FreeSurface(loaded);
      if (keyed) SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, 0, 0, 0));
      images_[key] = {SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h};
      if (!keyed) SDL_SetTextureBlendMode(images_[key].texture, SDL_BLENDMODE_NONE);
      owned_.push_back(images_[key].texture);
      SDL_FreeSurface(s);
    }
    rect.w = images_[key].w;
    rect.h = images_[key].h;
    return images_[key].texture;
  }
  SDL_Texture* text(const std::string& string, int font, SDL_Rect& rect) {
    const std::string key = string + (font == 1 ? "/64" : "/16");
    if (!images_.contains(key)) {
      if (fonts_[font] == nullptr) return nullptr;
      SDL_Surface* s = TTF_RenderUTF8_Solid(fonts_[font], string.c_str(), {255, 255, 255, 255});
      images_[key] = {SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h};
      owned_.push_back(images_[key].texture);
      SDL_FreeSurface(s);
    }
    rect.w = images_[key].w;
    rect.h = images_[key].h;
    return images_[key].texture;
  }
  struct Loaded {
    SDL_Texture* texture;
    int w, h;
  };
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  TTF_Font* fonts_[2] = {};
  std::vector<std::vector<Op>> frames_;
  std::size_t next_ = 0;
  std::vector<SDL_Texture*> owned_;
  std::map<std::string, Loaded> images_;
};

// A platform that answers image sizes and discards everything else: the
// game's logic alone.
class NullPlatform : public platform::Platform {
 public:
  int changeWindowMode(int) override { return 0; }
  int startKit() override { return 0; }
  int setDrawScreen(int) override { return 0; }
  int presentFrame() override { return 0; }
  int processMessages() override { return 0; }
  int clearScreen() override { return 0; }
  int readAllKeyStates(unsigned char* table) override {
    std::fill(table, table + 256, 0);
    return 0;
  }
  int keyDown(int) override { return 0; }
  int endKit() override { return 0; }
  int loadImage(const char* path) override { return static_cast<int>(std::string(path).size()); }
  int imageSize(int handle, int* w, int* h) override {
    *w = handle % 40 + 10;
    *h = handle % 30 + 10;
    return 0;
  }
  int drawImage(int, int, int, int) override { return 0; }
  int fillBox(int, int, int, int, platform::Colour, int) override { return 0; }
  platform::Colour colour(int r, int g, int b) override { return platform::makeColour(r, g, b); }
  int drawText(int, int, const char*, platform::Colour, platform::Colour) override { return 0; }
  int setFontSize(int) override { return 0; }
  int setFontThickness(int) override { return 0; }
  int mouseButtons() override { return 0; }
  int mousePosition(int* x, int* y) override {
    *x = 320;
    *y = 240;
    return 0;
  }
};

const char* const kSceneNames[] = {"title", "stage1", "stage2", "stage3"};

void BM_BareFrame(benchmark::State& state) {
  Scene scene(0);
  for (auto _ : state) {
    scene.backend.clearScreen();
    scene.backend.presentFrame();
  }
}
BENCHMARK(BM_BareFrame);

void BM_LimitFrame(benchmark::State& state) {
  BareSdl bare(drawsOf(static_cast<int>(state.range(0))));
  for (auto _ : state) bare.frame();
  state.SetLabel(kSceneNames[state.range(0)]);
}
BENCHMARK(BM_LimitFrame)->DenseRange(0, 3);

void BM_GameFrame(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  auto scene = std::make_unique<Scene>(stage);
  int frames = 0;
  for (auto _ : state) {
    if (frames++ == kFramesPerRun) {
      state.PauseTiming();
      scene.reset();
      scene = std::make_unique<Scene>(stage);
      frames = 1;
      state.ResumeTiming();
    }
    scene->frame(stage);
  }
  state.SetLabel(kSceneNames[stage]);
}
BENCHMARK(BM_GameFrame)->DenseRange(0, 3);

void BM_LogicTick(benchmark::State& state) {
  NullPlatform null;
  platform::install(&null);
  Game game;
  game.player->x = 300;  // stand it on the floor and let the stage-2 ball run
  game.balls[0]->inactive = false;
  for (auto _ : state) benchmark::DoNotOptimize(game.tick());
  state.SetItemsProcessed(state.iterations());
  platform::install(nullptr);
}
BENCHMARK(BM_LogicTick);

void BM_BuildGame(benchmark::State& state) {
  Scene scene(0);  // images loaded once, as the game does
  for (auto _ : state) delete new Game;
}
BENCHMARK(BM_BuildGame);

// The complete play-through replayed headless, without tracing.
void BM_ReplayClear(benchmark::State& state) {
  const std::vector<script::Line> lines = clearScript();
  long passes = 0;
  for (auto _ : state) {
    script::Player input(lines);
    platform::SdlPlatform backend(platform::SdlPlatform::Kind::Headless, &input);
    backend.setImageRoot(NUPUREO_SOURCE_DIR);
    backend.setRasterising(false);
    platform::install(&backend);
    MainLoop loop;
    loop.startUp();
    while (loop.runPass()) ++passes;
    loop.shutDown();
    platform::install(nullptr);
  }
  state.SetItemsProcessed(passes);
}
BENCHMARK(BM_ReplayClear)->Unit(benchmark::kMillisecond);

// Collects the results, then prints the short table after the usual report.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions, the best of them: the software blitters' speed here
    // depends on where their buffers happen to lie, which a run may not get.
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.run_name.str();
      const double ns = run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond ? 1e6 : 1.0);
      if (!results_.contains(name) || ns < results_[name]) results_[name] = ns;
      if (run.counters.contains("items_per_second"))
        rates_[name] = std::max(rates_[name], static_cast<double>(run.counters.at("items_per_second")));
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double bare = results_["BM_BareFrame"];
    std::printf("\n%-8s %12s %12s %14s %14s\n", "picture", "game (µs)", "limit (µs)", "game/limit",
                "game/bare");
    for (int i = 0; i < 4; ++i) {
      const double game = results_["BM_GameFrame/" + std::to_string(i)];
      const double limit = results_["BM_LimitFrame/" + std::to_string(i)];
      std::printf("%-8s %12.1f %12.1f %14.2f %14.2f\n", kSceneNames[i], game / 1e3, limit / 1e3, game / limit,
                  game / bare);
    }
    std::printf("bare frame (clear + present): %.1f µs\n", bare / 1e3);
    std::printf("game logic alone: %.0f ticks per second\n", rates_["BM_LogicTick"]);
    std::printf("building a Game (images loaded once): %.1f µs\n", results_["BM_BuildGame"] / 1e3);
    std::printf("complete play-through replayed headless: %.0f passes per second\n",
                rates_["BM_ReplayClear"]);
  }

 private:
  std::map<std::string, double> results_, rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
