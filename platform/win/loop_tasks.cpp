/*
 * Keeps one process-wide queue that posting threads fill and the loop drains; a single mutex
 * guards both tasks and waker, and neither is called while it is held.
 */
#include "platform/win/loop_tasks.h"

#include <mutex>
#include <utility>
#include <vector>

namespace zel::win {
namespace {

struct LoopQueue {
  std::mutex mutex;
  std::vector<std::function<void()>> tasks;
  std::function<void()> waker;
};

LoopQueue& Queue() {
  static LoopQueue queue;
  return queue;
}

}  // namespace

void PostToLoop(std::function<void()> task) {
  LoopQueue& queue = Queue();
  std::function<void()> waker;
  {
    std::lock_guard lock(queue.mutex);
    queue.tasks.push_back(std::move(task));
    waker = queue.waker;
  }
  // A copy called after unlocking, so the waker may itself post or query without deadlocking.
  if (waker) waker();
}

std::size_t RunLoopTasks() {
  LoopQueue& queue = Queue();
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(queue.mutex);
    // Swapping empties the queue at once, so tasks posted during the run never touch the vector
    // being iterated.
    tasks.swap(queue.tasks);
  }
  for (auto& task : tasks) task();
  return tasks.size();
}

bool LoopTasksPending() {
  LoopQueue& queue = Queue();
  std::lock_guard lock(queue.mutex);
  return !queue.tasks.empty();
}

void SetLoopWaker(std::function<void()> waker) {
  LoopQueue& queue = Queue();
  std::lock_guard lock(queue.mutex);
  queue.waker = std::move(waker);
}

}  // namespace zel::win
