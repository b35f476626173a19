#pragma once
// The editor in the game's window (nupureo --edit FILE): the level drawn as
// the game draws it, edited with the mouse and the editor's keys, saved
// whole, kept in a recovery file while changes are unsaved, and tried at
// once through the practice mode, back to the editor as it was.

#include <memory>
#include <string>

#include "app/editor/level_saving.h"
#include "game/images.h"
#include "game/texts.h"
#include "platform/pure/controls.h"
#include "platform/sdl/sdl_host.h"

namespace editor {

class Session {
 public:
  // `host` started, `images` loaded; `opened` is what open() read of `path`.
  Session(platform::SdlHost& host, const images::Table& images, const texts::Table& words,
          const platform::Controls& controls, std::string path, Opened opened);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // One frame of the window. false when the editor is over: quit (with
  // nothing unsaved, or the player chose), the window closed, or a stop
  // signal (the changes then kept in the recovery file).
  bool frame();
  // The level has changes that are not in its file.
  bool unsaved() const;
  // What is said at the end, and the exit code.
  int finish();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace editor
