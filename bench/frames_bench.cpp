// What a frame costs, and what it cannot cost less than.
//
// Each picture the game shows (the title and a play frame of each stage) is
// measured three ways: through the game on the headless host, as the same
// picture drawn by a bare SDL routine (the limit), and against a bare frame
// (clear and present). The game's logic is also timed alone, on a canvas that
// discards drawing, and a whole recorded play-through is replayed headless.

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/loop/main_loop.h"
#include "app/loop/title.h"
#include "app/scripts/draw_log.h"
#include "app/scripts/script_stream.h"
#include "bench/level_scene.h"
#include "game/game.h"
#include "game/images.h"
#include "game/texts.h"
#include "platform/sdl/sdl_host.h"
#include "play/tick.h"

namespace {

const std::string kClear = std::string(NUPUREO_SOURCE_DIR) + "/tests/replays/clear.txt";
// Scenes 0 to 3 are the title and the stages of the play-through; this one a level's.
constexpr int kLevelScene = 4;

std::vector<script::Line> clearScript() {
  std::vector<script::Line> lines;
  std::string error;
  if (!script::load(kClear, lines, error)) std::fprintf(stderr, "%s\n", error.c_str());
  return lines;
}

// A canvas that discards everything: the game's logic alone.
class NullCanvas final : public platform::Canvas {
 public:
  void image(int, int, int, bool) override {}
  void box(int, int, int, int, platform::Colour, bool) override {}
  void text(int, int, std::string_view, platform::Colour, platform::Font) override {}
};

// Starts a headless host on the committed images and loads all twelve, as
// the game does at start-up.
images::Table startWithImages(platform::SdlHost& host) {
  host.setImageRoot(NUPUREO_SOURCE_DIR);
  if (!host.start()) std::fprintf(stderr, "%s\n", host.lastError().c_str());
  images::Table table;
  for (int id = 0; id < images::kCount; ++id) {
    const std::optional<platform::Bitmap> bitmap = host.loadImage(images::kFiles[id]);
    if (!bitmap) std::fprintf(stderr, "cannot load %s\n", images::kFiles[id]);
    table[id] = bitmap.value_or(platform::Bitmap{});
  }
  return table;
}

// Plays clear.txt until the stage is open (stage 0: the title screen), then
// keeps a copy of that pass's Game and input, and the headless host, ready to
// draw that picture.
struct Scene {
  explicit Scene(int stage) : input(clearScript()), host(platform::SdlHost::Kind::Headless) {
    table = startWithImages(host);
    if (stage == kLevelScene) {
      // The largest level a file holds, in stage 2 with every ball awake: the busiest picture.
      game = makeGame(table, largestLevel());
      for (Ball& ball : game->balls) ball.inactive = false;
      game->special(kRelay).hidden = false;
      return;
    }
    // Drawn on the way in, as in a real game: the texts shown so far are
    // already rendered when the measured frames begin.
    MainLoop loop(host, host.canvas(), input, table, texts::kJapanese);
    int ticks = 0;
    bool reached = false;
    for (int pass = 0; !reached && loop.runPass(); ++pass) {
      if (stage == 0) {
        reached = pass == 1;  // the title as every pass after the first draws it
        continue;
      }
      if (loop.mode() != Mode::Play || !loop.game()) continue;
      const Game& g = *loop.game();
      ++ticks;  // counts the Enter pass too, which builds the Game without ticking it
      reached = (stage == 1 && ticks == 2) || (stage == 2 && !g.special(kRelay).hidden) ||
                (stage == 3 && !g.special(kGoal).hidden);
    }
    // Timing some other picture under this one's name would be worse than no figure.
    if (!reached || !loop.game()) {
      std::fprintf(stderr, "%s never opens picture %d\n", kClear.c_str(), stage);
      std::abort();
    }
    game = *loop.game();
    held = loop.input();
    // The font as the first title pass leaves it, which every later one starts from.
    NullCanvas discard;
    drawTitle(discard, titleFont, texts::kJapanese);
  }
  // One frame of the picture through the game: clear, the game's work, present.
  void frame(int stage, platform::Canvas& canvas) {
    host.clear();
    if (stage == 0)
      drawTitle(canvas, titleFont, texts::kJapanese);
    else
      play::tick(*game, held, canvas);
    host.present();
  }
  void frame(int stage) { frame(stage, host.canvas()); }

