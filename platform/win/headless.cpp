/*
 * Simulates a window system in memory, with a counter for a clock and events to one listener in
 * place of a screen. Windows are owned by their callers; the services keep raw pointers to them
 * and refer to them by serial in timers and paint queues, so a window may vanish during a
 * callback. Advance runs timers and PumpPosted runs queued paints, and neither calls the other, so
 * a driver needs both to see a repaint that a timer posted. Handlers and the listener run on the
 * caller's stack and may re-enter these methods.
 */
#include "platform/win/headless.h"

#include <algorithm>
#include <utility>

#include "platform/files/files.h"
#include "platform/gy/gy_dc.h"
#include "platform/text/json_string.h"

namespace zel::win {
namespace {

// No real window may be larger; keeps a paint's bitmap allocation bounded.
constexpr int kMaxWindowSide = 16384;

// Negative sides become 0, so a window can be empty but not negative: -5 gives 0 and 20000 gives
// 16384.
int ClampSide(int v) { return std::clamp(v, 0, kMaxWindowSide); }

}  // namespace

std::string TraceRecord(const WinEvent& event) {
  std::string out;
  switch (event.kind) {
    case WinEvent::Kind::PostPaint: return R"({"repaint":"post"})";
    case WinEvent::Kind::SendPaint: return R"({"repaint":"send"})";
    case WinEvent::Kind::Cursor: return event.cursor == Cursor::Wait ? R"({"cursor":"wait"})" : R"({"cursor":"arrow"})";
    case WinEvent::Kind::WindowText:
      out = R"({"window_text":)";
      zel::text::AppendJsonString(out, event.text);
      out += '}';
      return out;
    case WinEvent::Kind::PopupText:
      out = R"({"indicator":"text","text":)";
      zel::text::AppendJsonString(out, event.text);
      out += '}';
      return out;
    case WinEvent::Kind::PopupMove:
      return R"({"indicator":"move","x":)" + std::to_string(event.x) + R"(,"y":)" + std::to_string(event.y) +
             R"(,"width":)" + std::to_string(event.width) + R"(,"height":)" + std::to_string(event.height) + "}";
    case WinEvent::Kind::PopupShow: return R"({"indicator":"visible"})";
    case WinEvent::Kind::PopupHide: return R"({"indicator":"hidden"})";
    case WinEvent::Kind::Notice:
      out = R"({"notice":)";
      zel::text::AppendJsonString(out, event.caption);
      out += R"(,"text":)";
      zel::text::AppendJsonString(out, event.text);
      out += '}';
      return out;
  }
  // Reached only by a kind outside the enumeration; without a default label a compiler can warn
  // when a new kind has no case.
  return "{}";
}

// ---------------------------------------------------------------------------
// HeadlessWindow

HeadlessWindow::HeadlessWindow(HeadlessServices* services, WindowHandler* handler, bool popup, int width, int height,
                               Point position)
    : services_(services),
      handler_(handler),
      popup_(popup),
      serial_(services->nextSerial_++),
      position_(position),
      width_(ClampSide(width)),
      height_(ClampSide(height)),
      visible_(!popup) {}

HeadlessWindow::~HeadlessWindow() {
  // A null pointer means the services went first and there is nothing left to unregister from.
  if (services_ != nullptr) services_->Forget(this);
}

void HeadlessWindow::SetText(std::string_view text) {
  if (text_ == text) return;
  text_ = std::string(text);
  // A hidden popup is not marked, because ShowNoActivate paints it in full anyway.
  if (popup_ && visible_) dirty_ = true;
  if (services_ == nullptr) return;
  WinEvent e;
  e.kind = popup_ ? WinEvent::Kind::PopupText : WinEvent::Kind::WindowText;
  e.window = this;
  e.text = text_;
  // Reporting comes last: the listener already finds the new text in the window, and no member is
  // touched afterwards should it destroy the window.
  services_->Report(e);
}

void HeadlessWindow::SetTimer(int timerId, unsigned periodMs) {
  if (services_ != nullptr) services_->StartTimer(*this, timerId, periodMs);
}

void HeadlessWindow::KillTimer(int timerId) {
  if (services_ != nullptr) services_->StopTimer(*this, timerId);
}

void HeadlessWindow::MoveSize(int x, int y, int width, int height) {
  // Clamped before the comparison, so asking twice for a width of 20000 compares 16384 with 16384
  // and reports nothing the second time.
  width = ClampSide(width);
  height = ClampSide(height);
  if (position_.x == x && position_.y == y && width_ == width && height_ == height) return;
  bool resized = width_ != width || height_ != height;
  position_ = {x, y};
  width_ = width;
  height_ = height;
  // A pure move keeps the image valid; after a resize the old bitmap, in its old size, stays until
  // the next pump.
  if (popup_ && visible_ && resized) dirty_ = true;
  if (services_ == nullptr || !popup_) return;
  WinEvent e;
  e.kind = WinEvent::Kind::PopupMove;
  e.window = this;
  e.x = x;
  e.y = y;
  e.width = width;
  e.height = height;
  services_->Report(e);
}

void HeadlessWindow::ShowNoActivate() {
  if (visible_) return;
  // Set before the report, so a nested call from the listener returns at the check above.
  visible_ = true;
  if (services_ == nullptr || !popup_) return;
  // Both values are copied to the stack because the members may be gone once the listener returns.
  HeadlessServices* services = services_;
  std::uint64_t serial = serial_;
  WinEvent e;
  e.kind = WinEvent::Kind::PopupShow;
  e.window = this;
  e.text = text_;
  e.x = position_.x;
  e.y = position_.y;
  e.width = width_;
  e.height = height_;
  services->Report(e);
  // The listener may have destroyed or hidden us; look us up again.
  if (HeadlessWindow* self = services->Find(serial); self != nullptr && self->visible_) services->PaintPopup(*self);
}

void HeadlessWindow::Hide() {
  // Drops a repaint still waiting for the pump, since the next show paints in full.
  dirty_ = false;
  if (!visible_) return;
  visible_ = false;
  if (services_ == nullptr || !popup_) return;
  WinEvent e;
  e.kind = WinEvent::Kind::PopupHide;
  e.window = this;
  services_->Report(e);
}

void HeadlessWindow::Invalidate() {
  if (popup_) {
    // A hidden window has nothing to repaint; showing it paints it anyway.
    if (visible_) dirty_ = true;
    return;
  }
  // The control's own area is drawn by the host: same path as a posted paint,
  // though not counted as one of the control's requests.
  if (services_ != nullptr && std::find(services_->pendingPosts_.begin(), services_->pendingPosts_.end(), serial_) ==
                                  services_->pendingPosts_.end()) {
    // Three calls before a pump leave one entry, at the place of the first.
    services_->pendingPosts_.push_back(serial_);
  }
}

// ---------------------------------------------------------------------------
// HeadlessServices

HeadlessServices::HeadlessServices(std::uint64_t startMs) : now_(startMs) {}

HeadlessServices::~HeadlessServices() {
  if (Services() == this) SetServices(nullptr);
  // The tick source installed by OnInstall captures this object, so it must be taken out before
  // the object dies.
  if (installed_) OnRemove();
  // Windows may outlive the services; the null pointer makes their later calls, the destructor
  // included, skip them.
  for (HeadlessWindow* w : windows_) w->services_ = nullptr;
}

void HeadlessServices::OnInstall() {
  installed_ = true;
  // Reads the clock at each call and keeps its low 32 bits, so the tick count wraps to 0 at
  // 4294967296 ms while timers go on with 64 bits.
  files::SetTickSource([this] { return static_cast<std::uint32_t>(now_); });
}

void HeadlessServices::OnRemove() {
  installed_ = false;
  files::SetTickSource({});
}

std::unique_ptr<Window> HeadlessServices::CreateControlWindow(WindowHandler* handler, int width, int height) {
  // The caller gets ownership through the returned pointer; the entry in windows_ does not own and
  // is removed by the window's destructor through Forget.
  auto* w = new HeadlessWindow(this, handler, false, width, height, controlPosition_);
  windows_.push_back(w);
  return std::unique_ptr<Window>(w);
}

std::unique_ptr<Window> HeadlessServices::CreatePopup(WindowHandler* handler) {
  auto* w = new HeadlessWindow(this, handler, true, 100, 100, Point{0, 0});
  windows_.push_back(w);
  return std::unique_ptr<Window>(w);
}

void HeadlessServices::Report(const WinEvent& event) {
  if (listener_) listener_(event);
}

void HeadlessServices::Forget(HeadlessWindow* window) {
  // Serials are not reused, so a copy of this one still held by a running PumpPosted finds no
  // window later.
  std::uint64_t serial = window->serial_;
  std::erase(windows_, window);
  timers_.StopAll(serial);
  std::erase(pendingPosts_, serial);
}

HeadlessWindow* HeadlessServices::Find(std::uint64_t serial) const {
  for (HeadlessWindow* w : windows_) {
    if (w->serial_ == serial) return w;
  }
  return nullptr;
}

HeadlessWindow* HeadlessServices::AsOurs(Window& window) const {
  for (HeadlessWindow* w : windows_) {
    // Compares addresses instead of casting, so a window of other services yields null and is
    // skipped by the callers.
    if (w == &window) return w;
  }
  return nullptr;
}

HeadlessWindow* HeadlessServices::LastControlWindow() const {
  // Windows are appended on creation and erasing keeps their order, so the first match from the
  // back is the newest.
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if (!(*it)->popup_) return *it;
  }
  return nullptr;
}

