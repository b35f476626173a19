/*
 * Both kinds of trouble, a failed try and a lost connection, end in trouble(), which sets the time
 * of the next try and decides whether the line is said.
 */
#include "platform/pure/link_watch.h"

#include <utility>

namespace platform {

namespace {

const std::string kGoesOn = ": the game plays on without it, and tries again every " +
                            std::to_string(LinkWatch::kRetrySeconds) + " s";

}  // namespace

LinkWatch::LinkWatch(std::string what, std::string fix, Say say, bool verbose)
    : what_(std::move(what)), fix_(std::move(fix)), say_(std::move(say)), verbose_(verbose) {}

void LinkWatch::connected() {
  // Lets the same trouble be said again after a reconnection when verbose; said_ stays set, so
  // otherwise the one line is never repeated.
  lastLine_.clear();
  if (verbose_) say_(what_ + " is connected: it is told each run's start, splits and game time");
}

void LinkWatch::failed(double now, const std::string& reason, const std::string& fix) {
  trouble(now, "no answer from " + what_ + " (" + reason + "; " + (fix.empty() ? fix_ : fix) + ")" + kGoesOn);
}

void LinkWatch::lost(double now, const std::string& reason) {
  trouble(now, what_ + " went away (" + reason + ")" + kGoesOn);
}

void LinkWatch::trouble(double now, const std::string& line) {
  // Set even when nothing is said: trouble at 12 s makes the next try due at 17 s.
  nextTry_ = now + kRetrySeconds;
  const bool say = verbose_ ? line != lastLine_ : !said_;
  lastLine_ = line;
  said_ = true;
  if (say) say_(line);
}

}  // namespace platform
