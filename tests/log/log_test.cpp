/*
 * Exercises the process-wide log through replaceable sinks. A test installs a callback together
 * with a pointer to its own record, writes messages, and compares what arrived in that record with
 * what it sent. Captured stderr shows what would have been printed besides. Further cases call the
 * log from inside a sink, race it against writer threads, and feed the local casino bad input to
 * see its reports arrive the same way.
 */
#include "platform/log/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/comm/local_casino.h"

namespace {

namespace log = zel::log;
using log::Level;

struct Message {
  Level level;
  std::string text;
  // Compares level and text together, so a whole vector of received messages can be checked, order
  // and count included, with one EXPECT_EQ.
  bool operator==(const Message&) const = default;
};

// Keeps what a sink receives; the sink is told where through `user`.
struct Received {
  std::vector<Message> messages;
};

// The user pointer must point at a Received, since the cast is unchecked. The text is copied into
// a std::string because the view may refer to storage that ends with the call.
void Record(Level level, std::string_view text, void* user) {
  static_cast<Received*>(user)->messages.push_back({level, std::string(text)});
}

// The sink is process-wide: every test starts and ends without one.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { log::SetSink(nullptr, nullptr); }
  void TearDown() override { log::SetSink(nullptr, nullptr); }
};

TEST_F(LogTest, SinkReceivesLevelTextAndItsUserPointer) {
  Received received;
  log::SetSink(&Record, &received);
  log::Write(Level::Info, "one");
  log::Write(Level::Warning, "two words");
  log::Write(Level::Error, "");
  const std::string long_text(5000, 'x');
  log::Write(Level::Error, long_text);
  const std::vector<Message> expected = {
      {Level::Info, "one"}, {Level::Warning, "two words"}, {Level::Error, ""}, {Level::Error, long_text}};
  EXPECT_EQ(received.messages, expected);
}

TEST_F(LogTest, TextIsPassedWithoutCopyingPastItsLength) {
  Received received;
  log::SetSink(&Record, &received);
  // The view covers 8 characters and no terminator follows them; a '|' does. Reading it as a C
  // string would run on and deliver "cut here|not this".
  const std::string_view text = std::string_view("cut here|not this").substr(0, 8);
  log::Write(Level::Info, text);
  ASSERT_EQ(received.messages.size(), 1u);
  EXPECT_EQ(received.messages[0].text, "cut here");
}

