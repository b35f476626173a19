// What the split timer's link costs a pass: the complete play-through
// played over and over on the headless host (the window's drawing, into
// memory), its passes without the link, and with it to a timer that is not
// there (the connection refused, tried again every few seconds), to one
// that takes the connection and never reads (the link fills what the system
// holds for it, gives it up, connects again), and to one that reads (for
// comparison: each pass's game time goes out).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/loop/main_loop.h"
#include "app/run/split_link.h"
#include "app/scripts/script_stream.h"
#include "platform/sdl/sdl_host.h"
#include "tests/support/fake_split_server.h"

namespace {

const std::string kClear = std::string(NUPUREO_SOURCE_DIR) + "/tests/replays/clear.txt";

std::vector<platform::PassInput> clearInputs() {
  std::vector<script::Line> lines;
  std::string error;
  if (!script::load(kClear, lines, error)) std::fprintf(stderr, "%s\n", error.c_str());
  std::vector<platform::PassInput> inputs;
  for (const script::Line& line : lines)
    inputs.insert(inputs.end(), static_cast<std::size_t>(line.passes), line.input);
  return inputs;
}

// The play-through again and again: the title, its stages, the goal.
class OverAndOver final : public platform::InputSource {
 public:
  explicit OverAndOver(std::vector<platform::PassInput> inputs) : inputs_(std::move(inputs)) {}
  bool next(platform::PassInput& input) override {
    input = inputs_[at_++ % inputs_.size()];
    return true;
  }

 private:
  std::vector<platform::PassInput> inputs_;
  std::size_t at_ = 0;
};

images::Table startWithImages(platform::SdlHost& host) {
  host.setImageRoot(NUPUREO_SOURCE_DIR);
  if (!host.start()) std::fprintf(stderr, "%s\n", host.lastError().c_str());
  images::Table table;
  for (int id = 0; id < images::kCount; ++id)
    table[id] = host.loadImage(images::kFiles[id]).value_or(platform::Bitmap{});
  return table;
}

enum Timer { kNoLink, kNotThere, kNeverReads, kReads };

void BM_PassWithSplitLink(benchmark::State& state) {
  const Timer timer = static_cast<Timer>(state.range(0));
  platform::SdlHost host(platform::SdlHost::Kind::Headless);
  const images::Table table = startWithImages(host);
  host.setRasterising(true);
  OverAndOver source(clearInputs());
  MainLoop loop(host, host.canvas(), source, table, texts::kJapanese);
  std::optional<testing_support::RefusingPort> nobody;
  std::optional<testing_support::FakeSplitServer> server;
  int port = 0;
  if (timer == kNotThere) port = nobody.emplace().port();
  if (timer == kNeverReads)
    port = server.emplace(testing_support::FakeSplitServer::Reading::NeverReads).port();
  if (timer == kReads) port = server.emplace().port();
  std::optional<SplitLink> link;
  int said = 0;
  if (timer != kNoLink)
    link.emplace(
        platform::ServerAddress{"127.0.0.1", port}, [&said](const std::string&) { ++said; }, false);
  for (auto _ : state) {
    const bool playBefore = loop.mode() == Mode::Play;
    loop.runPass();
    if (link) link->afterPass(playBefore, loop);
  }
  state.counters["said"] = said;
  const char* labels[] = {"without the link", "no timer there; target: at most 1.05 x without",
                          "a timer that never reads; target: at most 1.05 x without",
                          "a timer that reads (each pass's time goes out)"};
  state.SetLabel(labels[timer]);
}
BENCHMARK(BM_PassWithSplitLink)->Arg(kNoLink)->Arg(kNotThere)->Arg(kNeverReads)->Arg(kReads);

}  // namespace
