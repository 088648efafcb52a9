// The demo casino played headless for a long stretch of virtual time: the local
// casino at ten times its normal rate, the pointer over every table in turn, a
// table dialog opened and closed every few seconds, and a walk to the other
// room every minute. Every 50 ms tick fires the control's due timers, advances
// the casino, delivers the posted paints (a whole frame each) and mixes the
// sound card's output. Afterwards the live heap (bytes allocated and not yet
// freed) must be flat: sampled ten seconds into each visit of the main floor
// from its third visit on, when the allocator and every container the lobby
// keeps have reached their working size, no sample may exceed the first by
// more than a fixed allowance. Resident memory is printed too, but not
// checked: it also counts the allocator's own caches, which grow once on the
// first visits and differ between builds.
//
//   ZEL_SOAK_MINUTES   virtual minutes to play (default 10); the full run:
//                      ZEL_SOAK_MINUTES=120 ./robustness_soak
//   ZEL_SOAK_SEED      seed of the local casino (default 1)
//
// The same from outside, through the session runner: soak_start.session and
// soak_round.session beside this file (their header says how).
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "control/zel_ctrl.h"
#include "include/zel/component.h"
#include "platform/comm/local_casino.h"
#include "platform/gy/gy.h"
#include "platform/gysound/gysound.h"
#include "platform/win/headless.h"
#include "tests/common/message_texts.h"

using zel::CGyCard;
using zel::CGyEngine;
using zel::CGyMultiSprite;
using zel::CGyViewport;
using zel::CMemorySoundCard;
using zel::CZELCtrl;
using zel::DialogGeometry;
using zel::HostContext;
using zel::Room;
using zel::RoomNavigator;
using zel::RoomTable;
using zel::TableDialogLayout;
using zel::ZelEventSink;

#if defined(__SANITIZE_ADDRESS__)
#define ZEL_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEL_SOAK_ASAN 1
#endif
#endif
#ifdef ZEL_SOAK_ASAN
// The sanitizer runtime's count of live bytes (declared here: not every
// compiler installs the header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#ifndef ZEL_DEMO_DIR
#error "ZEL_DEMO_DIR must name the generated demo casino"
#endif

// Freed blocks wait in the address sanitizer's quarantine (256 MB by default)
// before they are reused, which reads as growth here while it fills. A small
// one fills during the first room switch and still holds the pictures released
// last, so their use in the same or the next tick is still caught.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=2"; }

namespace {

constexpr std::uint64_t kTickMs = 50;

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return (end != nullptr && *end == '\0' && value > 0) ? value : fallback;
}

double ResidentMiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0.0;
  long size = 0;
  long resident = 0;
  const int read = std::fscanf(f, "%ld %ld", &size, &resident);
  std::fclose(f);
  if (read != 2) return 0.0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes the program has allocated and not freed: the sanitizer's allocator
// when it replaces malloc, glibc's arena statistics otherwise.
double LiveHeapKiB() {
#ifdef ZEL_SOAK_ASAN
  return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / 1024.0;
#else
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
#endif
}

// How much the live heap may exceed its first sample: far above the drift of
// a run without a leak (a few KiB over an hour), far below what a leak of one
// picture, sound or room per round adds up to in a few rounds.
constexpr double kLiveHeapAllowanceKiB = 512.0;

class StartCounter : public ZelEventSink {
 public:
  void StartGame(std::int16_t) override { ++starts; }
  int starts = 0;
};

struct Point {
  int x;
  int y;
};

Point Centre(const RoomTable& t) { return {t.hitX + t.hitWidth / 2, t.hitY + t.hitHeight / 2}; }

bool HasLayout(const CZELCtrl& ctrl, std::int32_t tableId) {
  for (const TableDialogLayout& layout : ctrl.room().dialogLayouts) {
    if (layout.Covers(tableId)) return true;
  }
  return false;
}