HeadlessWindow* HeadlessServices::LastPopup() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if ((*it)->popup_) return *it;
  }
  return nullptr;
}

// ---- timers

void HeadlessServices::StartTimer(HeadlessWindow& window, int id, unsigned periodMs) {
  // Within Advance the clock stands at the fired timer's due time: a handler run at 100 that sets
  // a 50 ms timer gets it due at 150, even if the advance goes to 500.
  timers_.Start(window.serial_, id, periodMs, now_);
}

void HeadlessServices::StopTimer(const HeadlessWindow& window, int id) { timers_.Stop(window.serial_, id); }

std::optional<std::uint64_t> HeadlessServices::NextDue() const { return timers_.NextDue(); }

bool HeadlessServices::TimerRunning(const Window& window, int timerId) const {
  return TimerDue(window, timerId).has_value();
}

std::optional<std::uint64_t> HeadlessServices::TimerDue(const Window& window, int timerId) const {
  for (HeadlessWindow* w : windows_) {
    if (w == &window) return timers_.Due(w->serial_, timerId);
  }
  return std::nullopt;
}

// From 1000 with a 100 ms timer just set, advancing by 250 fires it at 1100 and 1200 and ends at
// 1250, with the next due at 1300.
void HeadlessServices::Advance(std::uint64_t ms) {
  const std::uint64_t target = now_ + ms;
  // Each timer is re-armed before its handler runs (a kill or restart from
  // the handler wins); handlers may add or remove timers meanwhile.
  while (const std::optional<TimerTable::Fired> fired = timers_.TakeDue(target)) {
    // A nested Advance (from a handler) may have moved the clock further.
    now_ = std::max(now_, fired->due);
    HeadlessWindow* w = Find(fired->owner);
    if (w != nullptr && w->handler_ != nullptr) w->handler_->OnTimer(fired->id);
  }
  // Keeps the clock from going back: if a handler's nested Advance reached 1500, an outer target
  // of 1250 leaves it there.
  now_ = std::max(now_, target);
}

