// The headless window system: no screen, a virtual millisecond clock that
// moves only when told, and a record of everything the lobby shows outside.
//
//   HeadlessServices win;
//   zel::win::SetServices(&win);          // also drives files::TickCount()
//   ... the control creates its windows ...
//   win.DeliverPointerMove(*win.LastControlWindow(), 120, 200);
//   win.Advance(250);                      // due timers fire in time order
//   win.PumpPosted();                      // posted paints reach the host
//
// Semantics:
// - Timers belong to a window and are keyed by number. Setting a running timer
//   restarts it from now with the new period. Periods are clamped to
//   10 .. 0x7FFFFFFF ms, as the window system does. Advance fires every due
//   timer in order of due time, ties in the order the timers were (re)set;
//   each handler runs with the clock at its timer's due time, and timers set or
//   killed by a handler take part in the same Advance.
// - A posted paint request is queued per control window; several posts before
//   a pump coalesce into one delivery, as window systems merge paint messages.
//   A sent paint is delivered before SendPaintToParent returns. Delivery calls
//   the parent-paint handler, by default the child's OnDraw. Invalidate on a
//   control window queues the same delivery (the host draws the control) but
//   is neither counted nor reported as a request of the control.
// - Popups are painted at once when shown; Invalidate (or a resize) of a
//   visible popup paints it at the next PumpPosted. A hidden popup is not
//   painted. Each paint gives OnPaint a GyDC over a fresh, fully transparent
//   bitmap of the popup's size, which stays readable through Bitmap().
// - A notice is recorded and acknowledged at once; the listener sees it while
//   it is "open".
// - The listener hears every paint request and notice, and every change of
//   cursor, window text and popup text, geometry and visibility (setting the
//   value already in place reports nothing).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"
#include "platform/gy/gy_types.h"
#include "platform/win/timer_table.h"
#include "platform/win/win.h"

namespace zel::win {

// One externally visible change, as reported to the listener.
struct ZEL_EXPORT WinEvent {
  enum class Kind {
    PostPaint,   // window: the control window
    SendPaint,   // window: the control window
    Cursor,      // cursor
    WindowText,  // window, text: the control window's new text
    PopupText,   // window, text
    PopupMove,   // window, x, y, width, height
    PopupShow,   // window, text, x, y, width, height (the popup as shown)
    PopupHide,   // window
    Notice,      // caption, text
  };
  Kind kind = Kind::PostPaint;
  const Window* window = nullptr;
  Cursor cursor = Cursor::Arrow;
  std::string caption;
  std::string text;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The trace line for an event, one JSON object: {"repaint":"post"},
// {"repaint":"send"}, {"cursor":"arrow"}, {"cursor":"wait"},
// {"window_text":"..."}, {"indicator":"text","text":"..."},
// {"indicator":"move","x":..,"y":..,"width":..,"height":..},
// {"indicator":"visible"}, {"indicator":"hidden"},
// {"notice":"Cannot read file","text":"..."}. Text bytes are 8-bit; bytes
// from 0x80 are written as \u00XX (read as Latin-1), so the line is valid UTF-8.
ZEL_EXPORT std::string TraceRecord(const WinEvent& event);

struct ZEL_EXPORT NoticeRecord {
  std::string caption;
  std::string text;
  std::uint64_t timeMs = 0;  // virtual time at which it was shown
};

class HeadlessServices;

class ZEL_EXPORT HeadlessWindow final : public Window {
 public:
  ~HeadlessWindow() override;
  HeadlessWindow(const HeadlessWindow&) = delete;
  HeadlessWindow& operator=(const HeadlessWindow&) = delete;

  void SetText(std::string_view text) override;
  std::string GetText() const override { return text_; }
  void SetTimer(int timerId, unsigned periodMs) override;
  void KillTimer(int timerId) override;
  Point ScreenPosition() const override { return position_; }
  void MoveSize(int x, int y, int width, int height) override;
  void ShowNoActivate() override;
  void Hide() override;
  bool IsVisible() const override { return visible_; }
  void Invalidate() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }

  bool IsPopup() const { return popup_; }
  WindowHandler* Handler() const { return handler_; }
  // The image of the last paint (popups; empty before the first one).
  const GyBitmap& Bitmap() const { return bitmap_; }
  int PaintCount() const { return paintCount_; }

 private:
  friend class HeadlessServices;
  HeadlessWindow(HeadlessServices* services, WindowHandler* handler, bool popup, int width, int height, Point position);