class Soak {
 public:
  Soak() {
    zel::win::SetServices(&win);
    CGyEngine::Init(0);
    card = std::make_unique<CGyCard>();
    viewport = std::make_unique<CGyViewport>(card.get());
    viewport->Create(800, 465, 0);
    soundCard = std::make_unique<CMemorySoundCard>(22050);
    std::memset(&ctx, 0, sizeof ctx);
    ctx.card = card.get();
    ctx.soundCard = soundCard.get();
    ctx.viewport = viewport.get();
    ctx.soundEnabled = 1;

    zel::comm::LocalCasino::Options options;
    options.seed = static_cast<std::uint32_t>(EnvNumber("ZEL_SOAK_SEED", 1));
    options.rate = 10.0;
    casino = std::make_shared<zel::comm::LocalCasino>(options);
    dataLoaded = casino->LoadData("data/casino.txt");
    zel::comm::RegisterLocalCasino(casino);

    ctrl = std::make_unique<CZELCtrl>();
    ctrl->AttachEvents(&starts);
    EXPECT_TRUE(ctrl->CreateControlWindow());
  }
  ~Soak() {
    ctrl.reset();
    zel::comm::UnregisterComponentClass(zel::comm::kCommClassId);
    if (zel::win::Services() == &win) zel::win::SetServices(nullptr);
  }

  zel::win::Window& Window() { return *ctrl->ControlWindow(); }
  void Move(Point p) { win.DeliverPointerMove(Window(), p.x, p.y); }
  void Click(Point p) {
    win.DeliverPointerMove(Window(), p.x, p.y);
    win.DeliverPointerDown(Window(), p.x, p.y);
    win.DeliverPointerUp(Window(), p.x, p.y);
  }
  void CloseDialog() { win.DeliverHostMessage(Window(), zel::LobbyMsgCloseDialog, zel::kCloseDialogParam, 0); }

  // One tick of the host's loop.
  void Tick() {
    win.Advance(kTickMs);
    casino->Advance(static_cast<std::uint32_t>(win.Now()));
    win.PumpPosted();
    soundCard->Render(static_cast<int>(soundCard->SampleRate() * kTickMs / 1000));
    soundCard->ClearOutput();
  }

  zel::win::HeadlessServices win;
  std::unique_ptr<CGyCard> card;
  std::unique_ptr<CGyViewport> viewport;
  std::unique_ptr<CMemorySoundCard> soundCard;
  HostContext ctx{};
  std::shared_ptr<zel::comm::LocalCasino> casino;
  bool dataLoaded = false;
  StartCounter starts;
  std::unique_ptr<CZELCtrl> ctrl;
};

class DemoDir {
 public:
  DemoDir() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(ZEL_DEMO_DIR); }
  ~DemoDir() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

