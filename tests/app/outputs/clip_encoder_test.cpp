// The clip's encoders on pictures made here: every picture back as it was
// given (a GIF's with more than 255 colours close to it, through a fitted
// palette), at its time, the same bytes every time.

#include "app/outputs/clip_encoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "tests/support/clip_decode.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

using Picture = std::vector<std::uint32_t>;

// A picture of `colours` colours at most, in random blocks.
Picture blocks(std::mt19937& random, int colours) {
  std::vector<std::uint32_t> palette;
  for (int i = 0; i < colours; ++i) palette.push_back(random() & 0xFFFFFF);
  Picture picture(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) picture[y * kWidth + x] = palette[(x / 4 * 7 + y / 3 * 13) % colours];
  return picture;
}

// Every pixel its own colour: far more than a GIF's palette holds.
Picture gradient(int shift) {
  Picture picture(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      picture[y * kWidth + x] =
          std::uint32_t((x * 4 + shift) & 255) << 16 | std::uint32_t(y * 5) << 8 | (x + y) * 2;
  return picture;
}

struct Shown {
  Picture picture;
  long at;  // the clip's pass it shows from
};

std::string encoded(clip::Format format, const std::vector<Shown>& pictures, long passes) {
  const std::unique_ptr<clip::Encoder> encoder = clip::makeEncoder(format, kWidth, kHeight);
  EXPECT_NE(encoder, nullptr);
  for (const Shown& shown : pictures) EXPECT_TRUE(encoder->add(shown.picture, shown.at)) << encoder->error();
  std::string bytes;
  EXPECT_TRUE(encoder->finish(passes, bytes)) << encoder->error();
  return bytes;
}

testing_support::DecodedClip decoded(const std::string& bytes) {
  testing_support::DecodedClip clip;
  std::string error;
  EXPECT_TRUE(testing_support::decodeClip(bytes, clip, error)) << error;
  return clip;
}

// How far apart two pictures are: the largest difference of a channel.
int farthest(const Picture& a, const Picture& b) {
  int most = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16})
      most = std::max(most, std::abs(int(a[i] >> shift & 255) - int(b[i] >> shift & 255)));
  return most;
}

TEST(ClipEncoder, FormatsByTheirNames) {
  const std::vector<std::pair<std::string, std::optional<clip::Format>>> cases = {
      {"run.webp", clip::Format::WebP}, {"RUN.WebP", clip::Format::WebP},
      {"a/b.gif", clip::Format::Gif},   {".GIF", clip::Format::Gif},
      {"run.png", std::nullopt},        {"webp", std::nullopt},
      {"run.gif.txt", std::nullopt},    {"", std::nullopt},
  };
  for (const auto& [name, format] : cases) EXPECT_EQ(clip::formatOf(name), format) << name;
}

TEST(ClipEncoder, APassStartsAtItsTimeInEachFormatsUnits) {
  // WebP: milliseconds, 1000/60 a pass, rounded. GIF: hundredths, in steps
  // of two, the first fiftieth that shows the pass.
  const std::vector<std::tuple<long, long, long>> cases = {
      {0, 0, 0},    {1, 17, 2},      {2, 33, 4},
      {3, 50, 6},   {5, 83, 10},     {6, 100, 10},
      {7, 117, 12}, {60, 1000, 100}, {216000, 3600000, 360000},  // an hour
  };
  for (const auto& [at, ms, hundredths] : cases) {
    EXPECT_EQ(clip::startOf(clip::Format::WebP, at), ms) << at;
    EXPECT_EQ(clip::startOf(clip::Format::Gif, at), hundredths) << at;
  }
}

