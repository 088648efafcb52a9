// The timer rules every backend shares: order of firing, clamped periods, re-arming.
#include "platform/win/timer_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel::win {
namespace {

// Arguments of one Start call. A case's list is applied from first to last, and that order decides
// ties.
struct StartOp {
  std::uint64_t owner;
  int id;
  std::uint64_t period;
  std::uint64_t at;
};

// "owner.id@due" for each timer taken up to `limit`, at most `max` of them.
std::string Fire(TimerTable& timers, std::uint64_t limit, int max = 20) {
  std::string out;
  // TakeDue hands out one timer per call and arms it again, so a periodic timer can appear several
  // times. The loop ends once nothing is due by `limit`, with `max` as a second bound.
  for (int i = 0; i < max; ++i) {
    const std::optional<TimerTable::Fired> fired = timers.TakeDue(limit);
    if (!fired) break;
    if (!out.empty()) out += ' ';
    out += std::to_string(fired->owner) + "." + std::to_string(fired->id) + "@" + std::to_string(fired->due);
  }
  return out;
}

TEST(TimerTable, FiresByDueTimeThenByStartOrder) {
  struct Case {
    const char* what;
    std::vector<StartOp> starts;
    std::uint64_t limit;
    const char* fired;
  };
  // In the periodic case both timers are due at 20. Timer 1.1 was armed again at 10, after 1.2 had
  // started, yet still fires first: re-arming keeps a timer's place, while an explicit second
  // Start moves it to the back.
  const Case cases[] = {
      {"due time first", {{1, 1, 30, 0}, {1, 2, 20, 0}}, 30, "1.2@20 1.1@30"},
      {"ties in start order", {{2, 1, 50, 0}, {1, 1, 50, 0}}, 50, "2.1@50 1.1@50"},
      {"periodic timers keep their place among ties",
       {{1, 1, 10, 0}, {1, 2, 20, 0}},
       40,
       "1.1@10 1.1@20 1.2@20 1.1@30 1.1@40 1.2@40"},
      {"a restart goes behind the ties", {{1, 1, 50, 0}, {1, 2, 50, 0}, {1, 1, 50, 0}}, 50, "1.2@50 1.1@50"},
      {"a restart counts from its own time", {{1, 1, 100, 0}, {1, 1, 100, 60}}, 150, ""},
      {"same number, other owner: two timers", {{1, 3, 20, 0}, {2, 3, 20, 0}}, 20, "1.3@20 2.3@20"},
      {"nothing due yet", {{1, 1, 100, 0}}, 99, ""},
  };
  for (const Case& c : cases) {
    TimerTable timers;
    for (const StartOp& s : c.starts) timers.Start(s.owner, s.id, s.period, s.at);
    EXPECT_EQ(Fire(timers, c.limit), c.fired) << c.what;
  }
}

TEST(TimerTable, PeriodsAreClamped) {
  struct Case {
    std::uint64_t asked;
    std::uint64_t due;
  };
  // Periods below 10 are raised to 10 and those above 0x7FFFFFFF are cut to it, so a request for 0
  // made at 1000 is due at 1010.
  const Case cases[] = {{0, 10}, {1, 10}, {10, 10}, {11, 11}, {0x7FFFFFFF, 0x7FFFFFFF}, {0xFFFFFFFF, 0x7FFFFFFF}};
  for (const Case& c : cases) {
    TimerTable timers;
    timers.Start(1, 1, c.asked, 1000);
    EXPECT_EQ(timers.Due(1, 1), 1000 + c.due) << c.asked;
    EXPECT_EQ(timers.NextDue(), 1000 + c.due) << c.asked;
  }
}

TEST(TimerTable, ReArmedBeforeTheHandlerSoAStopOrRestartThereWins) {
  TimerTable timers;
  timers.Start(1, 1, 50, 0);
  timers.Start(1, 2, 70, 0);
  std::optional<TimerTable::Fired> fired = timers.TakeDue(50);
  ASSERT_TRUE(fired);
  EXPECT_EQ(fired->due, 50u);
  EXPECT_EQ(timers.Due(1, 1), 100u);  // re-armed already
  timers.Stop(1, 1);                  // what its handler might do
  EXPECT_FALSE(timers.Due(1, 1));
  // With 1.1 stopped, only the 70 period is left, firing at 70 and 140.
  EXPECT_EQ(Fire(timers, 140), "1.2@70 1.2@140");

  timers.Start(1, 1, 50, 0);
  fired = timers.TakeDue(50);
  ASSERT_TRUE(fired);
  // The restart replaces the re-armed time of 100: 50 plus 200 gives 250.
  timers.Start(1, 1, 200, fired->due);  // restarted from its handler
  EXPECT_EQ(timers.Due(1, 1), 250u);

  // Both timers belong to owner 1, so the table is empty afterwards.
  timers.StopAll(1);
  EXPECT_FALSE(timers.NextDue());
  EXPECT_FALSE(timers.TakeDue(1'000'000));
}

}  // namespace
}  // namespace zel::win
