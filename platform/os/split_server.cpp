// The desktop's link to a split timer: the game's thread only looks at the
// connecting socket now and then (never waiting) and hands the commands
// over; a thread of the link's own writes them, and a host's name is looked
// up on another, since a name server may take its time.

#include "platform/os/split_server.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/os/tcp.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// A try to connect that has no answer by then has failed.
constexpr double kConnectSeconds = 5;
// Bytes the timer has not taken, past which it is not reading them: its
// connection is given up (and tried again later) rather than kept growing.
constexpr std::size_t kMostWaiting = 64 * 1024;
// How often the writer looks whether the timer went away or took more.
constexpr int kLookMs = 100;
// While connected, the commands that need not go at once go this often: the
// game's thread hands them over without waking the writer each pass.
constexpr auto kBatchTime = std::chrono::milliseconds(16);
// At the end, how long what is still waiting has to go out.
constexpr auto kFlushTime = std::chrono::seconds(1);

double secondsNow() {
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// A host's name looked up on a thread of its own, which is left to finish
// by itself when the game no longer waits for the answer.
struct Lookup {
  std::mutex mutex;
  bool done = false;
  std::vector<tcp::Endpoint> endpoints;
  std::string error;
};

// What the game hands the writer, and how the writer says a connection ended.
struct Outbox {
  std::mutex mutex;
  std::condition_variable wake;
  tcp::Socket socket = tcp::kNoSocket;  // the connection written to, the writer's to close
  int connection = 0;
  std::string waiting;  // lines not yet handed to the socket
  bool now = false;     // some of them are to go at once
  std::atomic<bool> tooMuch{false};
  std::atomic<bool> stop{false};
  std::atomic<int> ended{0};  // the last connection that ended
  std::string why;            // why it ended
};

// The end's moment to give up what is still waiting: set once the game asks the writer to stop.
void noteStop(const Outbox& box, Clock::time_point& giveUp) {
  if (box.stop && giveUp == Clock::time_point::max()) giveUp = Clock::now() + kFlushTime;
}

// Writes `out` whole; false when the connection failed or the timer stopped
// taking what it is sent (then `why` says which). At the end it gives up,
// quietly, once the flush's time is over.
bool deliver(Outbox& box, tcp::Socket socket, const std::string& out, Clock::time_point& giveUp,
             std::string& why) {
  std::size_t at = 0;
  while (at < out.size()) {
    const long sent = tcp::sendSome(socket, out.data() + at, out.size() - at, why);
    if (sent < 0) return false;
    at += static_cast<std::size_t>(sent);
    if (sent > 0 || tcp::waitToSend(socket, kLookMs)) continue;
    if (box.tooMuch) {
      why = "it took nothing more of what the game sent, " + std::to_string(kMostWaiting / 1024) +
            " KiB of it waiting";
      return false;
    }
    noteStop(box, giveUp);
    if (Clock::now() > giveUp) return true;
  }
  return true;
}

void writeLines(Outbox& box) {
  std::unique_lock lock(box.mutex);
  Clock::time_point giveUp = Clock::time_point::max();
  std::string out;  // kept, so that its room is handed back to the game each time
  for (;;) {
    // What is waiting goes each batch's time, what is to go at once at once;
    // with nothing waiting the writer looks at the connection now and then.
    const auto wait = box.waiting.empty() ? std::chrono::milliseconds(kLookMs) : kBatchTime;
    box.wake.wait_for(lock, wait, [&] { return box.stop || box.now; });
    box.now = false;
    noteStop(box, giveUp);
    if (box.socket == tcp::kNoSocket) {
      if (box.stop) return;
      continue;
    }
    const tcp::Socket socket = box.socket;
    const int connection = box.connection;
    out.clear();
    out.swap(box.waiting);
    lock.unlock();
    std::string why;
    // A timer that closed its end says so in what there is to read.
    const bool alive = deliver(box, socket, out, giveUp, why) && !tcp::closedByPeer(socket, why);
    lock.lock();
    if (!alive) {
      tcp::closeSocket(socket);
      box.socket = tcp::kNoSocket;
      box.connection = 0;
      box.waiting.clear();
      box.why = why;
      box.ended = connection;
    }
    if (box.stop && (box.waiting.empty() || Clock::now() > giveUp)) {
      tcp::closeSocket(box.socket);
      box.socket = tcp::kNoSocket;
      return;
    }
  }
}

}  // namespace

struct SplitServer::State {
  ServerAddress address;
  LinkWatch watch;
  std::vector<tcp::Endpoint> endpoints;  // once known
  std::shared_ptr<Lookup> lookup;        // while a name is looked up
  std::size_t tried = 0;                 // the endpoint being tried
  tcp::Socket connecting = tcp::kNoSocket;
  double connectingSince = 0;
  int connection = 0;  // the game's view: 0 until it has seen one made
  int made = 0;        // connections made so far
  Outbox box;
  std::thread writer;  // from the first connection on