TEST(ClipEncoder, EveryPictureComesBackAtItsTime) {
  std::mt19937 random(5);
  std::vector<Shown> pictures;
  long at = 0;
  for (int i = 0; i < 12; ++i) {
    Picture picture = i == 0 ? blocks(random, 200) : pictures.back().picture;
    // A small part changes, or all of it: 255 colours at most, which a
    // GIF's palette holds beside its transparent one.
    if (i % 4 == 3) picture = blocks(random, 225);
    for (int n = 0; n < 30; ++n) picture[random() % picture.size()] = random() & 0xFFFFFF;
    pictures.push_back({picture, at});
    at += 6 + static_cast<long>(random() % 50);  // a GIF shows each of them
  }
  for (clip::Format format : {clip::Format::WebP, clip::Format::Gif}) {
    const std::string bytes = encoded(format, pictures, at);
    EXPECT_EQ(bytes, encoded(format, pictures, at)) << clip::nameOf(format) << ": the same bytes every time";
    const testing_support::DecodedClip clip = decoded(bytes);
    EXPECT_EQ(clip.width, kWidth);
    EXPECT_EQ(clip.loops, 0);
    ASSERT_EQ(clip.pictures.size(), pictures.size()) << clip::nameOf(format);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      EXPECT_EQ(clip.pictures[i], pictures[i].picture) << clip::nameOf(format) << " picture " << i;
      EXPECT_EQ(clip.starts[i], clip::startOf(format, pictures[i].at))
          << clip::nameOf(format) << " picture " << i;
    }
    EXPECT_EQ(clip.end, clip::startOf(format, at));
  }
}

TEST(ClipEncoder, AGifLeavesOutWhatWouldLastLessThanAFiftieth) {
  std::mt19937 random(8);
  const Picture a = blocks(random, 9), b = blocks(random, 9), c = blocks(random, 9);
  // b would show for pass 5 alone, which no fiftieth shows (5 and 6 both at
  // a tenth of a second); c from pass 6 on. Then a again, for ever after.
  const std::string bytes =
      encoded(clip::Format::Gif, {{a, 0}, {b, 5}, {c, 6}, {a, 12}, {b, 17}, {a, 18}}, 30);
  const testing_support::DecodedClip clip = decoded(bytes);
  ASSERT_EQ(clip.pictures.size(), 3u);
  EXPECT_EQ(clip.pictures[0], a);
  EXPECT_EQ(clip.pictures[1], c);
  EXPECT_EQ(clip.pictures[2], a);  // with the a after the b left out
  EXPECT_EQ(clip.starts, (std::vector<long>{0, 10, 20}));
  EXPECT_EQ(clip.end, 50);
}

TEST(ClipEncoder, AGifStillLongerThanAPictureCanLastKeepsItsTime) {
  std::mt19937 random(3);
  const Picture a = blocks(random, 4), b = blocks(random, 4);
  const long hour = 216000;  // passes: 360 000 hundredths, more than 65 535
  const testing_support::DecodedClip clip =
      decoded(encoded(clip::Format::Gif, {{a, 0}, {b, hour}}, hour + 60));
  EXPECT_EQ(clip.at(360000 - 1), a);
  EXPECT_EQ(clip.at(360000), b);
  EXPECT_EQ(clip.end, 360100);
}

TEST(ClipEncoder, AGifOfManyColoursHasAFittedPaletteTheSameEveryTime) {
  std::vector<Shown> pictures;
  for (int i = 0; i < 4; ++i) pictures.push_back({gradient(i * 16), i * 6L});
  const std::string bytes = encoded(clip::Format::Gif, pictures, 24);
  EXPECT_EQ(bytes, encoded(clip::Format::Gif, pictures, 24));
  const testing_support::DecodedClip clip = decoded(bytes);
  ASSERT_EQ(clip.pictures.size(), pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    std::vector<std::uint32_t> colours = clip.pictures[i];
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    EXPECT_LE(colours.size(), 256u * (i + 1));  // each picture's palette, over what shows
    EXPECT_LE(farthest(clip.pictures[i], pictures[i].picture), 24) << "picture " << i;
  }
  // The WebP is lossless whatever the colours.
  const testing_support::DecodedClip webp = decoded(encoded(clip::Format::WebP, pictures, 24));
  ASSERT_EQ(webp.pictures.size(), pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) EXPECT_EQ(webp.pictures[i], pictures[i].picture);
}

}  // namespace