// ---- paints

void HeadlessServices::SetParentPaintHandler(std::function<void(Window& child)> handler) {
  parentPaint_ = std::move(handler);
}

void HeadlessServices::PostPaintToParent(Window& child) {
  // Counts requests, not deliveries: three posts before a pump add 3 here but queue one paint.
  ++postedCount_;
  WinEvent e;
  e.kind = WinEvent::Kind::PostPaint;
  e.window = &child;
  Report(e);
  // Looked up after the report, so a child the listener destroyed is not queued.
  HeadlessWindow* w = AsOurs(child);
  if (w == nullptr) return;
  if (std::find(pendingPosts_.begin(), pendingPosts_.end(), w->serial_) == pendingPosts_.end()) {
    pendingPosts_.push_back(w->serial_);
  }
}

void HeadlessServices::SendPaintToParent(Window& child) {
  ++sentCount_;
  WinEvent e;
  e.kind = WinEvent::Kind::SendPaint;
  e.window = &child;
  Report(e);
  // A paint posted earlier stays queued, so the next pump delivers that one as well.
  if (HeadlessWindow* w = AsOurs(child)) DeliverParentPaint(*w);
}

void HeadlessServices::DeliverParentPaint(HeadlessWindow& child) {
  ++deliveredCount_;
  if (parentPaint_) {
    // Replaces OnDraw rather than adding to it; a handler that wants the control drawn can call
    // DeliverDraw.
    parentPaint_(child);
  } else if (child.handler_ != nullptr) {
    child.handler_->OnDraw();
  }
}

void HeadlessServices::PaintPopup(HeadlessWindow& popup) {
  // Cleared before OnPaint, so an Invalidate made while painting marks the popup for the next pump
  // instead of being lost.
  popup.dirty_ = false;
  std::uint64_t serial = popup.serial_;
  int width = popup.width_;
  int height = popup.height_;
  GyBitmap bitmap(width, height);
  // An empty window has no client area to paint.
  if (popup.handler_ != nullptr && width > 0 && height > 0) {
    // The inner scope ends the drawing context before its bitmap is moved into the window.
    GyDC dc(&bitmap);
    popup.handler_->OnPaint(dc, width, height);
  }
  // The handler may have destroyed the window while painting.
  if (HeadlessWindow* w = Find(serial)) {
    w->bitmap_ = std::move(bitmap);
    ++w->paintCount_;
  }
}

