/*
 * Turns the bytes of a WebP or GIF into whole pictures with their start times. decodeClip empties
 * the result and picks a decoder by the leading bytes. Both decoders add pictures and starts in
 * step, so pictures[i] shows from starts[i], and put the last picture's end into end.
 * DecodedClip::at then finds the picture for a moment by searching starts.
 */
#include "tests/support/clip_decode.h"

#include <gif_lib.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>

namespace testing_support {

namespace {

bool decodeWebp(const std::string& bytes, DecodedClip& clip, std::string& error) {
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (decoder == nullptr) {
    error = "not an animated WebP libwebp reads";
    return false;
  }
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  clip.width = static_cast<int>(info.canvas_width);
  clip.height = static_cast<int>(info.canvas_height);
  clip.loops = static_cast<int>(info.loop_count);
  // The decoder tells when a picture ends, so its start is the end of the one before: timestamps
  // 40 and 90 give starts 0 and 40, and an end of 90.
  long before = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    std::uint8_t* rgba = nullptr;
    int timestamp = 0;  // when the picture ends
    if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) {
      error = "a picture does not decode";
      WebPAnimDecoderDelete(decoder);
      return false;
    }
    // The buffer behind rgba belongs to the decoder and serves the next picture too, so the pixels
    // are copied out here, without their alpha.
    std::vector<std::uint32_t>& picture =
        clip.pictures.emplace_back(static_cast<std::size_t>(clip.width) * clip.height);
    for (std::size_t i = 0; i < picture.size(); ++i)
      picture[i] = std::uint32_t(rgba[i * 4]) << 16 | std::uint32_t(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
    clip.starts.push_back(before);
    before = timestamp;
  }
  clip.end = before;
  WebPAnimDecoderDelete(decoder);
  return true;
}

// giflib's read callback; UserData holds the text and how much of it is read. With 8 of 10 bytes
// read, a request for 4 copies 2 and returns 2; at the end it returns 0.
int readBytes(GifFileType* gif, GifByteType* into, int size) {
  auto* source = static_cast<std::pair<const std::string*, std::size_t>*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(size, source->first->size() - source->second);
  std::memcpy(into, source->first->data() + source->second, n);
  source->second += n;
  return static_cast<int>(n);
}

bool decodeGif(const std::string& bytes, DecodedClip& clip, std::string& error) {
  std::pair<const std::string*, std::size_t> source{&bytes, 0};
  int code = 0;
  GifFileType* gif = DGifOpen(&source, readBytes, &code);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    error = std::string("not a GIF giflib reads: ") + GifErrorString(gif ? gif->Error : code);
    if (gif != nullptr) DGifCloseFile(gif, &code);
    return false;
  }
  clip.width = gif->SWidth;
  clip.height = gif->SHeight;
  // What shows before the first picture: nothing a picture could be.
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(clip.width) * clip.height, 0xFF000000u);
  long time = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    // Set beforehand because a picture without a graphics control block leaves control as it is:
    // no index then counts as transparent, and the delay is 0.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      // The loop count comes low byte first: bytes 1, 44, 1 give 44 + 256 = 300.
      if (block.Function == CONTINUE_EXT_FUNC_CODE && block.ByteCount == 3 && block.Bytes[0] == 1)
        clip.loops = block.Bytes[1] | block.Bytes[2] << 8;
    }
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        // The canvas carries over from picture to picture, so a transparent pixel keeps the colour
        // already there.
        if (index == control.TransparentColor) continue;
        const GifColorType& c = map->Colors[index];
        canvas[static_cast<std::size_t>(d.Top + y) * clip.width + d.Left + x] =
            std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue;
      }
    clip.pictures.push_back(canvas);
    clip.starts.push_back(time);
    time += control.DelayTime;
  }
  // The loop's block is read as the first picture's extension, or the file's.
  for (int e = 0; e < gif->ExtensionBlockCount; ++e) {
    const ExtensionBlock& block = gif->ExtensionBlocks[e];
    if (block.Function == CONTINUE_EXT_FUNC_CODE && block.ByteCount == 3 && block.Bytes[0] == 1)
      clip.loops = block.Bytes[1] | block.Bytes[2] << 8;
  }
  clip.end = time;
  DGifCloseFile(gif, &code);
  return true;
}

}  // namespace

// Takes the last picture that starts at or before time: with starts 0, 40 and 90, time 40 gives
// picture 1. Times past the end give the last picture. Before the first start, or without
// pictures, the index wraps round and vector::at throws.
const std::vector<std::uint32_t>& DecodedClip::at(long time) const {
  const auto after = std::upper_bound(starts.begin(), starts.end(), time);
  return pictures.at(static_cast<std::size_t>(after - starts.begin()) - 1);
}

bool decodeClip(const std::string& bytes, DecodedClip& clip, std::string& error) {
  clip = {};
  // The size is checked first because compare throws when position 8 lies past the end.
  if (bytes.starts_with("RIFF") && bytes.size() >= 12 && bytes.compare(8, 4, "WEBP") == 0)
    return decodeWebp(bytes, clip, error);
  if (bytes.starts_with("GIF89a") || bytes.starts_with("GIF87a")) return decodeGif(bytes, clip, error);
  error = "neither a WebP nor a GIF";
  return false;
}

}  // namespace testing_support