TEST(Soak, DemoCasinoRunsFlatWithTheLocalCasinoAtTenTimesItsRate) {
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(ZEL_DEMO_DIR) / "scripts" / "room.dsc"))
      << "demo casino not generated in " << ZEL_DEMO_DIR;
  const long minutes = EnvNumber("ZEL_SOAK_MINUTES", 10);
  ASSERT_GE(minutes, 6) << "the memory check needs two visits of the first room after its second";
  DemoDir inDemo;
  zel::test::MessageTexts texts;  // indication and dialog texts go through the formatter
  Soak soak;
  ASSERT_TRUE(soak.dataLoaded);
  soak.ctrl->InitGame(1, &soak.ctx);
  ASSERT_FALSE(soak.ctrl->room().tables.empty());
  ASSERT_FALSE(soak.ctrl->room().navigators.empty());

  const auto realStart = std::chrono::steady_clock::now();
  const std::uint64_t ticks = static_cast<std::uint64_t>(minutes) * 60'000 / kTickMs;
  std::size_t nextTable = 0;
  std::size_t nextDialogTable = 0;
  int roomSwitches = 0;
  int dialogsOpened = 0;
  int indications = 0;
  double peak = 0.0;
  int floorVisits = 0;              // visits of the first room so far (the start is the first)
  std::vector<double> heapSamples;  // KiB, one per visit of the first room from the third on
  const std::uint64_t deliveredBefore = soak.win.DeliveredCount();

  for (std::uint64_t tick = 1; tick <= ticks; ++tick) {
    const std::uint64_t t = tick * kTickMs;
    const CZELCtrl& ctrl = *soak.ctrl;
    const Room& room = ctrl.room();

    if (t % 60'000 == 30'000) {
      // Walk to the other room through its arrow.
      const RoomNavigator& nav = room.navigators.front();
      if (ctrl.interaction().DialogOpen()) soak.CloseDialog();
      if (nav.sprite) {
        const std::string before = ctrl.roomScript();
        soak.Click({nav.x + nav.sprite->GetWidth() / 2, nav.y + nav.sprite->GetHeight() / 2});
        if (ctrl.roomScript() != before) ++roomSwitches;
        nextTable = 0;
        nextDialogTable = 0;
      }
    } else if (t % 5'000 == 2'000 && !ctrl.interaction().DialogOpen() && !ctrl.interaction().navLock) {
      // Open the dialog of the next table that has one.
      for (std::size_t k = 0; k < room.tables.size(); ++k) {
        const RoomTable& table = room.tables[(nextDialogTable + k) % room.tables.size()];
        if (!HasLayout(ctrl, table.id)) continue;
        nextDialogTable = (nextDialogTable + k + 1) % room.tables.size();
        soak.Click(Centre(table));
        if (ctrl.interaction().DialogOpen()) ++dialogsOpened;
        break;
      }
    } else if (t % 5'000 == 4'000 && ctrl.interaction().DialogOpen()) {
      // Back to the floor with the third button, pointing at it first.
      const CGyMultiSprite* button = room.dialogButtons[0].get();
      const DialogGeometry& g = room.dialogGeometry;
      const int w = button != nullptr ? button->GetWidth() : 0;
      const int h = button != nullptr ? button->GetHeight() : 0;
      soak.Click({g.dialogX + g.buttonX + 2 * g.buttonSpace + w / 2, g.dialogY + g.buttonY + h / 2});
      if (ctrl.interaction().DialogOpen()) soak.CloseDialog();
    } else if (t % 1'000 == 0 && !ctrl.interaction().DialogOpen() && !room.tables.empty()) {
      // Hover: every table in turn; the popup shows after its delay.
      soak.Move(Centre(room.tables[nextTable % room.tables.size()]));
      ++nextTable;
    } else if (t % 1'000 == 500) {
      if (ctrl.indicator().Window() != nullptr && ctrl.indicator().Window()->IsVisible()) ++indications;
      soak.Move({5, 5});  // off every table: the popup hides
    }

    soak.Tick();

    // The first room is shown in [0, 30 s) and then every other minute from
    // 1:30 (switches at 0:30, 1:30, ...); its visits start at 0, 90 s, 210 s, ...
    if (t == kTickMs || t % 120'000 == 90'000) ++floorVisits;
    if (t % 10'000 == 0) {
      const double rss = ResidentMiB();
      if (rss > peak) peak = rss;
      if (t % 120'000 == 100'000 && floorVisits >= 3) {  // ten seconds into the visit
        heapSamples.push_back(LiveHeapKiB());
        std::printf("soak: %6.1f min  live heap %.0f KiB  resident %.1f MiB\n", static_cast<double>(t) / 60'000.0,
                    heapSamples.back(), rss);
        std::fflush(stdout);
      }
    }
  }
  const double last = ResidentMiB();
  const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
  double worst = 0.0;  // the largest growth of a later sample over the first
  for (const double sample : heapSamples) {
    if (sample - heapSamples.front() > worst) worst = sample - heapSamples.front();
  }

  std::printf(
      "soak: %ld virtual minutes (%llu ticks) in %.1f s real; %d room switches, %d dialogs, %d indications, "
      "%d game starts, %llu paints\n"
      "soak: live heap over %zu visits of the first room from the third: first %.0f KiB, last %.0f KiB, "
      "largest growth %+.0f KiB (allowed %.0f); resident %.1f MiB at the end, peak %.1f MiB\n",
      minutes, static_cast<unsigned long long>(ticks), realSeconds, roomSwitches, dialogsOpened, indications,
      soak.starts.starts, static_cast<unsigned long long>(soak.win.DeliveredCount() - deliveredBefore),
      heapSamples.size(), heapSamples.empty() ? 0.0 : heapSamples.front(),
      heapSamples.empty() ? 0.0 : heapSamples.back(), worst, kLiveHeapAllowanceKiB, last, peak);
  if (!heapSamples.empty()) {
    RecordProperty("live_heap_first_kib", std::to_string(heapSamples.front()));
    RecordProperty("live_heap_last_kib", std::to_string(heapSamples.back()));
    RecordProperty("live_heap_growth_kib", std::to_string(worst));
  }

  // The run did what it claims.
  EXPECT_EQ(roomSwitches, minutes);  // at 0:30, 1:30, ...
  EXPECT_GT(dialogsOpened, 0);
  EXPECT_GT(indications, 0);
  EXPECT_GT(soak.win.DeliveredCount() - deliveredBefore, ticks / 4);
  ASSERT_GE(heapSamples.size(), 2u) << "the memory check needs two visits of the first room after warm-up";
  ASSERT_GT(heapSamples.front(), 0.0);
  EXPECT_LE(worst, kLiveHeapAllowanceKiB) << "the live heap grew by " << worst << " KiB";
}

}  // namespace
