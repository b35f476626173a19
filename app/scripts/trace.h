#pragma once
// The per-pass state trace: one JSON object per line,
// {"pass":K,"mode":M,"game":G} with mode 1 on the title and 0 in play, game
// null when there is no play-through, and optionally the pass's "draws".
// The keys and their order are the records' lists of fields (LoopState's,
// Game's and those of the records it holds; see game/fields.h).
// Every committed replay's trace is compared byte for byte, so the text (key
// order, number forms, escapes) stays exactly what it has always been.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/loop/main_loop.h"
#include "app/scripts/draw_log.h"
#include "game/images.h"

namespace trace {

class Writer {
 public:
  // Names the images in "draws" by their file names, found by handle.
  explicit Writer(const images::Table& images);
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // One pass's line, newline included, valid until the next call. draws may
  // be null (no "draws" key). The line is built in a buffer kept from pass
  // to pass, so a steady run allocates nothing here. Throws
  // std::runtime_error on a drawn text that is not UTF-8.
  std::string_view line(long pass, Mode mode, const Game* game, const std::span<const DrawCall>* draws);

 private:
  struct Json;  // RapidJSON, seen by trace.cpp alone
  void drawList(std::span<const DrawCall> draws);

  std::vector<std::string> names_;  // by handle
  std::unique_ptr<Json> json_;
};

}  // namespace trace
