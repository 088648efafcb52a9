// Work handed to the thread that runs the window system's loop from any other
// thread (a network component's delivery threads). Posting is thread-safe and
// wakes the loop; the loop runs the posted work on its own thread, where the
// control and its handlers live, so those stay free of locks.
//
//   zel::win::PostToLoop([core] { core->Deliver(); });   // any thread
//   ... the host's loop, each iteration: zel::win::RunLoopTasks();
#pragma once

#include <cstddef>
#include <functional>

#include "platform/export.h"

namespace zel::win {

// Queues `task` for the loop and calls the waker (if any).
ZEL_EXPORT void PostToLoop(std::function<void()> task);

// Runs every task posted before the call, in posting order, on the calling
// thread; tasks they post wait for the next call. Returns how many ran.
ZEL_EXPORT std::size_t RunLoopTasks();

ZEL_EXPORT bool LoopTasksPending();

// Called after each post, from the posting thread: a backend that sleeps in
// its loop wakes itself here (SDL: a pushed user event). Empty: no waker.
ZEL_EXPORT void SetLoopWaker(std::function<void()> waker);

}  // namespace zel::win
