#include "platform/log/log.h"

#include <cstdio>
#include <mutex>

namespace zel::log {
namespace {

// The lock is held while the sink runs, so that messages do not interleave and
// a host may free what `user` points at as soon as SetSink has returned.
constinit std::mutex mutex;
constinit Sink currentSink = nullptr;
constinit void* currentUser = nullptr;
// True while this thread runs the sink (and so holds `mutex`).
constinit thread_local bool inSink = false;

}  // namespace

void SetSink(Sink sink, void* user) noexcept {
  if (inSink) {
    // Called by the sink itself: the lock is already this thread's.
    currentSink = sink;
    currentUser = user;
    return;
  }
  std::lock_guard lock(mutex);
  currentSink = sink;
  currentUser = user;
}

Sink CurrentSink(void** user) noexcept {
  if (inSink) {
    if (user != nullptr) *user = currentUser;
    return currentSink;
  }
  std::lock_guard lock(mutex);
  if (user != nullptr) *user = currentUser;
  return currentSink;
}

void Write(Level level, std::string_view text) noexcept {
  // A message from the sink about delivering a message would only loop.
  if (inSink) return;
  std::lock_guard lock(mutex);
  if (currentSink == nullptr) return;
  inSink = true;
  currentSink(level, text, currentUser);
  inSink = false;
}

void StderrSink(Level, std::string_view text, void*) noexcept {
  // One stream lock for the text and its newline: other stderr writers of the
  // process do not land in between.
  ::flockfile(stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  ::funlockfile(stderr);
}

}  // namespace zel::log