TEST_F(LogTest, WithoutASinkNothingReachesStderr) {
  testing::internal::CaptureStderr();
  log::Write(Level::Error, "must not be seen");
  log::Write(Level::Warning, "nor this");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(LogTest, ResettingTheSinkStopsDeliveryAndANewSinkTakesOver) {
  Received first, second;
  log::SetSink(&Record, &first);
  log::Write(Level::Info, "a");
  log::SetSink(nullptr, nullptr);
  testing::internal::CaptureStderr();
  log::Write(Level::Info, "dropped");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  log::SetSink(&Record, &second);
  log::Write(Level::Warning, "b");
  EXPECT_EQ(first.messages, (std::vector<Message>{{Level::Info, "a"}}));
  EXPECT_EQ(second.messages, (std::vector<Message>{{Level::Warning, "b"}}));
}

TEST_F(LogTest, StderrSinkPrintsEachMessageAsOneLine) {
  log::SetSink(&log::StderrSink, nullptr);
  testing::internal::CaptureStderr();
  log::Write(Level::Warning, "local casino: line 3 skipped: x");
  log::Write(Level::Error, "second");
  // Called directly, with a null user pointer and a view of 5 characters: the line must end after
  // "third", not run on to "|rest".
  log::StderrSink(Level::Info, std::string_view("third|rest").substr(0, 5), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "local casino: line 3 skipped: x\nsecond\nthird\n");
}

// A sink that reports through the log itself: the inner message is dropped
// instead of deadlocking or recursing.
void Reentrant(Level level, std::string_view text, void* user) {
  log::Write(Level::Error, "from inside the sink");
  Record(level, text, user);
}

// A sink that takes one message and then removes itself.
void OneShot(Level level, std::string_view text, void* user) {
  Record(level, text, user);
  log::SetSink(nullptr, nullptr);
}

TEST_F(LogTest, SinkMayWriteOrChangeTheSinkWithoutDeadlock) {
  Received received;
  log::SetSink(&Reentrant, &received);
  log::Write(Level::Info, "outer");
  EXPECT_EQ(received.messages, (std::vector<Message>{{Level::Info, "outer"}}));

  Received once;
  log::SetSink(&OneShot, &once);
  log::Write(Level::Info, "first");
  log::Write(Level::Info, "second");
  EXPECT_EQ(once.messages, (std::vector<Message>{{Level::Info, "first"}}));
}

struct Counter {
  std::atomic<long> calls{0};
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
};

void Count(Level, std::string_view, void* user) {
  auto* counter = static_cast<Counter*>(user);
  // fetch_add returns the count before the add: 0 for a lone caller, 1 or more when another thread
  // is still inside. The flag is set and not cleared again, so one overlap in any round is kept
  // until the final check.
  if (counter->inside.fetch_add(1) != 0) counter->overlapped = true;
  counter->calls.fetch_add(1);
  // Gives up the processor between entry and exit, so that other writers have a chance to enter if
  // nothing holds them back.
  std::this_thread::yield();
  counter->inside.fetch_sub(1);
}

// Writers on other threads while the sink is set and removed: messages reach
// the sink one at a time, and once SetSink(nullptr) has returned the old sink
// is not called again (so a host may free what `user` points at).
TEST_F(LogTest, SetSinkAgainstWritersOnOtherThreads) {
  Counter counter;
  std::atomic<bool> stop{false};
  std::atomic<long> attempts{0};
  std::vector<std::thread> writers;
  for (int i = 0; i < 3; ++i) {
    writers.emplace_back([&] {
      while (!stop) {
        log::Write(Level::Info, "tick");
        attempts.fetch_add(1);
      }
    });
  }
  for (int round = 0; round < 20; ++round) {
    log::SetSink(&Count, &counter);
    // Waits for 50 more deliveries, so the reset below happens with writers in full flow, not
    // before they have started.
    const long before = counter.calls;
    while (counter.calls < before + 50) std::this_thread::yield();
    log::SetSink(nullptr, nullptr);
    const long after_reset = counter.calls;
    EXPECT_EQ(counter.inside, 0);
    // Each of the 3 writers can have at most one Write under way here, so of the next 300 counted
    // at least 297 began after the reset. None of them may raise the call count.
    const long target = attempts + 300;
    while (attempts < target) std::this_thread::yield();
    EXPECT_EQ(counter.calls, after_reset) << "round " << round;
  }
  stop = true;
  // The writers hold references to locals of this test, so they are joined before it returns.
  for (std::thread& writer : writers) writer.join();
  EXPECT_FALSE(counter.overlapped);
}

// A real library message: the local casino's reports come through the sink
// with their levels, and nothing of them is printed on its own.
TEST_F(LogTest, LocalCasinoReportsThroughTheSink) {
  char pattern[] = "/tmp/zel-log-test-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string missing = std::string(pattern) + "/casino.txt";

  Received received;
  log::SetSink(&Record, &received);
  testing::internal::CaptureStderr();
  zel::comm::LocalCasino casino({1, 1.0});
  EXPECT_FALSE(casino.LoadData(missing));
  EXPECT_TRUE(casino.LoadDataText("# tables\ntable 2001 5 500 50000\ntable x\n\nplayer\n"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  std::filesystem::remove_all(pattern);

  const std::vector<Message> expected = {
      {Level::Error, "local casino: cannot read " + missing + ": No such file or directory"},
      {Level::Warning, "local casino: line 3 skipped: table x"},
      {Level::Warning, "local casino: line 5 skipped: player"},
  };
  EXPECT_EQ(received.messages, expected);
}

TEST_F(LogTest, LocalCasinoIsSilentWithoutASink) {
  testing::internal::CaptureStderr();
  zel::comm::LocalCasino casino({1, 1.0});
  EXPECT_FALSE(casino.LoadData("/nonexistent/zel-log-test/casino.txt"));
  EXPECT_TRUE(casino.LoadDataText("bogus line\n"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
