// A link that may come and go: tried again every few seconds, its first
// trouble said once, and with --verbose every change.

#include "platform/pure/link_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::LinkWatch;

// Member order matters here: said is built before watch and destroyed after it, so the callback
// has a list to append to for as long as the watch lives. The lambda holds this, so a Watched must
// stay where it was built; a copy's watch would still write into the first one's list.
struct Watched {
  explicit Watched(bool verbose)
      : watch(
            "the split timer at 127.0.0.1:16834", "start it",
            [this](const std::string& line) { said.push_back(line); }, verbose) {}
  std::vector<std::string> said;
  LinkWatch watch;
};

TEST(LinkWatch, TriesAtOnceThenEveryFewSeconds) {
  Watched w(false);
  EXPECT_TRUE(w.watch.due(0));
  // The wait counts from the time of the failure: failed at 10 with a retry of 5 s, the next try
  // is refused at 10 and at 14.99 and due at exactly 15.
  w.watch.failed(10, "Connection refused");
  EXPECT_FALSE(w.watch.due(10));
  EXPECT_FALSE(w.watch.due(10 + LinkWatch::kRetrySeconds - 0.01));
  EXPECT_TRUE(w.watch.due(10 + LinkWatch::kRetrySeconds));
  w.watch.connected();
  // Losing a link waits as long as a failed try does: lost at 30, 34 is too early and 35 is due.
  w.watch.lost(30, "Connection reset by peer");
  EXPECT_FALSE(w.watch.due(34));
  EXPECT_TRUE(w.watch.due(35));
}

TEST(LinkWatch, TheFirstTroubleIsSaidOnceWithItsCauseAndItsFix) {
  Watched w(false);
  w.watch.failed(0, "Connection refused");
  w.watch.failed(5, "Connection refused");
  w.watch.failed(10, "No route to host");
  w.watch.connected();
  w.watch.lost(20, "Connection reset by peer");
  ASSERT_EQ(w.said.size(), 1u) << ::testing::PrintToString(w.said);
  EXPECT_EQ(
      w.said[0],
      "no answer from the split timer at 127.0.0.1:16834 (Connection refused; start it): the game plays "
      "on without it, and tries again every 5 s");
}

TEST(LinkWatch, VerboseSaysEveryChange) {
  Watched w(true);
  w.watch.failed(0, "Connection refused");
  w.watch.failed(5, "Connection refused");  // the same again: nothing new
  w.watch.failed(10, "No route to host");
  w.watch.connected();
  w.watch.lost(20, "Connection reset by peer");
  // The cause equals the first one, yet it is said, because the connection in between cleared what
  // counts as a repeat. Of the six changes only the one at 5 stays silent, hence five lines.
  w.watch.failed(25, "Connection refused");  // after a connection, news again
  ASSERT_EQ(w.said.size(), 5u) << ::testing::PrintToString(w.said);
  EXPECT_NE(w.said[0].find("(Connection refused; start it)"), std::string::npos) << w.said[0];
  EXPECT_NE(w.said[1].find("(No route to host; start it)"), std::string::npos) << w.said[1];
  EXPECT_EQ(
      w.said[2],
      "the split timer at 127.0.0.1:16834 is connected: it is told each run's start, splits and game time");
  EXPECT_EQ(
      w.said[3],
      "the split timer at 127.0.0.1:16834 went away (Connection reset by peer): the game plays on without "
      "it, and tries again every 5 s");
  EXPECT_NE(w.said[4].find("(Connection refused; start it)"), std::string::npos) << w.said[4];
}

}  // namespace
