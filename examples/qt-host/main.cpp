// A casino client's lobby in a Qt 5 widget, through the C API alone (zel.h):
// frames with their damage, pointer, keys, the popup as a window that takes
// neither focus nor clicks, and a timer that sleeps until the lobby's next
// work. Every game the player starts is printed as "StartGame GAME TEXT".
// No sound: Qt's audio output is a package of its own (a host pulls
// zel_lobby_mix from its audio thread, as the SDL backend does).
//   qt-host CASINO_DIR [none]      (none: an empty floor, no live casino)
#include <zel/zel.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The popup: a window of its own that never takes the focus or a click.
class Popup : public QWidget {
 public:
  Popup()
      : QWidget(nullptr,
                Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
  }
  QImage image;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image); }
};

class LobbyWidget : public QWidget {
 public:
  LobbyWidget() : frame_(ZEL_FRAME_WIDTH, ZEL_FRAME_HEIGHT, QImage::Format_RGB32) {
    setFixedSize(ZEL_FRAME_WIDTH, ZEL_FRAME_HEIGHT);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    clock_.start();
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Process(); });
  }
  ~LobbyWidget() override { zel_lobby_destroy(lobby_); }

  int Open(const char* root, bool none) {
    zel_options options;
    zel_options_init(&options);
    options.casino_root = root;
    options.casino = none ? ZEL_CASINO_NONE : ZEL_CASINO_LOCAL;
    options.sound_card = 0;
    options.on_event = [](void* user, const zel_event* event) { static_cast<LobbyWidget*>(user)->OnEvent(*event); };
    // From any thread: the lobby is only called on the widget's.
    options.wake = [](void* user) {
      QMetaObject::invokeMethod(
          static_cast<LobbyWidget*>(user), [user] { static_cast<LobbyWidget*>(user)->Process(); },
          Qt::QueuedConnection);
    };
    options.user = this;
    options.start_ms = clock_.elapsed();
    const int error = zel_lobby_create(&options, &lobby_);
    if (error != ZEL_OK) std::fprintf(stderr, "qt-host: %s\n", zel_error_string(error));
    return error;
  }
  void Process() {
    const qint64 next = zel_lobby_process(lobby_, clock_.elapsed());
    if (repaint_) Render();
    if (popupChanged_) UpdatePopup();
    repaint_ = popupChanged_ = false;
    if (next >= 0) timer_.start(static_cast<int>(std::max<qint64>(0, next - clock_.elapsed())));
  }

 protected:
  void paintEvent(QPaintEvent* event) override { QPainter(this).drawImage(event->rect(), frame_, event->rect()); }
  void mouseMoveEvent(QMouseEvent* e) override { Pointer(ZEL_POINTER_MOVE, e); }
  void mousePressEvent(QMouseEvent* e) override { Pointer(ZEL_POINTER_DOWN, e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Pointer(ZEL_POINTER_UP, e); }
  void leaveEvent(QEvent*) override {
    zel_lobby_pointer(lobby_, ZEL_POINTER_LEAVE, 0, 0);
    Process();
  }
  void focusInEvent(QFocusEvent*) override { zel_lobby_set_focused(lobby_, 1); }
  void focusOutEvent(QFocusEvent*) override { zel_lobby_set_focused(lobby_, 0); }
  bool focusNextPrevChild(bool) override { return false; }  // Tab is the lobby's
  void keyPressEvent(QKeyEvent* e) override {
    const int key = LobbyKey(*e);
    const int mods = (e->modifiers() & Qt::ShiftModifier) ? ZEL_MOD_SHIFT : 0;
    if (key < 0 || zel_lobby_key(lobby_, key, mods) != 1) return QWidget::keyPressEvent(e);
    Process();
  }

 private:
  static int LobbyKey(const QKeyEvent& e) {
    const int k = e.key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return ZEL_KEY_0 + (k - Qt::Key_0);
    switch (k) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab: return ZEL_KEY_TAB;
      case Qt::Key_Return:
      case Qt::Key_Enter: return ZEL_KEY_ENTER;
      case Qt::Key_Space: return ZEL_KEY_SPACE;
      case Qt::Key_Escape: return ZEL_KEY_ESCAPE;
      case Qt::Key_Left: return ZEL_KEY_LEFT;
      case Qt::Key_Right: return ZEL_KEY_RIGHT;
      case Qt::Key_Up: return ZEL_KEY_UP;
      case Qt::Key_Down: return ZEL_KEY_DOWN;
      default: return -1;
    }
  }
  void Pointer(int kind, QMouseEvent* e) {
    if (kind != ZEL_POINTER_MOVE && e->button() != Qt::LeftButton) return;
    zel_lobby_pointer(lobby_, kind, e->pos().x(), e->pos().y());
    Process();
  }
  void OnEvent(const zel_event& event) {
    if (event.type == ZEL_EVENT_REPAINT) repaint_ = true;
    if (event.type == ZEL_EVENT_POPUP_CHANGED) popupChanged_ = true;
    if (event.type == ZEL_EVENT_START_GAME) {
      std::printf("StartGame %d %s\n", event.game, event.text);
      std::fflush(stdout);
    }
  }
  void Render() {
    zel_rect damage[16];
    int count = 0;
    zel_lobby_render(lobby_, frame_.bits(), static_cast<int>(frame_.bytesPerLine()), damage, 16, &count);
    for (int i = 0; i < count; ++i) update(damage[i].x, damage[i].y, damage[i].w, damage[i].h);
  }
  void UpdatePopup() {
    zel_rect rect{};
    if (zel_lobby_popup(lobby_, &rect) != 1) return popup_.hide();
    popup_.image = QImage(rect.w, rect.h, QImage::Format_ARGB32_Premultiplied);
    zel_lobby_render_popup(lobby_, popup_.image.bits(), static_cast<int>(popup_.image.bytesPerLine()), rect.w, rect.h);
    popup_.setGeometry(QRect(mapToGlobal(QPoint(rect.x, rect.y)), QSize(rect.w, rect.h)));
    popup_.show();
    popup_.update();
  }

  zel_lobby* lobby_ = nullptr;
  QImage frame_;
  Popup popup_;
  QTimer timer_;
  QElapsedTimer clock_;
  bool repaint_ = true;
  bool popupChanged_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: qt-host CASINO_DIR [none]\n");
    return 2;
  }
  LobbyWidget widget;
  if (widget.Open(argv[1], argc == 3 && std::strcmp(argv[2], "none") == 0) != ZEL_OK) return 1;
  widget.setWindowTitle("Qt host lobby");
  widget.show();
  widget.Process();
  return app.exec();
}