int HeadlessServices::PumpPosted() {
  std::vector<std::uint64_t> posts;
  // Swapping empties the queue first, so posts made during delivery collect there for the next
  // pump.
  posts.swap(pendingPosts_);
  int delivered = 0;
  for (std::uint64_t serial : posts) {
    // Forget cannot reach the local list, so a window destroyed by an earlier delivery is caught
    // here.
    if (HeadlessWindow* w = Find(serial)) {
      DeliverParentPaint(*w);
      ++delivered;
    }
  }
  // Collected after the parent paints, so a popup they invalidated is still painted in this pump.
  // Serials are copied because OnPaint may create or destroy windows and so change windows_.
  std::vector<std::uint64_t> dirty;
  for (HeadlessWindow* w : windows_) {
    if (w->popup_ && w->visible_ && w->dirty_) dirty.push_back(w->serial_);
  }
  for (std::uint64_t serial : dirty) {
    HeadlessWindow* w = Find(serial);
    // Checked again, as painting an earlier popup may have hidden, repainted or destroyed this
    // one.
    if (w != nullptr && w->visible_ && w->dirty_) PaintPopup(*w);
  }
  return delivered;
}

// ---- cursor, positions, notice

void HeadlessServices::SetCursor(Cursor cursor) {
  if (cursor_ == cursor) return;
  cursor_ = cursor;
  WinEvent e;
  e.kind = WinEvent::Kind::Cursor;
  e.cursor = cursor;
  Report(e);
}

void HeadlessServices::SetControlScreenPosition(Point p) {
  controlPosition_ = p;
  for (HeadlessWindow* w : windows_) {
    if (!w->popup_) w->position_ = p;
  }
}

void HeadlessServices::ShowNotice(std::string_view caption, std::string_view text) {
  // Stored before the report, so the listener already finds the notice in Notices().
  notices_.push_back(NoticeRecord{std::string(caption), std::string(text), now_});
  WinEvent e;
  e.kind = WinEvent::Kind::Notice;
  e.caption = std::string(caption);
  e.text = std::string(text);
  Report(e);
}

// ---- event delivery

void HeadlessServices::MovePointerTo(Window& window, int x, int y) {
  Point origin = window.ScreenPosition();
  // A window at (300, 40) with (120, 200) puts the pointer at (420, 240).
  pointer_ = {origin.x + x, origin.y + y};
}

void HeadlessServices::DeliverPointerMove(Window& window, int x, int y) {
  // The pointer moves first, so a handler that asks for its screen position gets the new one; it
  // moves even when no handler is called.
  MovePointerTo(window, x, y);
  if (HeadlessWindow* w = AsOurs(window); w != nullptr && w->handler_ != nullptr) w->handler_->OnPointerMove(x, y);
}

void HeadlessServices::DeliverPointerDown(Window& window, int x, int y) {
  MovePointerTo(window, x, y);
  if (HeadlessWindow* w = AsOurs(window); w != nullptr && w->handler_ != nullptr) w->handler_->OnPointerDown(x, y);
}

void HeadlessServices::DeliverPointerUp(Window& window, int x, int y) {
  MovePointerTo(window, x, y);
  if (HeadlessWindow* w = AsOurs(window); w != nullptr && w->handler_ != nullptr) w->handler_->OnPointerUp(x, y);
}

void HeadlessServices::DeliverKey(Window& window, Key key) {
  if (HeadlessWindow* w = AsOurs(window); w != nullptr && w->handler_ != nullptr) w->handler_->OnKey(key);
}

void HeadlessServices::DeliverActivate(Window& window, int state) {
  if (HeadlessWindow* w = AsOurs(window); w != nullptr && w->handler_ != nullptr) w->handler_->OnActivate(state);
}

void HeadlessServices::DeliverHostMessage(Window& window, unsigned message, std::uintptr_t wParam,
                                          std::intptr_t lParam) {
  if (HeadlessWindow* w = AsOurs(window); w != nullptr && w->handler_ != nullptr) {
    w->handler_->OnHostMessage(message, wParam, lParam);
  }
}

void HeadlessServices::DeliverDraw(Window& window) {
  // Goes straight to the handler, past the parent-paint handler and the delivered count.
  if (HeadlessWindow* w = AsOurs(window); w != nullptr && w->handler_ != nullptr) w->handler_->OnDraw();
}

}  // namespace zel::win
