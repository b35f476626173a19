/*
 * Keeps a split timer up to date with a run. afterPass() advances the clock held here and hands it
 * to follow(), which a caller with its own clock uses directly.
 */
#include "app/run/split_link.h"

#include <algorithm>
#include <utility>

SplitLink::SplitLink(const platform::ServerAddress& address, platform::LinkWatch::Say say, bool verbose)
    : server_(address, std::move(say), verbose) {}

void SplitLink::afterPass(bool playBefore, const MainLoop& loop) {
  clock_.follow(playBefore, loop.mode() == Mode::Play, loop.game() ? &*loop.game() : nullptr, loop.passes());
  // passes() already counts the pass just run, so after the first pass the one shown is 0.
  follow(clock_, loop.passes() - 1);
}

void SplitLink::follow(const RunClock& clock, long shownPass) {
  // A new connection is a timer that has been told nothing.
  if (const int connection = server_.connection(); connection != connection_) {
    connection_ = connection;
    told_ = {};
  }
  if (connection_ == 0) return;
  const std::vector<std::string> commands = split_timer::commands(told_, clock, shownPass);
  if (!commands.empty())
    server_.send(connection_, commands, std::any_of(commands.begin(), commands.end(), split_timer::atOnce));
}
