// The link to a split timer against a fake timer on the loopback: the
// commands arrive as lines in order; a timer that goes away, one that never
// reads and a refused connection are each said once and cost the game no
// wait; what is still to go out at the end goes out.

#include "platform/os/split_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fake_split_server.h"

namespace {

using platform::ServerAddress;
using platform::SplitServer;
using testing_support::FakeSplitServer;

struct Link {
  explicit Link(int port, bool verbose = false)
      : link(
            ServerAddress{"127.0.0.1", port}, [this](const std::string& line) { said.push_back(line); },
            verbose) {}
  std::vector<std::string> said;
  SplitServer link;
};

// Looks at the link, as the game does each frame, until `ready` holds; a
// minute at most (only a link that never gets there takes it).
bool lookUntil(SplitServer& link, const std::function<bool(int connection)>& ready) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!ready(link.connection())) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(SplitServer, CommandsGoOutAsLinesInTheirOrder) {
  FakeSplitServer timer;
  Link l(timer.port());
  // Once the timer has taken the connection, the game sees it at its next look.
  ASSERT_TRUE(timer.waitUntil([](const std::string&, int connections) { return connections == 1; }));
  const int connection = l.link.connection();
  ASSERT_NE(connection, 0);
  l.link.send(connection, {"starttimer", "setgametime 0:00:00.0166667"}, true);
  l.link.send(connection + 1, {"split"}, true);                     // not this connection's: dropped
  l.link.send(connection, {"setgametime 0:00:00.0333333"}, false);  // with the next batch
  EXPECT_TRUE(timer.waitUntil([](const std::string& received, int) {
    return received == "starttimer\r\nsetgametime 0:00:00.0166667\r\nsetgametime 0:00:00.0333333\r\n";
  })) << timer.received();
  EXPECT_EQ(l.link.connection(), connection);
  EXPECT_TRUE(l.said.empty()) << ::testing::PrintToString(l.said);
}

TEST(SplitServer, WhatIsStillToGoOutAtTheEndGoesOut) {
  FakeSplitServer timer;
  std::string expected;
  {
    Link l(timer.port());
    ASSERT_TRUE(timer.waitUntil([](const std::string&, int connections) { return connections == 1; }));
    const int connection = l.link.connection();
    ASSERT_NE(connection, 0);
    std::vector<std::string> many;
    for (int i = 0; i < 2000; ++i)
      many.push_back("setgametime 0:00:" + std::to_string(10 + i % 50) + ".0000000");
    for (const std::string& line : many) expected += line + "\r\n";
    l.link.send(connection, many, false);
  }
  EXPECT_TRUE(timer.waitUntil([&](const std::string& received, int) { return received == expected; }))
      << timer.received().size() << " of " << expected.size() << " bytes";
}

TEST(SplitServer, ATimerThatGoesAwayIsSaidOnce) {
  FakeSplitServer timer;
  Link l(timer.port());
  ASSERT_TRUE(timer.waitUntil([](const std::string&, int connections) { return connections == 1; }));
  const int connection = l.link.connection();
  ASSERT_NE(connection, 0);
  l.link.send(connection, {"starttimer"}, true);
  ASSERT_TRUE(timer.waitUntil([](const std::string& received, int) { return received == "starttimer\r\n"; }));
  timer.die();
  // The game goes on sending each frame; the link finds the timer gone.
  EXPECT_TRUE(lookUntil(l.link, [&](int now) {
    l.link.send(now, {"setgametime 0:00:01.0000000"}, false);
    return now == 0;
  }));
  for (int frame = 0; frame < 100; ++frame) l.link.send(l.link.connection(), {"split"}, true);
  EXPECT_EQ(l.link.connection(), 0) << "tried again only after a few seconds";
  ASSERT_EQ(l.said.size(), 1u) << ::testing::PrintToString(l.said);
  EXPECT_EQ(
      l.said[0].rfind("the split timer at 127.0.0.1:" + std::to_string(timer.port()) + " went away (", 0), 0u)
      << l.said[0];
}

