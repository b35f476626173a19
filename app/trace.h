#pragma once
// The per-pass state trace: one JSON object per line,
// {"pass":K,"mode":M,"game":G} with mode 1 on the title and 0 in play, game
// null when there is no play-through, and optionally the pass's "draws".

#include <string>
#include <vector>

#include "app/draw_log.h"
#include "app/main_loop.h"
#include "game/images.h"

namespace trace {

class Writer {
 public:
  // Names the images in "draws" by their file names, found by handle.
  explicit Writer(const images::Table& images);

  // One pass's line, newline included. draws may be null (no "draws" key).
  std::string line(long pass, Mode mode, const Game* game, const std::vector<DrawCall>* draws) const;

 private:
  std::vector<std::string> names_;  // by handle
};

}  // namespace trace
