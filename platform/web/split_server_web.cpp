// The page's link to a split timer: LiveSplit's server over its WebSocket,
// which the page (web/page.js) holds. The page opens it as it loads, before
// the game starts; from then on the game asks the page how it stands, has
// it opened again when it closed, and hands it each command as a message.

#include <emscripten.h>

#include "platform/os/split_server.h"

namespace platform {

namespace {

// Kept from clang-format, which would split the JavaScript's "===". The
// page's functions are named in quotes, which the Closure Compiler does not
// rename.
// clang-format off

// The open connection's number, 0 while one is being opened, -1 when there is none.
EM_JS(int, splitsState, (), {
  const splits = Module["nupureoSplits"];
  return splits ? splits["state"]() : -1;
});

EM_JS(void, splitsOpen, (), {
  const splits = Module["nupureoSplits"];
  if (splits) splits["open"]();
});

EM_JS(void, splitsSend, (int connection, const char* command), {
  const splits = Module["nupureoSplits"];
  if (splits) splits["send"](connection, UTF8ToString(command));
});

// clang-format on

}  // namespace

struct SplitServer::State {
  LinkWatch watch;
  int connection = 0;
  bool trying = true;  // the page's own first try, as it loaded

  State(const ServerAddress& address, LinkWatch::Say say, bool verbose)
      : watch("the split timer's WebSocket server at " + address.text(),
              "start LiveSplit's WebSocket server there: Control, Start WebSocket Server, its port " +
                  std::to_string(address.port),
              std::move(say), verbose) {}
};

SplitServer::SplitServer(const ServerAddress& address, LinkWatch::Say say, bool verbose)
    : s_(std::make_unique<State>(address, std::move(say), verbose)) {}

SplitServer::~SplitServer() = default;

int SplitServer::connection() {
  State& s = *s_;
  const int state = splitsState();
  if (state > 0) {
    if (state != s.connection) s.watch.connected();
    s.connection = state;
    s.trying = false;
    return state;
  }
  if (state == 0) return 0;
  const double now = emscripten_get_now() / 1000;
  // The browser says no more of why than that.
  if (s.connection != 0)
    s.watch.lost(now, "its WebSocket closed");
  else if (s.trying)
    s.watch.failed(now, "the browser's WebSocket found no server there");
  s.connection = 0;
  s.trying = false;
  if (s.watch.due(now)) {
    splitsOpen();
    s.trying = true;
  }
  return 0;
}

// A message goes as it is sent: the browser sends it when it can.
void SplitServer::send(int connection, const std::vector<std::string>& commands, bool) {
  if (connection == 0 || connection != s_->connection) return;
  for (const std::string& command : commands) splitsSend(connection, command.c_str());
}

}  // namespace platform