  State(const ServerAddress& a, LinkWatch::Say say, bool verbose)
      : address(a),
        watch("the split timer at " + a.text(),
              "start LiveSplit's server there: Control, Start TCP Server, its port " + std::to_string(a.port),
              std::move(say), verbose) {}

  void look(double now);
  void tryNext(double now, const std::string& reason);
};

void SplitServer::State::tryNext(double now, const std::string& reason) {
  tcp::closeSocket(connecting);
  connecting = tcp::kNoSocket;
  // Each of a name's addresses in turn, then the reason of the last.
  if (++tried < endpoints.size()) {
    std::string error;
    connecting = tcp::startConnecting(endpoints[tried], error);
    connectingSince = now;
    if (connecting == tcp::kNoSocket) tryNext(now, error);
    return;
  }
  watch.failed(now, reason);
}

void SplitServer::State::look(double now) {
  if (connecting != tcp::kNoSocket) {
    std::string error;
    switch (tcp::connectProgress(connecting, error)) {
      case tcp::Progress::Connected: {
        std::lock_guard guard(box.mutex);
        box.socket = connecting;
        box.connection = connection = ++made;
        box.waiting.clear();
        box.tooMuch = false;
        connecting = tcp::kNoSocket;
        if (!writer.joinable()) writer = std::thread(writeLines, std::ref(box));
        watch.connected();
        return;
      }
      case tcp::Progress::Failed:
        tryNext(now, error);
        return;
      case tcp::Progress::Waiting:
        if (now - connectingSince > kConnectSeconds)
          tryNext(now, "no answer within " + std::to_string(static_cast<int>(kConnectSeconds)) + " s");
        return;
    }
  }
  if (lookup) {
    std::lock_guard guard(lookup->mutex);
    if (!lookup->done) return;
    endpoints = lookup->endpoints;
    const std::string error = lookup->error;
    lookup.reset();
    if (endpoints.empty()) {
      watch.failed(now, "its name is not found: " + error, "mind the host's name, or give its address");
      return;
    }
  } else if (!watch.due(now)) {
    return;
  } else {
    std::string error;
    if (!tcp::resolve(address.host, address.port, true, endpoints, error)) {
      if (!error.empty()) {
        watch.failed(now, error, "mind the host's name, or give its address");
        return;
      }
      // A name: looked up again at each try, as a name server's answer may change.
      lookup = std::make_shared<Lookup>();
      std::thread([found = lookup, host = address.host, port = address.port] {
        std::vector<tcp::Endpoint> endpoints;
        std::string error;
        tcp::resolve(host, port, false, endpoints, error);
        std::lock_guard guard(found->mutex);
        found->endpoints = std::move(endpoints);
        found->error = error;
        found->done = true;
      }).detach();
      return;
    }
  }
  tried = 0;
  std::string error;
  connecting = tcp::startConnecting(endpoints[0], error);
  connectingSince = now;
  if (connecting == tcp::kNoSocket) tryNext(now, error);
}

SplitServer::SplitServer(const ServerAddress& address, LinkWatch::Say say, bool verbose)
    : s_(std::make_unique<State>(address, std::move(say), verbose)) {
  s_->look(secondsNow());
}

SplitServer::~SplitServer() {
  State& s = *s_;
  // A try still going is looked at once more: a refusal has come by now.
  if (s.connecting != tcp::kNoSocket) s.look(secondsNow());
  tcp::closeSocket(s.connecting);
  s.box.stop = true;
  s.box.wake.notify_one();
  if (s.writer.joinable()) s.writer.join();
  // What ended while the last lines went out, or before the game looked.
  if (s.connection != 0 && s.box.ended == s.connection) s.watch.lost(secondsNow(), s.box.why);
}

int SplitServer::connection() {
  State& s = *s_;
  if (s.connection != 0) {
    if (s.box.ended.load(std::memory_order_acquire) != s.connection) return s.connection;
    std::string why;
    {
      std::lock_guard guard(s.box.mutex);
      why = s.box.why;
    }
    s.connection = 0;
    s.watch.lost(secondsNow(), why);
    return 0;
  }
  s.look(secondsNow());
  return s.connection;
}

void SplitServer::send(int connection, const std::vector<std::string>& commands, bool now) {
  State& s = *s_;
  {
    std::lock_guard guard(s.box.mutex);
    if (connection == 0 || connection != s.box.connection) return;
    for (const std::string& command : commands) {
      s.box.waiting += command;
      s.box.waiting += "\r\n";
    }
    if (s.box.waiting.size() > kMostWaiting) s.box.tooMuch = true;
    s.box.now = s.box.now || now;
  }
  if (now) s.box.wake.notify_one();
}

}  // namespace platform
