// The popup as an X11 override-redirect window (see popup_surface.h).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <cstring>
#include <vector>

#include "host/sdl/popup_surface.h"

namespace zel::host {
namespace {

class X11PopupSurface final : public PopupSurface {
 public:
  // Takes over both arguments: the destructor destroys the window and closes the connection.
  X11PopupSurface(Display* display, Window window) : display_(display), window_(window) {
    gc_ = XCreateGC(display_, window_, 0, nullptr);
  }
  ~X11PopupSurface() override {
    // The connection goes last, because freeing the GC and the window are requests sent over it.
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  X11PopupSurface(const X11PopupSurface&) = delete;
  X11PopupSurface& operator=(const X11PopupSurface&) = delete;

  void Place(int x, int y, int width, int height) override {
    XMoveResizeWindow(display_, window_, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_);
  }
  void Show() override {
    // Raised on every show: the lobby's window may have been raised meanwhile.
    XMapRaised(display_, window_);
    Draw();
    XFlush(display_);
  }
  void Hide() override {
    XUnmapWindow(display_, window_);
    XFlush(display_);
  }
  void Put(const std::uint32_t* pixels, int width, int height) override {
    width_ = width;
    height_ = height;
    // 24-bit true colour keeps 0x00RRGGBB in 32-bit units, as the picture does.
    pixels_.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    Draw();
    XFlush(display_);
  }
  bool PassesClicks() const override { return passesClicks_; }
  void SetPassesClicks(bool passes) { passesClicks_ = passes; }
  bool TakeExposed() override {
    bool exposed = false;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      exposed = exposed || event.type == Expose;
    }
    return exposed;
  }

 private:
  void Draw() {
    if (pixels_.empty()) return;
    // The image points into pixels_ without copying. Rows have no padding: 200 pixels take 800
    // bytes.
    XImage* image = XCreateImage(display_, DefaultVisual(display_, DefaultScreen(display_)), 24, ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels_.data()), static_cast<unsigned>(width_),
                                 static_cast<unsigned>(height_), 32, width_ * 4);
    if (image == nullptr) return;
    image->byte_order = LSBFirst;  // the pixels' own order; the server converts when it differs
    XPutImage(display_, window_, gc_, image, 0, 0, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    // XDestroyImage frees data too, which would release the vector's buffer behind its back.
    image->data = nullptr;  // ours, not the image's
    XDestroyImage(image);
  }

  Display* display_;
  Window window_;
  GC gc_;
  std::vector<std::uint32_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  bool passesClicks_ = false;
};

// An empty input shape: the window shows, but every click lands on whatever
// lies below it. False when the server has no shape extension.
bool ClearInputShape(Display* display, Window window) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XShapeQueryExtension(display, &eventBase, &errorBase)) return false;
  // Input shapes came with version 1.1.
  if (!XShapeQueryVersion(display, &major, &minor) || (major < 1 || (major == 1 && minor < 1))) return false;
  XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, YXBanded);
  return true;
}

}  // namespace

std::unique_ptr<PopupSurface> CreateX11PopupSurface() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  if (DefaultDepth(display, screen) != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF) {
    XCloseDisplay(display);
    return nullptr;
  }
  XSetWindowAttributes attributes;
  std::memset(&attributes, 0, sizeof attributes);
  attributes.override_redirect = True;  // no window manager between us and the screen
  attributes.save_under = True;
  attributes.background_pixel = 0xFFFFE1;
  attributes.event_mask = ExposureMask;
  const Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, 100, 100, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWEventMask, &attributes);
  // Told, for compositors and pagers, what it is and that it takes no input.
  XWMHints hints;
  std::memset(&hints, 0, sizeof hints);
  hints.flags = InputHint;
  hints.input = False;
  XSetWMHints(display, window, &hints);
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom tooltip = XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
  XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&tooltip),
                  1);
  XStoreName(display, window, "Casino lobby popup");
  const bool passesClicks = ClearInputShape(display, window);
  XFlush(display);
  auto surface = std::make_unique<X11PopupSurface>(display, window);
  surface->SetPassesClicks(passesClicks);
  return surface;
}

}  // namespace zel::host