  script::Playback input;
  platform::SdlHost host;
  images::Table table{};
  std::optional<Game> game;
  platform::PassInput held;  // the input of the pass the scene stopped at, held on
  platform::Font titleFont;
};

// A scene's pictures change as it plays (balls move, blocks break), so the
// game and its limit are compared over the same run of frames, after which
// the scene starts again.
constexpr int kFramesPerRun = 1200;

struct Drawn {
  std::vector<std::vector<DrawCall>> frames;
  std::map<int, std::string> files;  // image handle -> file, relative to the source folder
};

// The drawing calls of each frame of a run, to draw the same pictures by hand.
Drawn drawsOf(int stage) {
  Scene scene(stage);
  Drawn drawn;
  for (int id = 0; id < images::kCount; ++id) drawn.files[scene.table[id].handle] = images::kFiles[id];
  DrawLog log(scene.host.canvas());
  for (int i = 0; i < kFramesPerRun; ++i) {
    scene.frame(stage, log);
    drawn.frames.emplace_back(log.calls().begin(), log.calls().end());
    log.clear();
  }
  return drawn;
}

// The limit: the same pictures with bare SDL calls, every image and text a
// texture made beforehand, on the same software renderer into memory.
class BareSdl {
 public:
  explicit BareSdl(const Drawn& drawn) {
    SDL_Init(0);
    TTF_Init();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_XRGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    fonts_[0] = TTF_OpenFont(kFont, 16);
    fonts_[1] = TTF_OpenFont(kFont, 64);
    for (const std::vector<DrawCall>& draws : drawn.frames) {
      std::vector<Op>& ops = frames_.emplace_back();
      for (const DrawCall& d : draws) {
        Op op;
        switch (d.kind) {
          case DrawCall::Kind::Image: {
            op.rect = {d.x1, d.y1, 0, 0};
            const auto file = drawn.files.find(d.image);
            if (file != drawn.files.end()) op.texture = image(file->second, d.flag, op.rect);
            break;
          }
          case DrawCall::Kind::Box:
            op.box = true;
            op.rect = {d.x1, d.y1, d.x2 - d.x1, d.y2 - d.y1};
            op.colour = {static_cast<Uint8>(platform::redOf(d.colour)),
                         static_cast<Uint8>(platform::greenOf(d.colour)),
                         static_cast<Uint8>(platform::blueOf(d.colour)), 255};
            break;
          case DrawCall::Kind::Text:
            op.rect = {d.x1, d.y1, 0, 0};
            op.texture = text(d.text, d.font.size > 16 ? 1 : 0, op.rect);
            break;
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
  BareSdl(const BareSdl&) = delete;
  BareSdl& operator=(const BareSdl&) = delete;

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
      SDL_Surface* loaded = SDL_LoadBMP((std::string(NUPUREO_SOURCE_DIR) + "/" + file).c_str());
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

const char* const kSceneNames[] = {"title", "stage1", "stage2", "stage3", "level"};

void BM_BareFrame(benchmark::State& state) {
  Scene scene(0);
  for (auto _ : state) {
    scene.host.clear();
    scene.host.present();
  }
}
BENCHMARK(BM_BareFrame);

void BM_LimitFrame(benchmark::State& state) {
  BareSdl bare(drawsOf(static_cast<int>(state.range(0))));
  for (auto _ : state) bare.frame();
  state.SetLabel(kSceneNames[state.range(0)]);
}
BENCHMARK(BM_LimitFrame)->DenseRange(0, kLevelScene);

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
BENCHMARK(BM_GameFrame)->DenseRange(0, kLevelScene);

void BM_LogicTick(benchmark::State& state) {
  platform::SdlHost host(platform::SdlHost::Kind::Headless);
  Game game = makeGame(startWithImages(host));  // the real images' sizes
  host.end();
  game.player.x = 300;  // stand it on the floor and let the stage-2 ball run
  game.balls[kBlueBall].inactive = false;
  const platform::PassInput input{0, 320, 240, 0};  // nothing held, the mouse at the centre
  NullCanvas null;
  for (auto _ : state) benchmark::DoNotOptimize(play::tick(game, input, null));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogicTick);

void BM_BuildGame(benchmark::State& state) {
  platform::SdlHost host(platform::SdlHost::Kind::Headless);
  const images::Table table = startWithImages(host);  // images loaded once, as the game does
  for (auto _ : state) benchmark::DoNotOptimize(makeGame(table));
}
BENCHMARK(BM_BuildGame);

// The complete play-through replayed headless, without tracing: start-up,
// the images and every pass, as the program runs it.
void BM_ReplayClear(benchmark::State& state) {
  const std::vector<script::Line> lines = clearScript();
  long passes = 0;
  for (auto _ : state) {
    script::Playback input(lines);
    platform::SdlHost host(platform::SdlHost::Kind::Headless);
    const images::Table table = startWithImages(host);
    host.setRasterising(false);
    MainLoop loop(host, host.canvas(), input, table, texts::kJapanese);
    while (loop.runPass()) ++passes;
    host.end();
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
    for (int i = 0; i <= kLevelScene; ++i) {
      const double game = results_["BM_GameFrame/" + std::to_string(i)];
      const double limit = results_["BM_LimitFrame/" + std::to_string(i)];
      std::printf("%-8s %12.1f %12.1f %14.2f %14.2f\n", kSceneNames[i], game / 1e3, limit / 1e3, game / limit,
                  game / bare);
    }
    std::printf(
        "(level: the largest a file holds, 64 blocks and 40 red balls; target: game/limit at most 1.2)\n");
    std::printf("bare frame (clear + present): %.1f µs\n", bare / 1e3);
    std::printf("game logic alone: %.0f ticks per second\n", rates_["BM_LogicTick"]);
    std::printf("building a Game (images loaded once): %.2f µs\n", results_["BM_BuildGame"] / 1e3);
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
