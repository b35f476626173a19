#pragma once
// The link to a split timer's command server (LiveSplit's Server component),
// which is told of each run as it goes. On the desktop the commands are
// lines over TCP, each ending in "\r\n"; the page sends each as a message
// of a WebSocket (platform/web/). Either never keeps the game waiting: the
// connection is made and written behind the game's back, a timer that is
// not there or stops reading only loses the commands, and the link is tried
// again every few seconds.

#include <memory>
#include <string>
#include <vector>

#include "platform/pure/link_watch.h"
#include "platform/pure/server_address.h"

namespace platform {

class SplitServer {
 public:
  // Starts connecting. What becomes of the link is said through `say`: the
  // first trouble once, and with `verbose` every change.
  SplitServer(const ServerAddress& address, LinkWatch::Say say, bool verbose);
  // Sends what is still waiting, a moment at most, and says how the link
  // ended if the game had not heard yet.
  ~SplitServer();
  SplitServer(const SplitServer&) = delete;
  SplitServer& operator=(const SplitServer&) = delete;

  // The connection the commands go to, a number that changes with each new
  // one (a timer at the other end that knows nothing yet), or 0 while there
  // is none. Looks how the link is doing, never waiting, and says what changed.
  int connection();
  // The commands, on that connection; dropped when it is no longer the one.
  // They go out `now`, or with the next ones within a frame or so.
  void send(int connection, const std::vector<std::string>& commands, bool now);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace platform
