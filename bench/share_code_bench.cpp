// What a share code costs: a level of the most text a code carries, packed
// and read back. A link opens a level at once: reading one back must take at
// most a millisecond.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "app/levels/share_code.h"

namespace {

// A level's text of the most bytes: blocks with random places, or (for the
// code that holds its text as it is) random bytes.
std::string text(bool deflatable) {
  std::mt19937 random(64);
  std::string out;
  while (out.size() < share_code::kMostTextBytes) {
    if (deflatable)
      out += "{kind=\"pale\",x=" + std::to_string(random() % 640) + ",y=" + std::to_string(random() % 480) +
             ",stages=\"1-2\"},\n";
    else
      out += static_cast<char>(random() & 0xFF);
  }
  out.resize(share_code::kMostTextBytes);
  return out;
}

void BM_ShareCodeEncode(benchmark::State& state) {
  const std::string level = text(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(share_code::encode(level));
  state.SetLabel(state.range(0) ? "64 KiB of level, deflated" : "64 KiB of random bytes, as they are");
}
BENCHMARK(BM_ShareCodeEncode)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ShareCodeDecode(benchmark::State& state) {
  const std::string code = share_code::encode(text(state.range(0) != 0));
  std::string level, error;
  for (auto _ : state) {
    if (!share_code::decode(code, level, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(level);
  }
  state.SetLabel(
      std::string(state.range(0) ? "64 KiB of level, deflated" : "64 KiB of random bytes, as they are") +
      "; target: at most 1 ms");
}
BENCHMARK(BM_ShareCodeDecode)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
