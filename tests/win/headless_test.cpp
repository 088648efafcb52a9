/*
 * Drives the window backend that runs without a real desktop, on a clock that moves only when a
 * test calls Advance. Timers run inside Advance, posted paints wait for PumpPosted, and sent
 * paints and the Deliver calls reach the handler at once. Handlers record what they receive, while
 * a listener on the services collects each reported event as a line of JSON. A test therefore
 * creates the services first, then a handler and its window, and compares the recorded lists with
 * exact times and order. The tick source is the one process-wide state here: SetServices installs
 * a backend, and its destruction removes it.
 */
#include "platform/win/headless.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/files.h"
#include "platform/gy/gy_dc.h"

namespace zel::win {
namespace {

struct Fired {
  std::uint64_t time;
  int id;
  bool operator==(const Fired&) const = default;
};

// Lets a failed comparison print the times and ids instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Fired& f) { return os << "(" << f.time << "ms #" << f.id << ")"; }

// Records timer events with the virtual time they ran at; an optional hook
// lets a test act from inside the handler.
class Recorder : public WindowHandler {
 public:
  explicit Recorder(HeadlessServices& services) : services_(services) {}
  void OnTimer(int id) override {
    // The event is stored before the hook runs, so it stays recorded even when the hook destroys
    // the window.
    fired.push_back({services_.Now(), id});
    if (onTimer) onTimer(id);
  }
  void OnDraw() override { ++draws; }
  void OnPointerMove(int x, int y) override { calls.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
  void OnPointerDown(int x, int y) override { calls.push_back("down " + std::to_string(x) + "," + std::to_string(y)); }
  void OnPointerUp(int x, int y) override { calls.push_back("up " + std::to_string(x) + "," + std::to_string(y)); }
  void OnActivate(int state) override { calls.push_back("activate " + std::to_string(state)); }
  void OnHostMessage(unsigned m, std::uintptr_t w, std::intptr_t l) override {
    calls.push_back("host " + std::to_string(m) + " " + std::to_string(w) + " " + std::to_string(l));
  }

  std::vector<Fired> fired;
  std::vector<std::string> calls;
  std::function<void(int)> onTimer;
  int draws = 0;

 private:
  // Only a reference: the services must outlive the recorder, which is why each test declares them
  // first.
  HeadlessServices& services_;
};

// ---------------------------------------------------------------------------
// Timers

struct OrderCase {
  const char* name;
  // The order counts when two timers fall due together. At 100 ms a 50 ms timer set first goes
  // before the 100 ms one; set second, it goes after.
  std::vector<std::pair<int, unsigned>> timers;  // (id, period) in the order set
  std::vector<Fired> expected;                   // over 200 ms
};

TEST(HeadlessTimers, FireInTimeOrderTiesInSetOrderWhateverTheStepSize) {
  const std::vector<OrderCase> cases = {
      {"50 then 100", {{1, 50}, {2, 100}}, {{50, 1}, {100, 1}, {100, 2}, {150, 1}, {200, 1}, {200, 2}}},
      {"100 then 50", {{2, 100}, {1, 50}}, {{50, 1}, {100, 2}, {100, 1}, {150, 1}, {200, 2}, {200, 1}}},
      {"70 and 30", {{7, 70}, {3, 30}}, {{30, 3}, {60, 3}, {70, 7}, {90, 3}, {120, 3}, {140, 7}, {150, 3}, {180, 3}}},
  };
  // One Advance of 200 ms and many small ones must give the same sequence.
  const std::vector<std::vector<std::uint64_t>> steppings = {{200}, {1, 49, 50, 99, 1}, {33, 33, 33, 33, 33, 35}};
  for (const OrderCase& c : cases) {
    // Each stepping adds up to 200 ms. The second stops exactly on due times, at 50 and 100, and
    // the third steps across them, so neither way of cutting the time may lose, repeat or reorder
    // an event.
    for (const auto& steps : steppings) {
      HeadlessServices services;
      Recorder handler(services);
      auto window = services.CreateControlWindow(&handler, 800, 465);
      for (auto [id, period] : c.timers) window->SetTimer(id, period);
      for (std::uint64_t step : steps) services.Advance(step);
      EXPECT_EQ(handler.fired, c.expected) << c.name << ", " << steps.size() << " steps";
      EXPECT_EQ(services.Now(), 200u);
    }
  }
}

// Setting a timer again counts from the current time, not from the old due time. The clock goes
// 60, 159, 160, so nothing may fire at 100.
TEST(HeadlessTimers, SettingARunningTimerRestartsItWithTheNewPeriod) {
  HeadlessServices services;
  Recorder handler(services);
  auto window = services.CreateControlWindow(&handler, 800, 465);
  window->SetTimer(1, 100);
  services.Advance(60);
  window->SetTimer(1, 100);  // restarted: next event at 160, not 100
  services.Advance(99);
  EXPECT_TRUE(handler.fired.empty());
  services.Advance(1);
  window->SetTimer(1, 30);  // new period from 160 on
  services.Advance(100);
  EXPECT_EQ(handler.fired, (std::vector<Fired>{{160, 1}, {190, 1}, {220, 1}, {250, 1}}));
  // The clock stands at 260 and the last event was at 250, so the next one is due at 280.
  EXPECT_EQ(services.TimerDue(*window, 1), std::optional<std::uint64_t>(280));
}

// A timer belongs to its window: both windows use id 10, and killing it in one must leave the
// other running.
TEST(HeadlessTimers, KillStopsOnlyThatWindowsTimer) {
  HeadlessServices services;
  Recorder a(services), b(services);
  auto wa = services.CreateControlWindow(&a, 800, 465);
  auto wb = services.CreatePopup(&b);
  wa->SetTimer(10, 50);
  wb->SetTimer(10, 50);
  wa->KillTimer(10);
  wa->KillTimer(99);  // not running: nothing happens
  services.Advance(100);
  EXPECT_TRUE(a.fired.empty());
  EXPECT_EQ(b.fired, (std::vector<Fired>{{50, 10}, {100, 10}}));
  EXPECT_FALSE(services.TimerRunning(*wa, 10));
  EXPECT_TRUE(services.TimerRunning(*wb, 10));
}

// Timers repeat until killed. Without the kill this one would fire at 300, 600 and 900.
TEST(HeadlessTimers, OneShotHandlerKillsItself) {
  HeadlessServices services;
  Recorder handler(services);
  auto window = services.CreateControlWindow(&handler, 800, 465);
  handler.onTimer = [&](int id) { window->KillTimer(id); };
  window->SetTimer(2, 300);
  services.Advance(1000);
  EXPECT_EQ(handler.fired, (std::vector<Fired>{{300, 2}}));
  EXPECT_FALSE(services.NextDue().has_value());
}

// Advance has to look for the next due timer again after each event, since a handler may add or
// remove some. Timer 6, set at 110, fires at 120 within the same call, while timer 5 would next be
// due at 140, past the end.
TEST(HeadlessTimers, TimersSetFromAHandlerFireInTheSameAdvance) {
  HeadlessServices services;
  Recorder handler(services);
  auto window = services.CreateControlWindow(&handler, 800, 465);
  handler.onTimer = [&](int id) {
    if (id == 1) {
      window->KillTimer(1);
      window->SetTimer(5, 30);  // from 50: due at 80, 110, ...
    }
    // Inside a handler Now gives the time of the event, not the 125 that Advance is heading for.
    if (id == 5 && services.Now() >= 110) window->SetTimer(6, 10);
    if (id == 6) window->KillTimer(6);
  };
  window->SetTimer(1, 50);
  services.Advance(125);
  EXPECT_EQ(handler.fired, (std::vector<Fired>{{50, 1}, {80, 5}, {110, 5}, {120, 6}}));
  // The clock ends at the requested time, not at the last event, which was at 120.
  EXPECT_EQ(services.Now(), 125u);
}

// A period of 0 is raised to 10 ms, so 30 ms hold exactly three events.
TEST(HeadlessTimers, PeriodsBelowTheMinimumAreClamped) {
  HeadlessServices services;
  Recorder handler(services);
  auto window = services.CreateControlWindow(&handler, 800, 465);
  window->SetTimer(1, 0);  // would never let the clock move otherwise
  services.Advance(30);
  EXPECT_EQ(handler.fired, (std::vector<Fired>{{10, 1}, {20, 1}, {30, 1}}));
}

TEST(HeadlessTimers, DestroyingAWindowEndsItsTimersEvenFromItsOwnHandler) {
  HeadlessServices services;
  Recorder handler(services);
  std::unique_ptr<Window> window = services.CreateControlWindow(&handler, 800, 465);
  // Both timers are due at 50. The first handler call destroys the window, so the second event
  // must be dropped although its time has already come, and nothing may touch the window
  // afterwards.
  handler.onTimer = [&](int) { window.reset(); };
  window->SetTimer(1, 50);
  window->SetTimer(2, 50);
  services.Advance(200);
  EXPECT_EQ(handler.fired, (std::vector<Fired>{{50, 1}}));
  EXPECT_FALSE(services.NextDue().has_value());
}

// The owner may release a window after the services are gone. Timer calls then have no clock to
// act on and must do nothing harmful, while the text is still kept by the window.
TEST(HeadlessTimers, WindowsOutlivingTheServicesStayUsable) {
  std::unique_ptr<Window> window;
  {
    HeadlessServices services;
    window = services.CreateControlWindow(nullptr, 800, 465);
    window->SetTimer(1, 50);
  }
  window->SetTimer(1, 50);
  window->KillTimer(1);
  window->SetText("still here");
  EXPECT_EQ(window->GetText(), "still here");
}

// ---------------------------------------------------------------------------
// Tick source

TEST(HeadlessClock, InstalledBackendDrivesTheTickCountUntilRemoved) {
  {
    // The clock starts 16 ms before 2^32, so the first 16 ms timer event falls exactly on the wrap
    // and reads 0, and the second reads 0x10. After 40 ms the count is 0x18, which is 40 less 16.
    HeadlessServices services(0xFFFFFFF0u);
    SetServices(&services);
    EXPECT_EQ(Services(), &services);
    EXPECT_EQ(files::TickCount(), 0xFFFFFFF0u);
    Recorder handler(services);
    auto window = services.CreateControlWindow(&handler, 800, 465);
    std::vector<std::uint32_t> ticks;
    handler.onTimer = [&](int) { ticks.push_back(files::TickCount()); };
    window->SetTimer(1, 16);
    services.Advance(40);
    // The tick count wraps at 2^32 as the system's does.
    EXPECT_EQ(ticks, (std::vector<std::uint32_t>{0x0u, 0x10u}));
    EXPECT_EQ(files::TickCount(), 0x18u);

    // Without this the long Advance below would run the handler over six million times.
    window->KillTimer(1);
    SetServices(nullptr);
    std::uint32_t before = files::TickCount();
    services.Advance(100'000'000);
    // The unsigned difference stays right even if the real tick count wraps between the two
    // readings. A count still tied to the virtual clock would have jumped by 100 million.
    EXPECT_LT(static_cast<std::uint32_t>(files::TickCount() - before), 10'000u) << "still on the virtual clock";

    SetServices(&services);
    // Now is wider than the tick count and does not wrap, so only its low 32 bits are compared.
    EXPECT_EQ(files::TickCount(), static_cast<std::uint32_t>(services.Now()));
  }
  // Destroyed while installed: removed, and real time is back.
  EXPECT_EQ(Services(), nullptr);
  std::uint32_t a = files::TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The limit is below the 20 ms slept because the system's tick count may move in coarse steps.
  EXPECT_GE(static_cast<std::uint32_t>(files::TickCount() - a), 15u);
}

// ---------------------------------------------------------------------------
// Paint requests

TEST(HeadlessPaints, SentPaintsArriveAtOncePostedOnesOnlyAtThePump) {
  // A listener sees the requests as they are made, so the trace holds four lines although only
  // three paints take place.
  HeadlessServices services;
  Recorder control(services);
  auto window = services.CreateControlWindow(&control, 800, 465);
  std::vector<std::string> trace;
  services.SetListener([&](const WinEvent& e) { trace.push_back(TraceRecord(e)); });

  // No parent handler installed: the host's paint reaches the control's OnDraw.
  services.SendPaintToParent(*window);
  EXPECT_EQ(control.draws, 1);

  int hostPaints = 0;
  services.SetParentPaintHandler([&](Window& child) {
    EXPECT_EQ(&child, window.get());
    ++hostPaints;
  });
  services.PostPaintToParent(*window);
  services.PostPaintToParent(*window);
  EXPECT_EQ(hostPaints, 0);
  EXPECT_TRUE(services.PostedPending());
  // A sent paint goes ahead of the waiting posts and does not use them up.
  services.SendPaintToParent(*window);
  EXPECT_EQ(hostPaints, 1);
  EXPECT_EQ(services.PumpPosted(), 1);  // the two posts coalesce
  EXPECT_EQ(hostPaints, 2);
  EXPECT_EQ(services.PumpPosted(), 0);
  EXPECT_EQ(hostPaints, 2);

  EXPECT_EQ(services.PostedCount(), 2u);
  EXPECT_EQ(services.SentCount(), 2u);
  // Two sent paints and one for the pair of posts.
  EXPECT_EQ(services.DeliveredCount(), 3u);
  EXPECT_EQ(trace, (std::vector<std::string>{R"({"repaint":"send"})", R"({"repaint":"post"})", R"({"repaint":"post"})",
                                             R"({"repaint":"send"})"}));
}

TEST(HeadlessPaints, PostsDuringDeliveryWaitForTheNextPumpAndDeadWindowsGetNone) {
  HeadlessServices services;
  Recorder control(services);
  auto window = services.CreateControlWindow(&control, 800, 465);
  int hostPaints = 0;
  services.SetParentPaintHandler([&](Window& child) {
    // The first paint posts another one. The pump must leave it for the next call; if it ran until
    // nothing was left, a handler that posts on each paint would never let it return.
    if (++hostPaints == 1) services.PostPaintToParent(child);
  });
  services.PostPaintToParent(*window);
  EXPECT_EQ(services.PumpPosted(), 1);
  EXPECT_EQ(services.PumpPosted(), 1);
  EXPECT_EQ(services.PumpPosted(), 0);

  // The control invalidating its own area: the host draws it at the pump,
  // without that counting as a posted request.
  window->Invalidate();
  // Two invalidations before a pump give one paint, just as two posts do.
  window->Invalidate();
  EXPECT_EQ(services.PumpPosted(), 1);
  EXPECT_EQ(hostPaints, 3);
  // The two are the test's own post and the one made by the handler.
  EXPECT_EQ(services.PostedCount(), 2u);

  services.PostPaintToParent(*window);
  // The post is still waiting when its window goes, so the pump has to drop it and not call the
  // handler with a dead window.
  window.reset();
  EXPECT_EQ(services.PumpPosted(), 0);
  EXPECT_EQ(hostPaints, 3);
}

// ---------------------------------------------------------------------------
// Cursor, positions, events, notice

TEST(HeadlessServicesTest, CursorChangesAreReportedOnce) {
  HeadlessServices services;
  std::vector<std::string> trace;
  services.SetListener([&](const WinEvent& e) { trace.push_back(TraceRecord(e)); });
  EXPECT_EQ(services.CurrentCursor(), Cursor::Arrow);
  // The cursor is an arrow from the start, so this is no change and leaves no trace line. The same
  // holds for the second Wait.
  services.SetCursor(Cursor::Arrow);
  services.SetCursor(Cursor::Wait);
  EXPECT_EQ(services.CurrentCursor(), Cursor::Wait);
  services.SetCursor(Cursor::Wait);
  services.SetCursor(Cursor::Arrow);
  EXPECT_EQ(trace, (std::vector<std::string>{R"({"cursor":"wait"})", R"({"cursor":"arrow"})"}));
}

TEST(HeadlessServicesTest, DeliveryHelpersReachTheHandlerAndMoveThePointer) {
  HeadlessServices services;
  services.SetControlScreenPosition({100, 50});
  Recorder control(services);
  auto window = services.CreateControlWindow(&control, 800, 465);
  EXPECT_EQ(services.LastControlWindow(), window.get());
  EXPECT_EQ(window->ScreenPosition().x, 100);
  EXPECT_EQ(window->ScreenPosition().y, 50);

  // Handlers receive positions inside the window, while the pointer is kept in screen coordinates:
  // 100 + 10 gives 110 and 50 + 20 gives 70.
  services.DeliverPointerMove(*window, 10, 20);
  EXPECT_EQ(services.PointerScreenPosition().x, 110);
  EXPECT_EQ(services.PointerScreenPosition().y, 70);
  services.DeliverPointerDown(*window, 11, 21);
  services.DeliverPointerUp(*window, 12, 22);
  services.DeliverActivate(*window, 0);
  // The last value is signed and has to arrive as -1.
  services.DeliverHostMessage(*window, 3030, 108, -1);
  services.DeliverDraw(*window);
  EXPECT_EQ(control.calls,
            (std::vector<std::string>{"move 10,20", "down 11,21", "up 12,22", "activate 0", "host 3030 108 -1"}));
  EXPECT_EQ(control.draws, 1);

  services.SetControlScreenPosition({-5, 7});  // moves existing control windows too
  EXPECT_EQ(window->ScreenPosition().x, -5);
  services.SetPointerScreenPosition({300, 400});
  EXPECT_EQ(services.PointerScreenPosition().x, 300);
  EXPECT_EQ(services.PointerScreenPosition().y, 400);
}

// ShowNotice returns without waiting for anybody, so a run cannot hang on a message. Each notice
// keeps the virtual time it was shown at.
TEST(HeadlessServicesTest, NoticeIsRecordedAndAcknowledgedAtOnce) {
  HeadlessServices services;
  std::vector<std::string> trace;
  services.SetListener([&](const WinEvent& e) { trace.push_back(TraceRecord(e)); });
  services.Advance(1500);
  services.ShowNotice("Cannot read file", "scripts\\room.dsc");
  services.ShowNotice("Cannot read file", "a \"quoted\"\tname\x01\xE9");
  ASSERT_EQ(services.Notices().size(), 2u);
  EXPECT_EQ(services.Notices()[0].caption, "Cannot read file");
  EXPECT_EQ(services.Notices()[0].text, "scripts\\room.dsc");
  EXPECT_EQ(services.Notices()[0].timeMs, 1500u);
  EXPECT_EQ(trace, (std::vector<std::string>{
                       R"({"notice":"Cannot read file","text":"scripts\\room.dsc"})",
                       R"({"notice":"Cannot read file","text":"a \"quoted\"\u0009name\u0001\u00E9"})",
                   }));
}

TEST(HeadlessServicesTest, ControlWindowTextIsKeptAndChangesReported) {
  HeadlessServices services;
  std::vector<std::string> trace;
  services.SetListener([&](const WinEvent& e) { trace.push_back(TraceRecord(e)); });
  auto window = services.CreateControlWindow(nullptr, 800, 465);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(window->Width(), 800);
  EXPECT_EQ(window->Height(), 465);
  window->SetText("ZEL");
  // The same text again is no change, so the trace holds one line.
  window->SetText("ZEL");
  EXPECT_EQ(window->GetText(), "ZEL");
  // A window without a handler takes events without complaint.
  services.DeliverPointerMove(*window, 1, 1);
  services.Advance(10);
  EXPECT_EQ(trace, (std::vector<std::string>{R"({"window_text":"ZEL"})"}));
}

// ---------------------------------------------------------------------------
// The popup

// A popup handler in the manner of the indication window: shows itself when
// its timer fires and paints a frame of its own colour.
class PopupHandler : public WindowHandler {
 public:
  void OnTimer(int id) override {
    // Timers repeat, so the popup ends its timer before it shows itself.
    window->KillTimer(id);
    window->ShowNoActivate();
  }
  void OnPaint(GyDC& dc, int width, int height) override {
    paints.push_back({width, height});
    // Window colours hold blue in the high byte and red in the low one, so 0xE1FFFF is a pale
    // yellow that reads back from the bitmap as 0xFFFFFFE1.
    dc.FillRect(GyRect{0, 0, width, height}, 0xE1FFFF);
    dc.FillRect(GyRect{2, 3, 6, 5}, 0x0000FF);  // red in window colour order
  }
  // Not owned. The popup is created with the handler, so the test can set this only afterwards,
  // and it must do so before the timer fires.
  Window* window = nullptr;
  std::vector<std::pair<int, int>> paints;
};

TEST(HeadlessPopup, ShowsAfterItsTimerAndPaintsIntoAReadableBitmap) {
  HeadlessServices services;
  std::vector<std::string> trace;
  std::string shownText;
  services.SetListener([&](const WinEvent& e) {
    trace.push_back(TraceRecord(e));
    // The trace line for showing carries no text or size, so both are taken from the event itself.
    if (e.kind == WinEvent::Kind::PopupShow) shownText = e.text + " " + std::to_string(e.width);
  });
  PopupHandler handler;
  auto popup = services.CreatePopup(&handler);
  handler.window = popup.get();
  ASSERT_EQ(services.LastPopup(), popup.get());
  // The headless type gives access to the paint count and the bitmap, which the tests read only
  // through it.
  HeadlessWindow& headless = *services.LastPopup();

  // Created hidden, 100 x 100 at (0, 0), empty.
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_EQ(popup->Width(), 100);
  EXPECT_EQ(popup->Height(), 100);
  EXPECT_EQ(popup->ScreenPosition().x, 0);
  EXPECT_EQ(popup->GetText(), "");

  // Filled and placed as the pointer handling does, still hidden.
  popup->KillTimer(10);
  popup->SetText("Table\nbody");
  popup->MoveSize(200, 320, 60, 30);
  popup->Invalidate();
  popup->SetTimer(10, 250);
  services.PumpPosted();
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_EQ(headless.PaintCount(), 0) << "a hidden popup is not painted";
  EXPECT_EQ(popup->ScreenPosition().x, 200);
  EXPECT_EQ(popup->ScreenPosition().y, 320);

  // One millisecond short of the delay the popup must still be hidden.
  services.Advance(249);
  EXPECT_FALSE(popup->IsVisible());
  services.Advance(1);
  EXPECT_TRUE(popup->IsVisible());
  EXPECT_EQ(shownText, "Table\nbody 60");
  EXPECT_FALSE(services.TimerRunning(*popup, 10));
  // Showing paints straight away: no pump has run since the popup became visible.
  ASSERT_EQ(handler.paints, (std::vector<std::pair<int, int>>{{60, 30}}));
  const GyBitmap& bitmap = headless.Bitmap();
  ASSERT_EQ(bitmap.width, 60);
  ASSERT_EQ(bitmap.height, 30);
  // The rectangle runs from (2, 3) up to but not including (6, 5), so (5, 4) is its last red
  // pixel.
  EXPECT_EQ(bitmap.At(2, 3), 0xFFFF0000u);
  EXPECT_EQ(bitmap.At(5, 4), 0xFFFF0000u);
  EXPECT_EQ(bitmap.At(6, 4), 0xFFFFFFE1u);  // right edge excluded
  EXPECT_EQ(bitmap.At(59, 29), 0xFFFFFFE1u);

  // Invalidated while visible: painted again at the pump, not before.
  popup->Invalidate();
  EXPECT_EQ(headless.PaintCount(), 1);
  services.PumpPosted();
  EXPECT_EQ(headless.PaintCount(), 2);
  // A resize while visible repaints at the new size.
  popup->MoveSize(200, 320, 80, 40);
  services.PumpPosted();
  EXPECT_EQ(headless.Bitmap().width, 80);
  EXPECT_EQ(headless.Bitmap().height, 40);

  // Hidden and emptied as HideIndicator does.
  popup->SetText("");
  popup->Hide();
  popup->KillTimer(10);
  EXPECT_FALSE(popup->IsVisible());
  popup->Invalidate();
  services.PumpPosted();
  // The three paints come from showing, the invalidation and the resize. The invalidation after
  // hiding adds none.
  EXPECT_EQ(headless.PaintCount(), 3);
  popup->Hide();  // already hidden: reports nothing

  EXPECT_EQ(trace, (std::vector<std::string>{
                       R"({"indicator":"text","text":"Table\u000Abody"})",
                       R"({"indicator":"move","x":200,"y":320,"width":60,"height":30})",
                       R"({"indicator":"visible"})",
                       R"({"indicator":"move","x":200,"y":320,"width":80,"height":40})",
                       R"({"indicator":"text","text":""})",
                       R"({"indicator":"hidden"})",
                   }));
}

TEST(HeadlessPopup, HideBeforeTheDelayMeansNeverShown) {
  HeadlessServices services;
  PopupHandler handler;
  auto popup = services.CreatePopup(&handler);
  handler.window = popup.get();
  popup->SetText("x");
  popup->SetTimer(10, 250);
  services.Advance(200);
  popup->SetText("");
  popup->Hide();
  // The popup was never visible, so hiding alone would not be enough: the timer, still due at 250,
  // would show the emptied popup.
  popup->KillTimer(10);
  services.Advance(1000);
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_TRUE(handler.paints.empty());
}

TEST(HeadlessPopup, DegenerateSizesPaintNothingAndNeverOverflow) {
  HeadlessServices services;
  PopupHandler handler;
  auto popup = services.CreatePopup(&handler);
  handler.window = popup.get();
  // A negative width is taken as 0. Showing such a popup calls no paint handler and leaves a
  // bitmap without pixels.
  popup->MoveSize(0, 0, -20, 0);
  EXPECT_EQ(popup->Width(), 0);
  popup->ShowNoActivate();
  EXPECT_TRUE(handler.paints.empty());
  EXPECT_EQ(services.LastPopup()->Bitmap().pixels.size(), 0u);
  // 2^30 times 3 does not fit in a 32-bit int, so the width has to be limited before a pixel count
  // is formed from it.
  popup->MoveSize(0, 0, 1 << 30, 3);
  EXPECT_LE(popup->Width(), 16384);
}

}  // namespace
}  // namespace zel::win