TEST(SplitServer, ATimerThatNeverReadsIsGivenUpAndSaidOnce) {
  FakeSplitServer timer(FakeSplitServer::Reading::NeverReads);
  Link l(timer.port());
  ASSERT_TRUE(timer.waitUntil([](const std::string&, int connections) { return connections == 1; }));
  const std::vector<std::string> frame(100, "setgametime 0:01:00.0000000");
  long long sent = 0;
  // The game hands over its commands as always, whatever the timer does
  // with them, until the link gives the connection up; at most 1 GB.
  EXPECT_TRUE(lookUntil(l.link, [&](int now) {
    l.link.send(now, frame, false);
    sent += 2900;
    return now == 0 || sent > (1LL << 30);
  }));
  EXPECT_EQ(l.link.connection(), 0);
  ASSERT_EQ(l.said.size(), 1u) << ::testing::PrintToString(l.said);
  EXPECT_NE(l.said[0].find("went away (it took nothing more of what the game sent, 64 KiB of it waiting)"),
            std::string::npos)
      << l.said[0];
}

// The end waits a moment for what is still to go, not for ever: a timer
// that never reads holds the writer up, and the link ends all the same,
// giving up quietly what was not taken.
TEST(SplitServer, ATimerThatNeverReadsDoesNotHoldTheEndUp) {
  FakeSplitServer timer(FakeSplitServer::Reading::NeverReads);
  std::vector<std::string> said;
  {
    SplitServer link(
        ServerAddress{"127.0.0.1", timer.port()}, [&said](const std::string& line) { said.push_back(line); },
        false);
    ASSERT_TRUE(timer.waitUntil([](const std::string&, int connections) { return connections == 1; }));
    const int connection = link.connection();
    ASSERT_NE(connection, 0);
    // More than the system keeps for the connection, less than the link
    // gives it up for, handed over at once; the end comes once the writer is
    // held up writing it.
    const std::vector<std::string> frame(100, "setgametime 0:01:00.0000000");
    for (int i = 0; i < 20; ++i) link.send(connection, frame, i == 19);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (timer.unread() == 0 && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(timer.unread(), 0u);
  }
  EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
}

TEST(SplitServer, ARefusedConnectionIsSaidOnceWithWhatToDo) {
  testing_support::RefusingPort nobody;
  Link l(nobody.port());
  EXPECT_TRUE(lookUntil(l.link, [&](int now) { return now != 0 || !l.said.empty(); }));
  for (int frame = 0; frame < 100; ++frame) EXPECT_EQ(l.link.connection(), 0);
  const std::string port = std::to_string(nobody.port());
  ASSERT_EQ(l.said.size(), 1u) << ::testing::PrintToString(l.said);
  EXPECT_EQ(l.said[0],
            "no answer from the split timer at 127.0.0.1:" + port +
                " (Connection refused; start LiveSplit's server there: Control, Start TCP Server, its "
                "port " +
                port + "): the game plays on without it, and tries again every 5 s");
}

TEST(SplitServer, VerboseSaysTheConnectionAndItsEnd) {
  FakeSplitServer timer;
  Link l(timer.port(), true);
  ASSERT_TRUE(timer.waitUntil([](const std::string&, int connections) { return connections == 1; }));
  ASSERT_NE(l.link.connection(), 0);
  timer.die();
  EXPECT_TRUE(lookUntil(l.link, [](int now) { return now == 0; }));
  ASSERT_EQ(l.said.size(), 2u) << ::testing::PrintToString(l.said);
  EXPECT_NE(l.said[0].find("is connected"), std::string::npos) << l.said[0];
  EXPECT_NE(l.said[1].find("went away (it closed the connection)"), std::string::npos) << l.said[1];
}

}  // namespace