  HeadlessServices* services_;  // null once the services are gone
  WindowHandler* handler_;
  bool popup_;
  std::uint64_t serial_;
  std::string text_;
  Point position_;
  int width_;
  int height_;
  bool visible_;
  bool dirty_ = false;
  GyBitmap bitmap_;
  int paintCount_ = 0;
};

class ZEL_EXPORT HeadlessServices final : public WindowServices {
 public:
  explicit HeadlessServices(std::uint64_t startMs = 0);
  // Removes itself (and its clock) if installed; windows still alive keep
  // working as plain objects without timers.
  ~HeadlessServices() override;
  HeadlessServices(const HeadlessServices&) = delete;
  HeadlessServices& operator=(const HeadlessServices&) = delete;

  // WindowServices
  std::unique_ptr<Window> CreateControlWindow(WindowHandler* handler, int width, int height) override;
  std::unique_ptr<Window> CreatePopup(WindowHandler* handler) override;
  void PostPaintToParent(Window& child) override;
  void SendPaintToParent(Window& child) override;
  void SetCursor(Cursor cursor) override;
  Point PointerScreenPosition() const override { return pointer_; }
  void ShowNotice(std::string_view caption, std::string_view text) override;
  // Installs the virtual clock as files::TickCount's source / restores real time.
  void OnInstall() override;
  void OnRemove() override;

  // The clock.
  std::uint64_t Now() const { return now_; }
  // Moves the clock by `ms`, firing due timers on the way.
  void Advance(std::uint64_t ms);
  // Due time of the next timer, if any runs.
  std::optional<std::uint64_t> NextDue() const;
  bool TimerRunning(const Window& window, int timerId) const;
  // Due time of one timer, if it runs.
  std::optional<std::uint64_t> TimerDue(const Window& window, int timerId) const;

  // Paint requests.
  // Receives every delivered paint of a control window's parent; by default
  // (or when set empty) the child's handler gets OnDraw.
  void SetParentPaintHandler(std::function<void(Window& child)> handler);
  // Delivers the queued posted paints (one per control window, in the order of
  // their first post), then paints invalidated visible popups. Paints queued
  // while delivering wait for the next pump. Returns the parent paints delivered.
  int PumpPosted();
  bool PostedPending() const { return !pendingPosts_.empty(); }
  std::uint64_t PostedCount() const { return postedCount_; }
  std::uint64_t SentCount() const { return sentCount_; }
  std::uint64_t DeliveredCount() const { return deliveredCount_; }

  // Cursor, pointer and positions.
  Cursor CurrentCursor() const { return cursor_; }
  void SetPointerScreenPosition(Point p) { pointer_ = p; }
  // Moves every control window's top-left corner to `p` and places control
  // windows created later there too. (0, 0) until set.
  void SetControlScreenPosition(Point p);

  const std::vector<NoticeRecord>& Notices() const { return notices_; }

  void SetListener(std::function<void(const WinEvent&)> listener) { listener_ = std::move(listener); }

  // Windows alive now (latest created last).
  HeadlessWindow* LastControlWindow() const;
  HeadlessWindow* LastPopup() const;

  // Event delivery into a window's handler, as the window system would do it.
  // The pointer helpers take control coordinates and also move the pointer's
  // screen position to the window's corner plus (x, y).
  void DeliverPointerMove(Window& window, int x, int y);
  void DeliverPointerDown(Window& window, int x, int y);
  void DeliverPointerUp(Window& window, int x, int y);
  void DeliverKey(Window& window, Key key);
  void DeliverActivate(Window& window, int state);
  void DeliverHostMessage(Window& window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  void DeliverDraw(Window& window);

 private:
  friend class HeadlessWindow;

  void Report(const WinEvent& event);
  void Forget(HeadlessWindow* window);
  HeadlessWindow* Find(std::uint64_t serial) const;
  HeadlessWindow* AsOurs(Window& window) const;
  void StartTimer(HeadlessWindow& window, int id, unsigned periodMs);
  void StopTimer(const HeadlessWindow& window, int id);
  void DeliverParentPaint(HeadlessWindow& child);
  void PaintPopup(HeadlessWindow& popup);
  void MovePointerTo(Window& window, int x, int y);

  std::uint64_t now_;
  std::uint64_t nextSerial_ = 1;
  std::vector<HeadlessWindow*> windows_;
  TimerTable timers_;                        // keyed by window serial
  std::vector<std::uint64_t> pendingPosts_;  // serials, in order of first post
  std::function<void(Window&)> parentPaint_;
  std::function<void(const WinEvent&)> listener_;
  std::uint64_t postedCount_ = 0;
  std::uint64_t sentCount_ = 0;
  std::uint64_t deliveredCount_ = 0;
  Cursor cursor_ = Cursor::Arrow;
  Point pointer_;
  Point controlPosition_;
  std::vector<NoticeRecord> notices_;
  bool installed_ = false;
};

}  // namespace zel::win
