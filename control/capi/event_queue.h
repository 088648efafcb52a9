// The lobby's events on their way to the host's callback: queued while the
// lobby works, handed over once it is done (so a callback may call back into
// the lobby), on the lobby's thread. Log lines may come from any thread; those
// wait under a lock for the lobby's thread.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "include/zel/zel.h"

namespace zel::capi {

struct PendingEvent {
  int type = 0;
  int game = 0;
  int value = 0;
  std::string text;
  std::string detail;
  zel_rect rect{};
};

class EventQueue {
 public:
  EventQueue(void (*callback)(void*, const zel_event*), void (*wake)(void*), void* user);

  // On the lobby's thread.
  void Push(PendingEvent event);
  // From any thread; another thread's line also wakes the host. Lines below
  // `minLevel` (ZEL_LOG_NONE: all) are dropped.
  void PushLog(int level, std::string text);
  void SetMinLogLevel(int minLevel) { minLogLevel_ = minLevel; }
  // Hands every queued event to the callback, the events its calls cause
  // included. Nested calls (from inside the callback) return at once: the
  // outer delivery goes on with what they queued.
  void Deliver();
  bool Delivering() const { return delivering_; }
  // Whether lines of other threads wait (the host then has work at once).
  bool LogsWaiting() const;
  // Calls the host's wake callback, if any (any thread).
  void Wake() const;

 private:
  void TakeOtherThreadsLogs();

  void (*callback_)(void*, const zel_event*);
  void (*wake_)(void*);
  void* user_;
  std::thread::id owner_;
  int minLogLevel_ = ZEL_LOG_WARNING;  // set before the log sink is installed, read by every thread
  std::deque<PendingEvent> queue_;
  bool delivering_ = false;
  mutable std::mutex logLock_;
  std::vector<PendingEvent> otherThreadsLogs_;
  // Lines beyond what a lobby thread that stopped processing may be owed are
  // counted, not kept.
  std::size_t droppedLogs_ = 0;
};

}  // namespace zel::capi
