#pragma once
// The game's side of its web page (web/page.js): the browser's frames,
// whether the page has the player's attention, and what the page is told.

#include <functional>
#include <string>
#include <vector>

#include "platform/pure/data_records.h"

namespace platform::web_page {

// Settles SDL on the page's canvas: SDL's own software renderer, which draws
// the same pixels as the desktop's; the canvas's own 640x480 pixels whatever
// the screen's density (the page scales it); the keyboard only while the
// canvas has the focus, its keys let go when it loses it. Call before the
// host starts, and takeKeys after.
void prepare();

// The keyboard, once the host has started: the game's keys (the defaults of
// platform/actions.h, without Ctrl, Alt or Meta), the practice mode's when
// `practice` and the editor's when `editor` (with Ctrl where an editor key
// takes it: Ctrl+Z), go to the game and are kept from the page; every other
// key is the browser's (Tab, F5, Ctrl+R, F11). Called again as the editor
// turns on and off.
void takeKeys(bool practice, bool editor = false);

// Calls `frame` once for every frame the browser shows, from now on.
void runFrames(void (*frame)());
void stopFrames();

// Milliseconds on the page's monotonic clock.
double now();
// The page is visible and its canvas has the keyboard.
bool active();

// The canvas shows the picture of this pass now.
void shown(long pass);
// The run is over, with the exit code the desktop program would give.
void ended(int code);
// The run plays a level other than the original: its title ("NAME by
// AUTHOR") for the page's caption and its share code for the page's link.
void levelShown(const std::string& title, const std::string& code);
// The run is the editor, on the level's file at `path` (in /data): the
// level's name and its title for the page's caption and its download.
void editorShown(const std::string& path, const std::string& name, const std::string& title);

// The game wrote the player's files in /data: the page has the browser keep
// them (IndexedDB), after the game's call returns.
void persistData();

// The page keeps each file of /data as a record of its own and merges each
// write with the record as another tab may have kept it meanwhile, by the
// game's rules for that file (app/bests/data_rules.h), which the page's
// main hands over here: the platform knows none of them. Until they are
// given, a file is kept as this tab has it.
struct DataRules {
  // The files merged with the one at `path`, `path` among them.
  std::vector<std::string> (*groupOf)(const std::string& path) = nullptr;
  data_records::Merged (*merge)(const std::vector<std::string>& paths,
                                const std::vector<data_records::Sides>& files,
                                const std::function<bool(const std::string&)>& taken) = nullptr;
};
void setDataRules(const DataRules& rules);

// Why the page keeps nothing of /data now, as the page said it, or "" while
// it keeps it; and how many times /data was changed by another tab's writes
// (read into this one, or merged with its own): platform/os/player_folder.h.
std::string whyDataNotKept();
long dataChanges();

}  // namespace platform::web_page
