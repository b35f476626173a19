#include "platform/pure/pass_gate.h"

namespace platform {

bool PassGate::passDue(double nowMs, bool active) {
  if (!active) {
    started_ = false;
    return false;
  }
  if (started_) {
    // Each pass's time counted from the start, so that no rounding adds up.
    const double due = start_ + static_cast<double>(passes_) * kPeriodMs;
    if (nowMs < due - kEarlyMs) return false;
    if (nowMs - due <= kPeriodMs) {
      ++passes_;
      return true;
    }
  }
  started_ = true;
  start_ = nowMs;
  passes_ = 1;
  return true;
}

}  // namespace platform
