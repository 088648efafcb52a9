/*
 * Collects events in order and hands them to the host's callback one at a time, on the thread that
 * constructed the queue. That thread appends to queue_ without a lock; log lines from other
 * threads go to a separate list under logLock_, and Deliver moves them over once at its start.
 * Lines that arrive while it runs wait for the next Deliver.
 */
#include "control/capi/event_queue.h"

#include <string>
#include <utility>

namespace zel::capi {
namespace {

constexpr std::size_t kMostWaitingLogs = 1024;

}  // namespace

EventQueue::EventQueue(void (*callback)(void*, const zel_event*), void (*wake)(void*), void* user)
    : callback_(callback), wake_(wake), user_(user), owner_(std::this_thread::get_id()) {}

void EventQueue::Push(PendingEvent event) { queue_.push_back(std::move(event)); }

void EventQueue::PushLog(int level, std::string text) {
  if (level < minLogLevel_) return;
  PendingEvent event;
  event.type = ZEL_EVENT_LOG;
  event.value = level;
  event.text = std::move(text);
  if (std::this_thread::get_id() == owner_) {
    queue_.push_back(std::move(event));
    return;
  }
  {
    const std::lock_guard<std::mutex> hold(logLock_);
    // If other threads log 1030 lines before a delivery, 1024 are kept, 6 are counted, and
    // TakeOtherThreadsLogs adds one warning that names the 6.
    if (otherThreadsLogs_.size() >= kMostWaitingLogs) {
      ++droppedLogs_;
      return;  // the host was woken for the lines before
    }
    otherThreadsLogs_.push_back(std::move(event));
  }
  // The lock is released by now; a wake callback that logged or asked LogsWaiting would otherwise
  // deadlock.
  Wake();
}

bool EventQueue::LogsWaiting() const {
  const std::lock_guard<std::mutex> hold(logLock_);
  return !otherThreadsLogs_.empty();
}

void EventQueue::Wake() const {
  if (wake_ != nullptr) wake_(user_);
}

void EventQueue::TakeOtherThreadsLogs() {
  std::vector<PendingEvent> logs;
  std::size_t dropped = 0;
  {
    const std::lock_guard<std::mutex> hold(logLock_);
    logs.swap(otherThreadsLogs_);
    dropped = std::exchange(droppedLogs_, 0);
  }
  for (PendingEvent& event : logs) queue_.push_back(std::move(event));
  if (dropped > 0) {
    PendingEvent note;
    note.type = ZEL_EVENT_LOG;
    note.value = ZEL_LOG_WARNING;
    note.text = std::to_string(dropped) + " log lines of other threads dropped while the lobby was not processed";
    queue_.push_back(std::move(note));
  }
}

void EventQueue::Deliver() {
  if (delivering_) return;
  delivering_ = true;
  TakeOtherThreadsLogs();
  while (!queue_.empty()) {
    // Moved out and popped before the call, since the callback may push more. The text pointers in
    // `out` last only until it returns.
    const PendingEvent event = std::move(queue_.front());
    queue_.pop_front();
    if (callback_ == nullptr) continue;
    zel_event out{};
    out.size = sizeof out;
    out.type = event.type;
    out.game = event.game;
    out.value = event.value;
    out.text = event.text.c_str();
    out.detail = event.detail.c_str();
    out.rect = event.rect;
    callback_(user_, &out);
  }
  delivering_ = false;
}

}  // namespace zel::capi
