#pragma once
// How a link to a server that may come and go is looked after: when to try
// it again, and what is said of it. The game plays on whatever becomes of
// the link, so the first trouble is said once and the rest only with
// --verbose, which also says when it connects.

#include <functional>
#include <string>

namespace platform {

class LinkWatch {
 public:
  static constexpr int kRetrySeconds = 5;
  using Say = std::function<void(const std::string&)>;

  // `what` names the server in the messages ("the split timer at
  // 127.0.0.1:16834"); `fix` says what makes one answer there.
  LinkWatch(std::string what, std::string fix, Say say, bool verbose);

  // Whether to try to connect now (seconds on a monotonic clock); the first
  // try is due at once.
  bool due(double now) const { return now >= nextTry_; }
  void connected();
  // A try to connect failed, or a connection ended, for `reason`: the next
  // try is due kRetrySeconds after `now`. A failure may have a fix of its own.
  void failed(double now, const std::string& reason, const std::string& fix = "");
  void lost(double now, const std::string& reason);

 private:
  void trouble(double now, const std::string& line);

  std::string what_, fix_;
  Say say_;
  bool verbose_;
  bool said_ = false;     // the one line said without --verbose
  std::string lastLine_;  // with --verbose, a trouble is said again only once it changes
  double nextTry_ = 0;
};

}  // namespace platform
